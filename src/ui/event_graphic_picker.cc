/*
 * Lets the user choose an event's graphic: none, a tile, or one frame of a character sheet.
 * graphic_ holds the picked character, facing and frame, while get_graphic reads the kind, tile
 * and sheet name from the widgets. Clicks and arrow keys both end in pick_frame, which turns a
 * cell of the sheet into those three numbers, and draw_preview outlines the cell they stand for.
 * Toggling the kind or editing the sheet name runs on_sheet_changed, which renews the sheet, the
 * note and the preview.
 */
#include "ui/event_graphic_picker.h"

#include <string>

#include "core/event_command.h"
#include "render/event_painter.h"
#include "render/tile_drawing.h"
#include "render/tileset.h"
#include "ui/arrow_keys.h"
#include "ui/tile_chooser.h"

EventGraphicPicker::EventGraphicPicker(const EventGraphic& graphic,
                                       const EventDialogSources& sources)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6), sources_(sources), graphic_(graphic) {
    tile_.join_group(none_);
    character_.join_group(none_);
    // An id that is not a valid upper-layer tile starts the chooser at 1. As get_graphic takes the
    // chooser's id, the invalid one is not handed back.
    const int tile = Tileset::is_valid_tile_id(graphic.tile, LAYER_TYPE_UPPER) ? graphic.tile : 1;
    tile_chooser_ = std::make_unique<TileChooser>(sources.tileset, LAYER_TYPE_UPPER, tile);
    tile_chooser_->get_accessible()->set_name("Tile graphic");
    for (const std::string& sheet : sources.charsets) sheet_.append(sheet);
    // The entry takes free text, so a sheet missing from the list keeps its name.
    sheet_.get_entry()->set_text(graphic.sheet);
    sheet_.get_accessible()->set_name("Character sheet");
    // The keyboard's focus goes into the text field, not to the chooser around it.
    sheet_.get_entry()->get_accessible()->set_name("Character sheet");
    preview_.set_size_request(charset::WIDTH, charset::HEIGHT);
    preview_.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::KEY_PRESS_MASK);
    preview_.set_can_focus(true);
    preview_.get_accessible()->set_name("Character preview");
    preview_.signal_draw().connect(sigc::mem_fun(*this, &EventGraphicPicker::draw_preview));
    preview_.signal_button_press_event().connect(
        sigc::mem_fun(*this, &EventGraphicPicker::on_preview_press));
    // The false runs this handler before the widget's own key handling; its true result then stops
    // the key, so arrows move the frame and not the focus.
    preview_.signal_key_press_event().connect(
        sigc::mem_fun(*this, &EventGraphicPicker::on_preview_key), false);
    sheet_note_.set_xalign(0);

    auto* kinds = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    kinds->pack_start(none_, false, false);
    kinds->pack_start(tile_, false, false);
    kinds->pack_start(*tile_chooser_, false, false);
    kinds->pack_start(character_, false, false);
    kinds->pack_start(sheet_, true, true);
    pack_start(*kinds, false, false);
    pack_start(preview_, false, false);
    pack_start(sheet_note_, false, false);

    (graphic.kind == EventGraphic::TILE        ? tile_
     : graphic.kind == EventGraphic::CHARACTER ? character_
                                               : none_)
        .set_active(true);
    for (Gtk::RadioButton* button : {&none_, &tile_, &character_})
        button->signal_toggled().connect(
            sigc::mem_fun(*this, &EventGraphicPicker::on_kind_toggled));
    sheet_.signal_changed().connect(sigc::mem_fun(*this, &EventGraphicPicker::on_sheet_changed));
    // The signals were connected after the initial choice, so this call sets the first sensitivity
    // and loads the first sheet.
    on_kind_toggled();
}

EventGraphicPicker::~EventGraphicPicker() = default;

// Changing the choice toggles two radio buttons, so this runs for the one switched off and for the
// one switched on. It derives its state from the buttons alone and can be repeated. The sheet's
// note depends on the kind too, hence the last call.
void EventGraphicPicker::on_kind_toggled() {
    tile_chooser_->set_sensitive(tile_.get_active());
    sheet_.set_sensitive(character_.get_active());
    preview_.set_sensitive(character_.get_active());
    on_sheet_changed();
}

