#include "ui/actor_curve.h"

ActorCurve::ActorCurve() {
    static const char* const titles[curve_count] = {"Max Hp",      "Max Mp",     "Max Attack",
                                                    "Max Defense", "Max Spirit", "Max Speed"};
    // Hit points red, magic blue, attack orange, defense green, spirit violet, speed teal.
    static const double colors[curve_count][3] = {{0.80, 0.15, 0.15}, {0.15, 0.35, 0.85},
                                                  {0.90, 0.50, 0.10}, {0.20, 0.60, 0.20},
                                                  {0.55, 0.25, 0.75}, {0.10, 0.60, 0.60}};
    notebook.set_tab_pos(Gtk::POS_BOTTOM);
    for (int i = 0; i < curve_count; ++i) {
        Gdk::RGBA color;
        color.set_rgba(colors[i][0], colors[i][1], colors[i][2], 1.0);
        curves[i] = std::make_unique<CurveFrame>(color);
        notebook.append_page(*curves[i], titles[i]);
    }
    add(notebook);
}

// The pages are destroyed before the notebook and leave it one by one; with tabs shown, the
// accessibility toolkit asks the notebook for the tab label of each page already gone, which
// logs a critical for every page. Without tabs it does not ask.
ActorCurve::~ActorCurve() { notebook.set_show_tabs(false); }

void ActorCurve::set_actor(Actor* actor) {
    for (int i = 0; i < curve_count; ++i) curves[i]->set_curve(actor ? &actor->curves[i] : nullptr);
}

void ActorCurve::set_run_dialog(const RunDialog& run) {
    for (auto& curve : curves) curve->set_run_dialog(run);
}
