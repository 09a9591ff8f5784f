#pragma once

#include <gtkmm.h>

#include <memory>

#include "core/map_event.h"
#include "ui/event_dialog_sources.h"

class TileChooser;

// Chooses how an event page shows on the map: no graphic, a tile of the upper sheet, or a
// character of a character sheet of the project, whose character, facing and frame are picked
// with a click on the sheet's preview (or, while it has the focus, with the arrows: a frame
// left, right, up or down on the sheet).
class EventGraphicPicker : public Gtk::Box {
  public:
    EventGraphicPicker(const EventGraphic& graphic, const EventDialogSources& sources);
    ~EventGraphicPicker() override;

    EventGraphic get_graphic() const;

    // For tests: the three choices, the sheet chooser and the preview.
    Gtk::RadioButton& none_button() { return none_; }
    Gtk::RadioButton& tile_button() { return tile_; }
    Gtk::RadioButton& character_button() { return character_; }
    TileChooser& tile_chooser() { return *tile_chooser_; }
    Gtk::ComboBoxText& sheet_combo() { return sheet_; }
    Gtk::DrawingArea& preview() { return preview_; }
    Gtk::Label& sheet_note() { return sheet_note_; }
    // What a left click at pixel (x, y) of the preview picks.
    void pick_at(double x, double y);

  private:
    void on_kind_toggled();
    void on_sheet_changed();
    bool draw_preview(const Cairo::RefPtr<Cairo::Context>& ctx);
    bool on_preview_press(GdkEventButton* event);
    bool on_preview_key(GdkEventKey* event);
    // Picks the frame in `column` (of all characters' frames side by side) and `row` (of both
    // rows of characters' facings) of the sheet; false when that is off it.
    bool pick_frame(int column, int row);

    const EventDialogSources& sources_;
    EventGraphic graphic_;
    Cairo::RefPtr<Cairo::ImageSurface> sheet_surface_;
    Gtk::RadioButton none_{"_None", true};
    Gtk::RadioButton tile_{"_Tile", true};
    Gtk::RadioButton character_{"C_haracter", true};
    std::unique_ptr<TileChooser> tile_chooser_;
    Gtk::ComboBoxText sheet_{true};
    Gtk::DrawingArea preview_;
    Gtk::Label sheet_note_;
};
