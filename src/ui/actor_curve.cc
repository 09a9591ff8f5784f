#include "ui/actor_curve.h"

ActorCurve::ActorCurve() {
    static const char* const titles[curve_count] = {"Max Hp",      "Max Mp",     "Max Attack",
                                                    "Max Defense", "Max Spirit", "Max Speed"};
    Gdk::RGBA no_color;
    no_color.set_rgba(0.0, 0.0, 0.0, 0.0);
    notebook.set_tab_pos(Gtk::POS_BOTTOM);
    for (int i = 0; i < curve_count; ++i) {
        curves[i] = std::make_unique<CurveFrame>(no_color);
        notebook.append_page(*curves[i], titles[i]);
    }
    add(notebook);
}

// The pages are destroyed before the notebook and leave it one by one; with tabs shown, the
// accessibility toolkit asks the notebook for the tab label of each page already gone, which
// logs a critical for every page. Without tabs it does not ask.
ActorCurve::~ActorCurve() { notebook.set_show_tabs(false); }
