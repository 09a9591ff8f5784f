#include "ui/actor_graphics.h"

namespace {

Gtk::Box& animation_column(Gtk::Widget& picture, Gtk::Widget& choice) {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    column->pack_start(picture, false, true, 0);
    column->pack_start(choice, false, true, 0);
    return *column;
}

}  // namespace

ActorGraphics::ActorGraphics() {
    face_group.add_widget(face_frame, true, true, 0);
    face_group.add_widget(face_button, true, true, 0);
    map_graphic_group.add_widget(map_graphic_frame, true, true, 0);
    map_graphic_group.add_widget(map_graphic_button, true, true, 0);
    battle_group.add_widget(animation_column(first_animation_frame, first_animation_combo), true,
                            true, 0);
    battle_group.add_widget(animation_column(second_animation_frame, second_animation_combo), true,
                            true, 0);

    vbox.pack_start(face_group, false, false, 0);
    vbox.pack_start(map_graphic_group, false, false, 0);
    vbox.pack_start(battle_group, false, false, 0);
    add(vbox);
}
