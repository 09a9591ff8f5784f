/*
 * Turns a form into dungeon settings and redraws a preview whenever a field changes. Each change
 * goes through update(), which reads the widgets into settings_, checks them against the map's
 * size, and either generates a dungeon and renders it into preview_ or leaves the preview empty
 * and shows the problem. draw_preview only paints the finished picture. problem_ also controls the
 * OK button and, in on_response, whether the choice counts as confirmed, so it has to be current
 * before either uses it.
 */
#include "ui/dungeon_dialog.h"

#include <glib.h>

#include <algorithm>

#include "render/map_image.h"
#include "render/tile_drawing.h"
#include "render/tileset.h"
#include "ui/ok_cancel_dialog.h"

namespace {

constexpr int PREVIEW_SIZE = 320;  // pixels, the preview's longer side at most

// With a page size of 0 the upper bound itself can be chosen, so callers pass the real maximum.
Glib::RefPtr<Gtk::Adjustment> range(double value, double low, double high) {
    return Gtk::Adjustment::create(value, low, high, 1.0, 10.0, 0.0);
}

// The zoom whose image of the map fits the preview best (4 pixels a cell for large maps).
Scale preview_scale(int width, int height) {
    for (Scale scale : {SCALE_1_1, SCALE_1_2, SCALE_1_4}) {
        if (std::max(width, height) * cell_size(scale) <= PREVIEW_SIZE) return scale;
    }
    // Used even when the picture is still too big: 100 cells at 4 pixels make 400, which
    // draw_preview then shrinks to fit.
    return SCALE_1_8;
}

}  // namespace

// A decoration_tile of 0 means no decoration. The check box carries that meaning, while the
// chooser starts at tile 1 or higher so that it has a tile to offer once the box is ticked.
DungeonDialog::DungeonDialog(Gtk::Window* parent, int width, int height, const TileGrid& upper,
                             std::shared_ptr<Tileset> tileset, const dungeon::Settings& initial)
    : width_(width),
      height_(height),
      upper_(upper),
      tileset_(tileset),
      settings_(initial),
      rooms_(range(initial.rooms, dungeon::ROOMS_MIN, dungeon::ROOMS_MAX), 1.0, 0),
      min_room_(range(initial.min_room, dungeon::ROOM_SIZE_MIN, dungeon::ROOM_SIZE_MAX), 1.0, 0),
      max_room_(range(initial.max_room, dungeon::ROOM_SIZE_MIN, dungeon::ROOM_SIZE_MAX), 1.0, 0),
      corridor_(range(initial.corridor_width, dungeon::CORRIDOR_MIN, dungeon::CORRIDOR_MAX), 1.0,
                0),
      density_(range(initial.cave_density, dungeon::DENSITY_MIN, dungeon::DENSITY_MAX), 1.0, 0),
      seed_(range(double(initial.seed), 0, 999999999), 1.0, 0),
      new_seed_("New Seed"),
      floor_(tileset, LAYER_TYPE_LOWER, std::max(1, initial.floor_tile)),
      wall_(tileset, LAYER_TYPE_LOWER, std::max(1, initial.wall_tile)),
      use_decoration_("Decorations:"),
      decoration_(tileset, LAYER_TYPE_UPPER, std::max(1, initial.decoration_tile)) {
    setup_ok_cancel_dialog(*this, "Generate Dungeon", parent);
    set_default_response(Gtk::RESPONSE_OK);
    style_.append("Rooms and corridors");
    style_.append("Caves");
    style_.set_active(initial.style == dungeon::Style::CAVES ? 1 : 0);
    use_decoration_.set_active(initial.decoration_tile != 0);

    auto* grid = Gtk::make_managed<Gtk::Grid>();
    build_form(*grid);
    preview_area_.set_size_request(PREVIEW_SIZE, PREVIEW_SIZE);
    preview_area_.signal_draw().connect(sigc::mem_fun(*this, &DungeonDialog::draw_preview));
    preview_area_.get_accessible()->set_name("Dungeon preview");
    auto* preview_frame = Gtk::make_managed<Gtk::Frame>("Preview");
    preview_frame->add(preview_area_);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    box->set_border_width(5);
    box->pack_start(*grid, false, false);
    box->pack_start(*preview_frame, true, true);
    problem_label_.set_line_wrap(true);
    problem_label_.set_xalign(0);
    problem_label_.set_max_width_chars(60);
    get_content_area()->pack_start(*box, true, true);
    get_content_area()->pack_start(problem_label_, false, false, 5);

    // Connected after the starting values are in place, so that filling in the form generates
    // nothing; the update() call at the end makes the first preview.
    for (Gtk::SpinButton* spin : {&rooms_, &min_room_, &max_room_, &corridor_, &density_, &seed_}) {
        spin->set_numeric(true);
        spin->signal_value_changed().connect(sigc::mem_fun(*this, &DungeonDialog::update));
    }
    style_.signal_changed().connect(sigc::mem_fun(*this, &DungeonDialog::update));
    use_decoration_.signal_toggled().connect(sigc::mem_fun(*this, &DungeonDialog::update));
    for (TileChooser* chooser : {&floor_, &wall_, &decoration_})
        chooser->signal_changed().connect(sigc::mem_fun(*this, &DungeonDialog::update));
    // The upper limit of g_random_int_range is excluded, so the result runs from 0 to 999999999,
    // the same range as the seed field.
    new_seed_.signal_clicked().connect(
        [this] { seed_.set_value(double(g_random_int_range(0, 1000000000))); });
    update();
    show_all();
}

