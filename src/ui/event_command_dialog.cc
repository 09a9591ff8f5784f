/*
 * Shows one labelled widget for each parameter of the chosen command kind and reads the widgets
 * back into a command. build_fields fills field_list_ in the order of the kind's parameters and
 * get_command walks it in the same order, so an index means the same parameter in both. Choosing
 * another kind drops the rows and builds new ones from a fresh command. A kind with a MAP_X
 * parameter also gets a drawing of the chosen map below its rows; presses on it set the spin
 * buttons, and changed spin buttons redraw it.
 */
#include "ui/event_command_dialog.h"

#include <algorithm>

namespace {

// The longest side of a Teleport target's picture, in pixels.
constexpr int TARGET_SIDE = 240;

void set_accessible_name(Gtk::Widget& widget, const std::string& name) {
    widget.get_accessible()->set_name(name);
}

}  // namespace

// Keeps a reference to the sources, which must therefore outlive the dialog. The command is only
// read here, to choose the kind and fill the first fields.
EventCommandDialog::EventCommandDialog(Gtk::Window* parent, const EventCommand& command,
                                       const EventDialogSources& sources)
    : sources_(sources) {
    set_title(command.info().label);
    if (parent) set_transient_for(*parent);
    set_modal(true);
    add_button("_Cancel", Gtk::RESPONSE_CANCEL);
    add_button("_OK", Gtk::RESPONSE_OK);
    set_default_response(Gtk::RESPONSE_OK);
    // The row's id is the kind's name, by which command_kind_named finds the kind again; the label
    // is only shown.
    for (const CommandKindInfo& kind : command_kinds()) kind_.append(kind.name, kind.label);
    kind_.set_active_id(command.info().name);
    set_accessible_name(kind_, "Command");
    auto* kind_row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    auto* kind_label = Gtk::make_managed<Gtk::Label>("Co_mmand:", true);  // C is Cancel's
    kind_label->set_mnemonic_widget(kind_);
    kind_row->pack_start(*kind_label, false, false);
    kind_row->pack_start(kind_, true, true);
    box_.set_border_width(6);
    box_.pack_start(*kind_row, false, false);
    get_content_area()->pack_start(box_, true, true);
    build_fields(command);
    // Connected after the kind is selected and the fields are built. Earlier, selecting the kind
    // would run on_kind_changed, which fills the fields from a fresh command and not from the one
    // passed in.
    kind_.signal_changed().connect(sigc::mem_fun(*this, &EventCommandDialog::on_kind_changed));
    show_all_children();
}

// Starts the new kind from its default values: nothing typed into the old fields is carried over,
// even if the user goes back to the former kind.
void EventCommandDialog::on_kind_changed() {
    const CommandKindInfo* kind = command_kind_named(kind_.get_active_id().raw());
    if (!kind) return;
    set_title(kind->label);
    EventCommand fresh(kind->kind);
    // A new command's map is one the project has, the first in the tree unless its default is.
    for (const CommandParam& param : fresh.info().params) {
        // Without maps the default id stays, and make_field lists it as missing. With maps 3 and 5
        // and a default of 1, the id becomes 3.
        if (param.type != ParamType::MAP_ID || sources_.maps.empty()) continue;
        const int id = fresh.number(param.name);
        if (std::none_of(sources_.maps.begin(), sources_.maps.end(),
                         [id](const EventDialogSources::MapChoice& map) { return map.id == id; }))
            fresh.set_number(param.name, sources_.maps.front().id);
    }
    build_fields(fresh);
    // Widgets start hidden in GTK 3, so the rows just built need showing again.
    show_all_children();
}

