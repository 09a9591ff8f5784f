/*
 * Edits one event page on a copy: the constructor spreads the page over the widgets and get_page()
 * gathers them into a new EventPage. The commands live in commands_, and the list store holds just
 * their summaries, row i for command i. A change is made in commands_ first and then shown by
 * refill_list(), which rebuilds the rows, sets the selection and updates the buttons. Add and Edit
 * both pass through edit_command() and alter nothing unless its dialog ends with OK.
 */
#include "ui/event_page_editor.h"

#include "ui/event_command_dialog.h"
#include "ui/event_graphic_picker.h"

namespace {

// The text may hold an underscore mnemonic. The label is managed, so the container it is packed
// into owns it.
Gtk::Label* label(const char* text) {
    auto* made = Gtk::make_managed<Gtk::Label>(text, true);
    made->set_xalign(0);
    return made;
}

}  // namespace

EventPageEditor::EventPageEditor(Gtk::Window* parent, const EventPage& page,
                                 const EventDialogSources& sources)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6),
      parent_(parent),
      sources_(sources),
      commands_(page.commands) {
    set_border_width(6);
    switch_.set_range(1, MAX_SWITCH);
    switch_.set_increments(1, 10);
    switch_.set_numeric(true);
    // A condition switch of 0 means no condition and lies outside the range, so the field then
    // shows 1 while the check button stays off.
    switch_.set_value(page.condition_switch > 0 ? page.condition_switch : 1);
    switch_.get_accessible()->set_name("Condition switch");
    condition_.set_active(page.condition_switch != 0);
    // Set by hand, because the toggled handler is connected only after set_active() has run.
    switch_.set_sensitive(condition_.get_active());
    condition_.signal_toggled().connect([this] { switch_.set_sensitive(condition_.get_active()); });
    auto* condition_row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    condition_row->pack_start(*label("Condition:"), false, false);
    condition_row->pack_start(condition_, false, false);
    condition_row->pack_start(switch_, false, false);
    condition_row->pack_start(*label("is on"), false, false);
    pack_start(*condition_row, false, false);

    graphic_ = std::make_unique<EventGraphicPicker>(page.graphic, sources);
    auto* graphic_frame = Gtk::make_managed<Gtk::Frame>("Graphic");
    graphic_->set_border_width(6);
    graphic_frame->add(*graphic_);
    pack_start(*graphic_frame, false, false);

    // The name is the row's id and the text is what the user sees; get_page() turns the active id
    // back into a trigger, and likewise for the priority below.
    for (const auto& [name, text] : event_trigger_names()) trigger_.append(name, text);
    trigger_.set_active_id(event_trigger_name(page.trigger));
    trigger_.get_accessible()->set_name("Trigger");
    for (const auto& [name, text] : event_priority_names()) priority_.append(name, text);
    priority_.set_active_id(event_priority_name(page.priority));
    priority_.get_accessible()->set_name("Priority");
    auto* choices = Gtk::make_managed<Gtk::Grid>();
    choices->set_column_spacing(6);
    choices->set_row_spacing(6);
    choices->attach(*label("Tr_igger:"), 0, 0, 1, 1);
    choices->attach(trigger_, 1, 0, 1, 1);
    choices->attach(*label("_Priority:"), 2, 0, 1, 1);
    choices->attach(priority_, 3, 0, 1, 1);
    pack_start(*choices, false, false);

    // The column has to be in the record before the store is created, as the store takes its
    // column types from it.
    columns_.add(summary_column_);
    store_ = Gtk::ListStore::create(columns_);
    list_.set_model(store_);
    list_.append_column("Commands", summary_column_);
    list_.get_accessible()->set_name("Commands");
    list_.get_selection()->signal_changed().connect(
        sigc::mem_fun(*this, &EventPageEditor::update_buttons));
    // Activating a row, with a double-click or Enter, does the same as the Edit button.
    list_.signal_row_activated().connect(
        [this](const Gtk::TreeModel::Path&, Gtk::TreeViewColumn*) { on_edit(); });
    list_scroller_.set_size_request(-1, 140);
    list_scroller_.set_shadow_type(Gtk::SHADOW_IN);
    list_scroller_.add(list_);
    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    for (Gtk::Button* button : {&add_, &edit_, &remove_, &up_, &down_})
        buttons->pack_start(*button, false, false);
    add_.signal_clicked().connect(sigc::mem_fun(*this, &EventPageEditor::on_add));
    edit_.signal_clicked().connect(sigc::mem_fun(*this, &EventPageEditor::on_edit));
    remove_.signal_clicked().connect(sigc::mem_fun(*this, &EventPageEditor::on_remove));
    up_.signal_clicked().connect([this] { move_selected(-1); });
    down_.signal_clicked().connect([this] { move_selected(1); });
    auto* commands_row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    commands_row->pack_start(list_scroller_, true, true);
    commands_row->pack_start(*buttons, false, false);
    pack_start(*commands_row, true, true);
    // Fills the list with nothing selected, which also turns Edit, Remove, Up and Down off.
    refill_list(-1);
}

