#include "ui/actor_frame.h"

ActorFrame::ActorFrame() : IndexSelector("Characters") {
    notebook.append_page(general_settings, "General");
    notebook.append_page(graphics, "Graphics");
    notebook.append_page(curve, "Curves");
    set_child(notebook);
}

// The pages are destroyed before the notebook and leave it one by one; with tabs shown, the
// accessibility toolkit asks the notebook for the tab label of each page already gone, which
// logs a critical for every page. Without tabs it does not ask.
ActorFrame::~ActorFrame() { notebook.set_show_tabs(false); }