// Fields keep pointers into the kind's parameter list, not copies. The list has to outlive the
// command passed in, which is a local variable when on_kind_changed calls this.
void EventCommandDialog::build_fields(const EventCommand& command) {
    // The grid is not managed, so removing it from the box does not delete it. The assignment to
    // fields_ below does, and its managed children go with it; the raw pointers in field_list_ and
    // target_ are dropped before that.
    if (fields_) box_.remove(*fields_);
    field_list_.clear();
    target_ = nullptr;
    target_picture_.clear();
    fields_ = std::make_unique<Gtk::Grid>();
    fields_->set_row_spacing(6);
    fields_->set_column_spacing(6);
    const auto& params = command.info().params;
    // Until the loop ends, later entries still have a null param, which field, spin and target_map
    // would dereference. Nothing run inside the loop may call them.
    field_list_.resize(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        Field& field = field_list_[i];
        field.param = &params[i];
        Gtk::Widget* shown = make_field(params[i], command, i, field);
        // make_field sets the widget itself only where the value sits inside another one, as a
        // text view does in its scroller. The label's mnemonic and the accessible name belong to
        // the inner widget, the grid cell to the outer.
        if (!field.widget) field.widget = shown;
        set_accessible_name(*field.widget, params[i].label);
        auto* label = Gtk::make_managed<Gtk::Label>(std::string(params[i].label) + ":");
        label->set_xalign(0);
        label->set_mnemonic_widget(*field.widget);
        fields_->attach(*label, 0, static_cast<int>(i), 1, 1);
        fields_->attach(*shown, 1, static_cast<int>(i), 1, 1);
    }
    if (spin(ParamType::MAP_X)) {
        target_ = Gtk::make_managed<Gtk::DrawingArea>();
        target_->add_events(Gdk::BUTTON_PRESS_MASK);
        target_->signal_draw().connect(sigc::mem_fun(*this, &EventCommandDialog::draw_target));
        target_->signal_button_press_event().connect(
            sigc::mem_fun(*this, &EventCommandDialog::on_target_press));
        set_accessible_name(*target_, "Target cell");
        fields_->attach(*target_, 0, static_cast<int>(params.size()), 2, 1);
        // The map was selected before its signal was connected, so the first bounds, picture and
        // size have to be set by hand. This needs both the finished field list and target_.
        on_target_changed();
    }
    box_.pack_start(*fields_, true, true);
}

// Returns the widget to put into the grid, filled with the command's value at that index. The type
// of widget made for a ParamType must match the cast in get_command, so the two switches change
// together.
Gtk::Widget* EventCommandDialog::make_field(const CommandParam& param, const EventCommand& command,
                                            size_t index, Field& field) {
    switch (param.type) {
        case ParamType::TEXT: {
            auto* view = Gtk::make_managed<Gtk::TextView>();
            // The map file keeps no tabs: Tab goes on to the next field, as everywhere else.
            view->set_accepts_tab(false);
            field.text = view->get_buffer();
            field.text->set_text(command.text_at(index));
            auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
            scroller->set_size_request(320, 100);
            scroller->set_shadow_type(Gtk::SHADOW_IN);
            scroller->add(*view);
            field.widget = view;
            return scroller;
        }
        case ParamType::SOUND_FILE: {
            // The combo has an entry, so a name that is not among the listed sounds is kept and
            // can be typed.
            auto* combo = Gtk::make_managed<Gtk::ComboBoxText>(true);
            for (const std::string& sound : sources_.sounds) combo->append(sound);
            combo->get_entry()->set_text(command.text_at(index));
            // The keyboard's focus goes into the text field, not to the chooser around it.
            set_accessible_name(*combo->get_entry(), param.label);
            return combo;
        }
        case ParamType::ON_OFF: {
            auto* check = Gtk::make_managed<Gtk::CheckButton>("On");
            check->set_active(command.number_at(index) != 0);
            return check;
        }
        case ParamType::FACING: {
            auto* combo = Gtk::make_managed<Gtk::ComboBoxText>();
            // The row ids are the facing numbers as text, which get_command turns back into
            // numbers.
            for (int facing = 0; facing < FACING_COUNT; ++facing)
                combo->append(std::to_string(facing), facing_name(facing));
            combo->set_active_id(std::to_string(command.number_at(index)));
            return combo;
        }
        case ParamType::MAP_ID: {
            auto* combo = Gtk::make_managed<Gtk::ComboBoxText>();
            for (const auto& map : sources_.maps)
                combo->append(std::to_string(map.id), std::to_string(map.id) + ": " + map.name);
            if (!combo->set_active_id(std::to_string(command.number_at(index)))) {
                // A map the project lacks stays chosen until another is picked.
                const std::string id = std::to_string(command.number_at(index));
                combo->append(id, id + ": (missing)");
                combo->set_active_id(id);
            }
            // Connected after the selection: on_target_changed looks through the whole field list,
            // which is still being filled.
            combo->signal_changed().connect(
                sigc::mem_fun(*this, &EventCommandDialog::on_target_changed));
            return combo;
        }
        case ParamType::NUMBER:
        case ParamType::SWITCH:
        case ParamType::MAP_X:
        case ParamType::MAP_Y:
            break;
    }
    auto* spin_button = Gtk::make_managed<Gtk::SpinButton>();
    // The range comes before the value, since a spin button clamps its value to the range it has
    // and a new one's range is empty. A stored number outside min and max is moved to the nearer
    // bound.
    spin_button->set_range(param.min, param.max);
    spin_button->set_increments(1, 10);
    spin_button->set_numeric(true);
    spin_button->set_value(command.number_at(index));
    if (param.type == ParamType::MAP_X || param.type == ParamType::MAP_Y)
        spin_button->signal_value_changed().connect([this] {
            // target_ is null while the rows are being built, as the drawing is made after them.
            if (target_) target_->queue_draw();
        });
    return spin_button;
}

