#include "ui/actor_frame.h"

ActorFrame::ActorFrame() : IndexSelector("Characters") {
    notebook.append_page(general_settings, "General");
    notebook.append_page(graphics, "Graphics");
    notebook.append_page(curve, "Curves");
    set_child(notebook);
}
