#include "ui/map_properties_dialog_panorama_table.h"

#include "core/map.h"

namespace {

Glib::RefPtr<Gtk::Adjustment> make_speed_adjustment(int speed) {
    return Gtk::Adjustment::create(speed, -8.0, 8.0, 1.0, 1.0, 0.0);
}

Gtk::Frame& scrolling_frame(const char* title, Gtk::CheckButton& loop, Gtk::CheckButton& autoscroll,
                            Gtk::SpinButton& speed) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    box->pack_start(loop, false, false);
    box->pack_start(autoscroll, false, false);
    box->pack_start(speed, false, false);
    auto* frame = Gtk::make_managed<Gtk::Frame>(title);
    frame->add(*box);
    return *frame;
}

}  // namespace

MapPropertiesDialogPanoramaTable::MapPropertiesDialogPanoramaTable(const Map& map)
    : Gtk::Table(2, 2, false),
      horizontal_speed_spin(make_speed_adjustment(map.get_panorama_horizontal_autoscroll_speed()),
                            1.0, 0),
      vertical_speed_spin(make_speed_adjustment(map.get_panorama_vertical_autoscroll_speed()), 1.0,
                          0) {
    set_col_spacings(5);
    set_row_spacings(5);
    use_panorama_check.set_active(map.get_panorama_use());
    horizontal_scroll_check.set_active(map.get_panorama_horizontal_loop());
    horizontal_autoscroll_check.set_active(map.get_panorama_horizontal_autoscroll());
    vertical_scroll_check.set_active(map.get_panorama_vertical_loop());
    vertical_autoscroll_check.set_active(map.get_panorama_vertical_autoscroll());
    horizontal_speed_spin.set_numeric(true);
    vertical_speed_spin.set_numeric(true);

    attach(use_panorama_check, 0, 2, 0, 1, Gtk::FILL, Gtk::FILL);
    attach(build_image_frame(map.get_panorama_filename()), 0, 1, 1, 2);
    attach(build_scrolling_frames(), 1, 2, 1, 2);

    for (Gtk::CheckButton* check :
         {&use_panorama_check, &horizontal_scroll_check, &horizontal_autoscroll_check,
          &vertical_scroll_check, &vertical_autoscroll_check}) {
        check->signal_toggled().connect(
            sigc::mem_fun(*this, &MapPropertiesDialogPanoramaTable::update_sensitivity));
    }
    update_sensitivity();
}

Gtk::Frame& MapPropertiesDialogPanoramaTable::build_image_frame(const std::string& filename) {
    load_preview(filename);
    panorama_image.set_size_request(preview_width, preview_height);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    box->pack_start(panorama_image, true, false);
    box->pack_start(panorama_chooser, true, false);
    auto* frame = Gtk::make_managed<Gtk::Frame>("Image");
    frame->add(*box);
    return *frame;
}

Gtk::Box& MapPropertiesDialogPanoramaTable::build_scrolling_frames() {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 5);
    box->pack_start(scrolling_frame("Horizontal Scrolling", horizontal_scroll_check,
                                    horizontal_autoscroll_check, horizontal_speed_spin),
                    true, false);
    box->pack_start(scrolling_frame("Vertical Scrolling", vertical_scroll_check,
                                    vertical_autoscroll_check, vertical_speed_spin),
                    true, false);
    return *box;
}

// A picture larger than the preview is scaled down as it is read, so that a big panorama
// neither stretches the dialog beyond the screen nor is held in memory at full size.
void MapPropertiesDialogPanoramaTable::load_preview(const std::string& filename) {
    // No panorama chosen is not a broken picture: the frame simply stays empty.
    if (filename.empty()) {
        panorama_image.clear();
        return;
    }
    int width = 0, height = 0;
    if (gdk_pixbuf_get_file_info(filename.c_str(), &width, &height)) {
        try {
            if (width <= preview_width && height <= preview_height)
                panorama_image.set(Gdk::Pixbuf::create_from_file(filename));
            else
                panorama_image.set(
                    Gdk::Pixbuf::create_from_file(filename, preview_width, preview_height, true));
            return;
        } catch (const Glib::Error&) {
            // An unreadable picture shows as missing, like a missing file.
        }
    }
    panorama_image.set(Gtk::Stock::MISSING_IMAGE, Gtk::ICON_SIZE_DIALOG);
}

void MapPropertiesDialogPanoramaTable::commit_typed_values() {
    horizontal_speed_spin.update();
    vertical_speed_spin.update();
}

void MapPropertiesDialogPanoramaTable::update_sensitivity() {
    bool use = use_panorama_check.get_active();
    bool horizontal = use && horizontal_scroll_check.get_active();
    bool vertical = use && vertical_scroll_check.get_active();
    panorama_chooser.set_sensitive(use);
    panorama_image.set_sensitive(use);
    horizontal_scroll_check.set_sensitive(use);
    vertical_scroll_check.set_sensitive(use);
    horizontal_autoscroll_check.set_sensitive(horizontal);
    vertical_autoscroll_check.set_sensitive(vertical);
    horizontal_speed_spin.set_sensitive(horizontal && horizontal_autoscroll_check.get_active());
    vertical_speed_spin.set_sensitive(vertical && vertical_autoscroll_check.get_active());
}

void MapPropertiesDialogPanoramaTable::updateModel(Map& map) const {
    map.set_panorama_use(use_panorama_check.get_active());
    map.set_panorama_horizontal_loop(horizontal_scroll_check.get_active());
    map.set_panorama_vertical_loop(vertical_scroll_check.get_active());
    map.set_panorama_horizontal_autoscroll(horizontal_autoscroll_check.get_active());
    map.set_panorama_vertical_autoscroll(vertical_autoscroll_check.get_active());
    map.set_panorama_horizontal_autoscroll_speed(horizontal_speed_spin.get_value_as_int());
    map.set_panorama_vertical_autoscroll_speed(vertical_speed_spin.get_value_as_int());
}