// The pointer is good only until the kind changes, when build_fields destroys the widgets.
Gtk::Widget* EventCommandDialog::field(const std::string& param) {
    for (Field& each : field_list_)
        if (param == each.param->name) return each.widget;
    return nullptr;
}

Gtk::SpinButton* EventCommandDialog::spin(ParamType type) const {
    for (const Field& each : field_list_)
        if (each.param->type == type) return dynamic_cast<Gtk::SpinButton*>(each.widget);
    return nullptr;
}

// Compares ids as text, so a combo without a selection, or one showing a missing map, matches
// nothing and gives null. The result points into sources_.maps.
const EventDialogSources::MapChoice* EventCommandDialog::target_map() const {
    for (const Field& each : field_list_) {
        if (each.param->type != ParamType::MAP_ID) continue;
        const auto* combo = dynamic_cast<const Gtk::ComboBoxText*>(each.widget);
        const std::string id = combo ? combo->get_active_id().raw() : std::string();
        for (const auto& map : sources_.maps)
            if (std::to_string(map.id) == id) return &map;
    }
    return nullptr;
}

// Fits the map's longer side into TARGET_SIDE, with at most 8 pixels per cell. A map of 100 by 50
// cells gets 2.4 and is drawn 240 by 120; one of 20 by 15 would get 12, is held to 8 and is drawn
// 160 by 120. The early return keeps an empty map from dividing by zero.
double EventCommandDialog::target_scale() const {
    const auto* map = target_map();
    if (!map || map->width <= 0 || map->height <= 0) return 1;
    return std::min(8.0, double(TARGET_SIDE) / std::max(map->width, map->height));
}

void EventCommandDialog::on_target_changed() {
    const auto* map = target_map();
    Gtk::SpinButton* x = spin(ParamType::MAP_X);
    Gtk::SpinButton* y = spin(ParamType::MAP_Y);
    if (x && y && map) {
        // Cells count from 0, so a width of 20 allows 0 to 19, and a value of 30 left from a
        // larger map is pulled to 19. Without a known map the ranges stay as they are.
        x->set_range(0, std::max(0, map->width - 1));
        y->set_range(0, std::max(0, map->height - 1));
    }
    // Cleared first, so that the former map's picture does not remain when there is no map or no
    // map_picture function.
    target_picture_.clear();
    if (map && sources_.map_picture) target_picture_ = sources_.map_picture(map->id);
    if (target_) {
        const double scale = target_scale();
        target_->set_size_request(map ? int(map->width * scale) : TARGET_SIDE,
                                  map ? int(map->height * scale) : TARGET_SIDE / 2);
        target_->queue_draw();
    }
}

