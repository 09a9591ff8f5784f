#pragma once

#include <gtkmm.h>

#include <string>

#include "ui/stored_file_chooser.h"

class Map;

// The panorama background of a map: whether it is used, its picture, and how it loops and
// scrolls horizontally and vertically.
class MapPropertiesDialogPanoramaTable : public Gtk::Table {
  public:
    // Fills the widgets from `map`; the table keeps no reference to it. The picture is looked
    // up in `project_path` (the project folder followed by "/", or "" for the working
    // directory), where its chooser starts too.
    explicit MapPropertiesDialogPanoramaTable(const Map& map, const std::string& project_path = {});

    // Writes the use flag, both loop and autoscroll flags, the speeds the user changed and the
    // picture the user chose into `map`; a speed outside what the fields offer stays as stored
    // while its field is untouched.
    void updateModel(Map& map) const;
    // Each setting is usable only while the settings it depends on are on: everything needs
    // the panorama, autoscroll needs its loop, a speed needs its loop and its autoscroll.
    void update_sensitivity();
    // Takes over numbers typed into the speed fields but not yet committed with Enter.
    void commit_typed_values();

    // What the preview says about a picture it does not show ("" while it shows it or none).
    Glib::ustring get_preview_note() const { return panorama_note.get_text(); }

    // Side of the picture preview, in pixels.
    static constexpr int preview_width = 320;
    static constexpr int preview_height = 240;

  private:
    Gtk::Frame& build_image_frame(const std::string& filename);
    Gtk::Box& build_scrolling_frames();
    // Shows the picture that `name` (as the map stores it) stands for.
    void load_preview(const std::string& name);
    void show_missing(const Glib::ustring& note);

    std::string project_path;
    int filled_horizontal_speed;
    int filled_vertical_speed;

    Gtk::CheckButton use_panorama_check{"Use Panorama Background"};
    Gtk::CheckButton horizontal_scroll_check{"Use Horizontal Scroll"};
    Gtk::CheckButton horizontal_autoscroll_check{"Autoscroll"};
    Gtk::SpinButton horizontal_speed_spin;
    Gtk::CheckButton vertical_scroll_check{"Use Vertical Scroll"};
    Gtk::CheckButton vertical_autoscroll_check{"Autoscroll"};
    Gtk::SpinButton vertical_speed_spin;
    Gtk::Image panorama_image;
    Gtk::Label panorama_note;
    StoredFileChooser panorama_chooser;
};