void DungeonDialog::build_form(Gtk::Grid& grid) {
    grid.set_row_spacing(4);
    grid.set_column_spacing(8);
    int row = 0;
    // Each call fills the next grid row, so the order of the calls is the order on screen. The
    // underscore marks the letter that, with Alt, moves to the field; the letters must differ from
    // one another.
    const auto add_row = [&](const char* text, Gtk::Widget& widget, Gtk::Widget* extra = nullptr) {
        auto* label = Gtk::make_managed<Gtk::Label>(text, true);
        label->set_xalign(0);
        label->set_mnemonic_widget(widget);
        // The field's name for assistive technology: the label without its mnemonic and colon.
        std::string name = text;
        // "Cave _density (%):" becomes "Cave density (%)".
        std::erase(name, '_');
        if (!name.empty() && name.back() == ':') name.pop_back();
        widget.get_accessible()->set_name(name);
        grid.attach(*label, 0, row);
        grid.attach(widget, 1, row);
        if (extra) grid.attach(*extra, 2, row);
        ++row;
    };
    add_row("_Style:", style_);
    add_row("_Rooms:", rooms_);
    add_row("S_mallest room:", min_room_);
    add_row("_Largest room:", max_room_);
    add_row("Corr_idor width:", corridor_);  // C is Cancel's
    add_row("Cave _density (%):", density_);
    add_row("S_eed:", seed_, &new_seed_);
    add_row("_Floor:", floor_);
    add_row("_Wall:", wall_);
    // The check box takes the place of a label in this row.
    grid.attach(use_decoration_, 0, row);
    grid.attach(decoration_, 1, row);
    floor_.set_halign(Gtk::ALIGN_START);
    wall_.set_halign(Gtk::ALIGN_START);
    decoration_.set_halign(Gtk::ALIGN_START);
}

// Row 1 of the style list is caves, matching the order in which the constructor appends the
// entries; any other row number counts as rooms. An unticked decoration is stored as 0, while its
// chooser keeps the tile for later.
void DungeonDialog::read_settings() {
    settings_.style =
        style_.get_active_row_number() == 1 ? dungeon::Style::CAVES : dungeon::Style::ROOMS;
    settings_.rooms = rooms_.get_value_as_int();
    settings_.min_room = min_room_.get_value_as_int();
    settings_.max_room = max_room_.get_value_as_int();
    settings_.corridor_width = corridor_.get_value_as_int();
    settings_.cave_density = density_.get_value_as_int();
    settings_.seed = uint64_t(seed_.get_value());
    settings_.floor_tile = floor_.get_tile_id();
    settings_.wall_tile = wall_.get_tile_id();
    settings_.decoration_tile = use_decoration_.get_active() ? decoration_.get_tile_id() : 0;
}

void DungeonDialog::update() {
    read_settings();
    const bool rooms = settings_.style == dungeon::Style::ROOMS;
    for (Gtk::Widget* widget :
         {static_cast<Gtk::Widget*>(&rooms_), static_cast<Gtk::Widget*>(&min_room_),
          static_cast<Gtk::Widget*>(&max_room_), static_cast<Gtk::Widget*>(&corridor_)})
        widget->set_sensitive(rooms);
    density_.set_sensitive(!rooms);
    decoration_.set_sensitive(use_decoration_.get_active());
    // The check comes before generating, so generate() runs only on settings for which no problem
    // was reported.
    problem_ = dungeon::problem(settings_, width_, height_);
    problem_label_.set_text(problem_);
    set_response_sensitive(Gtk::RESPONSE_OK, problem_.empty());
    preview_.clear();
    if (problem_.empty()) {
        // When the generated upper layer is empty, the map's own upper layer is drawn over the new
        // lower one.
        const dungeon::Layers layers = dungeon::generate(settings_, width_, height_);
        preview_ =
            map_image::render(layers.lower, layers.upper.empty() ? upper_ : layers.upper, tileset_,
                              preview_scale(width_, height_), map_image::Layers::BOTH);
    }
    preview_area_.queue_draw();
}

// Centres the picture and shrinks it if needed, but never enlarges it. A 400 by 200 picture in a
// 320 by 320 area gets the factor 0.8, so it covers 320 by 160 and starts 80 pixels down. The
// shift is set before the scale because it is measured in unscaled pixels.
bool DungeonDialog::draw_preview(const Cairo::RefPtr<Cairo::Context>& ctx) {
    if (!preview_) return true;
    const int area_width = preview_area_.get_allocated_width();
    const int area_height = preview_area_.get_allocated_height();
    const double factor = std::min(1.0, std::min(double(area_width) / preview_->get_width(),
                                                 double(area_height) / preview_->get_height()));
    ctx->translate((area_width - preview_->get_width() * factor) / 2,
                   (area_height - preview_->get_height() * factor) / 2);
    ctx->scale(factor, factor);
    ctx->set_source(preview_, 0, 0);
    ctx->paint();
    return true;
}

void DungeonDialog::on_response(int response_id) {
    if (response_id == Gtk::RESPONSE_OK) {
        // A number still being typed is not yet the spin button's value. update() on the button
        // takes it over, and if the value changes, the dialog's own update() runs and renews
        // problem_.
        for (Gtk::SpinButton* spin :
             {&rooms_, &min_room_, &max_room_, &corridor_, &density_, &seed_})
            spin->update();
        read_settings();
    }
    // Worked out after the fields are taken over, so a typed number that does not fit leaves the
    // dialog unconfirmed. settings_ follows the form even when the dialog is cancelled, so callers
    // have to ask confirmed() first.
    confirmed_ = response_id == Gtk::RESPONSE_OK && problem_.empty();
    hide();
}