bool EventCommandDialog::draw_target(const Cairo::RefPtr<Cairo::Context>& ctx) {
    const auto* map = target_map();
    ctx->set_source_rgb(0.2, 0.2, 0.2);
    ctx->paint();
    if (!map) return true;
    const double scale = target_scale();
    if (target_picture_) {
        ctx->save();
        // The picture may have any size, so it is stretched to the map's drawn size: 480 pixels
        // for 100 cells at a scale of 2.4 gives a factor of 0.5. The restore below lets the cell's
        // outline be drawn in plain pixels again.
        ctx->scale(map->width * scale / target_picture_->get_width(),
                   map->height * scale / target_picture_->get_height());
        ctx->set_source(target_picture_, 0, 0);
        ctx->paint();
        ctx->restore();
    }
    const Gtk::SpinButton* x = spin(ParamType::MAP_X);
    const Gtk::SpinButton* y = spin(ParamType::MAP_Y);
    if (!x || !y) return true;
    // The outline is at least 3 pixels wide and stays centred on its cell. At a scale of 1, cell
    // 10 gets a square from 9 to 12.
    const double side = std::max(scale, 3.0);
    ctx->rectangle(x->get_value_as_int() * scale - (side - scale) / 2,
                   y->get_value_as_int() * scale - (side - scale) / 2, side, side);
    ctx->set_line_width(2);
    ctx->set_source_rgb(1, 0.85, 0);
    ctx->stroke();
    return true;
}

bool EventCommandDialog::on_target_press(GdkEventButton* event) {
    const auto* map = target_map();
    Gtk::SpinButton* x = spin(ParamType::MAP_X);
    Gtk::SpinButton* y = spin(ParamType::MAP_Y);
    if (event->button != 1 || !map || !x || !y) return false;
    const double scale = target_scale();
    // The area can be wider or taller than the picture: beside it lies no cell.
    if (event->x < 0 || event->y < 0 || event->x >= map->width * scale ||
        event->y >= map->height * scale)
        return true;
    // At a scale of 8, a press at 85 gives cell 10. The clamp catches rounding at the far edge;
    // its bounds are in order because an empty map has already returned above. Setting the value
    // redraws the outline through the spin button's signal.
    x->set_value(std::clamp(int(event->x / scale), 0, map->width - 1));
    y->set_value(std::clamp(int(event->y / scale), 0, map->height - 1));
    return true;
}

EventCommand EventCommandDialog::get_command() const {
    const CommandKindInfo* kind = command_kind_named(kind_.get_active_id().raw());
    EventCommand command(kind ? kind->kind : CommandKind::COMMENT);
    // Both lengths are tested because the COMMENT fallback may have a different number of
    // parameters than the fields shown.
    for (size_t i = 0; i < field_list_.size() && i < command.info().params.size(); ++i) {
        const Field& field = field_list_[i];
        switch (field.param->type) {
            case ParamType::TEXT:
                command.set_text_at(i, field.text->get_text().raw());
                break;
            case ParamType::SOUND_FILE:
                command.set_text_at(
                    i, static_cast<const Gtk::ComboBoxText*>(field.widget)->get_entry_text().raw());
                break;
            case ParamType::ON_OFF:
                command.set_number_at(
                    i, static_cast<const Gtk::CheckButton*>(field.widget)->get_active() ? 1 : 0);
                break;
            case ParamType::FACING:
            case ParamType::MAP_ID: {
                const auto* combo = static_cast<const Gtk::ComboBoxText*>(field.widget);
                // The ids are decimal numbers, so this undoes std::to_string. With no row selected
                // the id is empty and the result is 0.
                command.set_number_at(i, std::atoi(combo->get_active_id().c_str()));
                break;
            }
            case ParamType::NUMBER:
            case ParamType::SWITCH:
            case ParamType::MAP_X:
            case ParamType::MAP_Y:
                command.set_number_at(
                    i, static_cast<const Gtk::SpinButton*>(field.widget)->get_value_as_int());
                break;
        }
    }
    return command;
}
