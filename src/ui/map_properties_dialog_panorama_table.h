#pragma once

#include <gtkmm.h>

class Map;

// The panorama background of a map: whether it is used, its picture, and how it loops and
// scrolls horizontally and vertically.
class MapPropertiesDialogPanoramaTable : public Gtk::Table {
  public:
    // Fills the widgets from `map`; the table keeps no reference to it.
    explicit MapPropertiesDialogPanoramaTable(const Map& map);

    // Writes the use flag, both loop and autoscroll flags and both speeds into `map`. The
    // picture's file name is left as it is.
    void updateModel(Map& map) const;
    // Each setting is usable only while the settings it depends on are on: everything needs
    // the panorama, autoscroll needs its loop, a speed needs its loop and its autoscroll.
    void update_sensitivity();
    // Takes over numbers typed into the speed fields but not yet committed with Enter.
    void commit_typed_values();

    // Side of the picture preview, in pixels.
    static constexpr int preview_width = 320;
    static constexpr int preview_height = 240;

  private:
    Gtk::Frame& build_image_frame(const std::string& filename);
    Gtk::Box& build_scrolling_frames();
    void load_preview(const std::string& filename);

    Gtk::CheckButton use_panorama_check{"Use Panorama Background"};
    Gtk::CheckButton horizontal_scroll_check{"Use Horizontal Scroll"};
    Gtk::CheckButton horizontal_autoscroll_check{"Autoscroll"};
    Gtk::SpinButton horizontal_speed_spin;
    Gtk::CheckButton vertical_scroll_check{"Use Vertical Scroll"};
    Gtk::CheckButton vertical_autoscroll_check{"Autoscroll"};
    Gtk::SpinButton vertical_speed_spin;
    Gtk::Image panorama_image;
    Gtk::FileChooserButton panorama_chooser{"Choose Image", Gtk::FILE_CHOOSER_ACTION_OPEN};
};