void EventGraphicPicker::on_sheet_changed() {
    graphic_.sheet = sheet_.get_entry_text().raw();
    // Only reads a sheet, for which no tileset is passed.
    EventPainter reader(sources_.project_path, nullptr);
    sheet_surface_ = graphic_.sheet.empty() ? Cairo::RefPtr<Cairo::ImageSurface>()
                                            : reader.character_sheet(graphic_.sheet);
    // The hint about importing appears only when a character is wanted and the project lists no
    // sheets; otherwise an empty name leaves the note blank.
    if (graphic_.sheet.empty())
        sheet_note_.set_text(character_.get_active() && sources_.charsets.empty()
                                 ? "The project has no character sheets yet: Tools → Material "
                                   "imports them into graphics/charsets/."
                                 : "");
    else if (!sheet_surface_)
        sheet_note_.set_text("This is no character sheet of 288 × 256 pixels in the project.");
    else
        sheet_note_.set_text(
            "Click a frame (or move with the arrow keys) to pick the character, its facing "
            "and its frame.");
    preview_.queue_draw();
}

bool EventGraphicPicker::draw_preview(const Cairo::RefPtr<Cairo::Context>& ctx) {
    ctx->set_source_rgb(0.25, 0.25, 0.25);
    ctx->paint();
    if (!sheet_surface_) return true;
    set_fast_source(ctx, sheet_surface_, 0, 0);
    // The sheet stays visible but faded while another kind is chosen.
    ctx->paint_with_alpha(character_.get_active() ? 1.0 : 0.4);
    if (!character_.get_active() || !graphic_.range_problem().empty()) return true;
    ctx->rectangle(charset::frame_x(graphic_.character, graphic_.frame) + 1,
                   charset::frame_y(graphic_.character, graphic_.facing) + 1,
                   charset::FRAME_WIDTH - 2, charset::FRAME_HEIGHT - 2);
    ctx->set_line_width(2);
    ctx->set_source_rgb(1, 0.85, 0);
    ctx->stroke();
    return true;
}

void EventGraphicPicker::pick_at(double x, double y) {
    // Tested before dividing, because int division rounds toward zero and a slightly negative
    // position would land in column or row 0.
    if (x < 0 || y < 0) return;
    pick_frame(int(x) / charset::FRAME_WIDTH, int(y) / charset::FRAME_HEIGHT);
}

// Takes a cell of the whole sheet, which has two rows of characters, each FACING_COUNT cells high.
// A cell outside it returns false and leaves the pick as it was.
bool EventGraphicPicker::pick_frame(int column, int row) {
    if (column < 0 || row < 0 || column >= charset::CHARACTER_COLUMNS * charset::FRAMES ||
        row >= 2 * FACING_COUNT)
        return false;
    // With, say, 4 characters across, 3 frames and 4 facings, column 7 and row 5 give character 1
    // * 4 + 2 = 6, facing 1 and frame 1.
    graphic_.character = row / FACING_COUNT * charset::CHARACTER_COLUMNS + column / charset::FRAMES;
    graphic_.facing = row % FACING_COUNT;
    graphic_.frame = column % charset::FRAMES;
    preview_.queue_draw();
    preview_.get_accessible()->set_description(
        "Character " + std::to_string(graphic_.character + 1) + ", facing " +
        facing_name(graphic_.facing) + ", frame " + std::to_string(graphic_.frame + 1));
    return true;
}

bool EventGraphicPicker::on_preview_key(GdkEventKey* event) {
    const Point step = arrow_step(event->keyval);
    if ((step.x == 0 && step.y == 0) || !character_.get_active()) return false;
    // The reverse of pick_frame: with the same sizes, character 6 at frame 1 and facing 1 gives
    // column 2 * 3 + 1 = 7 and row 1 * 4 + 1 = 5. Working in cells lets a step past a character's
    // last frame reach the next character.
    const int column =
        graphic_.character % charset::CHARACTER_COLUMNS * charset::FRAMES + graphic_.frame;
    const int row =
        graphic_.character / charset::CHARACTER_COLUMNS * FACING_COUNT + graphic_.facing;
    pick_frame(column + step.x, row + step.y);
    // True even when pick_frame refused a step over the edge, so the key goes no further.
    return true;
}

bool EventGraphicPicker::on_preview_press(GdkEventButton* event) {
    if (event->button != 1 || !character_.get_active()) return false;
    // The sheet is drawn unscaled from the corner, so the event's position is already in sheet
    // pixels.
    pick_at(event->x, event->y);
    return true;
}

// The tile and the sheet name are filled in whatever the kind, so a caller has to look at the kind
// to know which of them counts.
EventGraphic EventGraphicPicker::get_graphic() const {
    EventGraphic graphic = graphic_;
    graphic.kind = tile_.get_active()        ? EventGraphic::TILE
                   : character_.get_active() ? EventGraphic::CHARACTER
                                             : EventGraphic::NONE;
    graphic.tile = tile_chooser_->get_tile_id();
    graphic.sheet = sheet_.get_entry_text().raw();
    // A character without a sheet shows nothing: it is no graphic.
    if (graphic.kind == EventGraphic::CHARACTER && graphic.sheet.empty())
        graphic.kind = EventGraphic::NONE;
    return graphic;
}