// Defined here, where EventGraphicPicker is a complete type, since the unique_ptr needs that to
// delete it and the header only declares the class.
EventPageEditor::~EventPageEditor() = default;

// The list is flat, so the first number of the row's path is its index in commands_ too.
int EventPageEditor::selected() {
    auto row = list_.get_selection()->get_selected();
    if (!row) return -1;
    return store_->get_path(row)[0];
}

// An index off the list clears the selection, which refill_list() relies on when it is given -1.
void EventPageEditor::select(int index) {
    if (index < 0 || index >= static_cast<int>(commands_.size())) {
        list_.get_selection()->unselect_all();
        return;
    }
    list_.get_selection()->select(Gtk::TreeModel::Path(std::to_string(index)));
}

void EventPageEditor::refill_list(int selected_index) {
    // Clearing the store loses the selection, so callers read selected() before they get here and
    // pass in the index to select afterwards.
    store_->clear();
    for (const EventCommand& command : commands_)
        (*store_->append())[summary_column_] = command.summary();
    select(selected_index);
    // Needed besides the selection's signal, which is not sent when the selection goes from none
    // to none.
    update_buttons();
}

void EventPageEditor::update_buttons() {
    const int index = selected();
    edit_.set_sensitive(index >= 0);
    remove_.set_sensitive(index >= 0);
    up_.set_sensitive(index > 0);
    // With three commands, index 1 can go down because 1 + 1 < 3, while index 2 cannot.
    down_.set_sensitive(index >= 0 && index + 1 < static_cast<int>(commands_.size()));
}

bool EventPageEditor::edit_command(EventCommand& command) {
    EventCommandDialog dialog(parent_, command, sources_);
    // A run_dialog function in the sources, when set, takes the place of the dialog's own modal
    // loop. `command` is written only after OK.
    const int response = sources_.run_dialog ? sources_.run_dialog(dialog) : dialog.run();
    if (response != Gtk::RESPONSE_OK) return false;
    command = dialog.get_command();
    return true;
}

void EventPageEditor::on_add() {
    EventCommand command(CommandKind::SHOW_MESSAGE);
    if (!edit_command(command)) return;
    // After the selected command, or at the end.
    const int index = selected() >= 0 ? selected() + 1 : static_cast<int>(commands_.size());
    commands_.insert(commands_.begin() + index, command);
    refill_list(index);
}

void EventPageEditor::on_edit() {
    const int index = selected();
    if (index < 0) return;
    EventCommand command = commands_[static_cast<size_t>(index)];
    if (!edit_command(command)) return;
    commands_[static_cast<size_t>(index)] = command;
    refill_list(index);
}

void EventPageEditor::on_remove() {
    const int index = selected();
    if (index < 0) return;
    commands_.erase(commands_.begin() + index);
    // The command that moved up into the gap gets selected. Removing the last of three gives
    // min(2, 1) = 1, the new last one; removing the only command gives -1, no selection.
    refill_list(std::min(index, static_cast<int>(commands_.size()) - 1));
}

void EventPageEditor::move_selected(int by) {
    const int index = selected(), to = index + by;
    // The test of `index` is needed by itself: with nothing selected and `by` 1, `to` would be -1
    // + 1 = 0, which is on the list.
    if (index < 0 || to < 0 || to >= static_cast<int>(commands_.size())) return;
    std::swap(commands_[static_cast<size_t>(index)], commands_[static_cast<size_t>(to)]);
    refill_list(to);
}

EventPage EventPageEditor::get_page() const {
    EventPage page;
    // An unticked condition is stored as 0, whatever number the disabled field still shows.
    page.condition_switch = condition_.get_active() ? switch_.get_value_as_int() : 0;
    page.graphic = graphic_->get_graphic();
    event_trigger_from_name(trigger_.get_active_id().raw(), page.trigger);
    event_priority_from_name(priority_.get_active_id().raw(), page.priority);
    page.commands = commands_;
    return page;
}
