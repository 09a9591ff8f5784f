#include "ui/event_dialog.h"

#include "ui/event_page_editor.h"

EventDialog::EventDialog(Gtk::Window* parent, const MapEvent& event,
                         const EventDialogSources& sources, bool is_new)
    : event_(event), sources_(sources) {
    set_title(is_new ? "New Event" : "Event");
    if (parent) set_transient_for(*parent);
    set_modal(true);
    add_button("_Cancel", Gtk::RESPONSE_CANCEL);
    add_button("_OK", Gtk::RESPONSE_OK);
    set_default_response(Gtk::RESPONSE_OK);

    name_.set_text(event.name);
    name_.set_activates_default(true);
    name_.get_accessible()->set_name("Name");
    auto* name_label = Gtk::make_managed<Gtk::Label>("Na_me:", true);
    name_label->set_mnemonic_widget(name_);
    auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    top->pack_start(*name_label, false, false);
    top->pack_start(name_, true, true);
    top->pack_start(*Gtk::make_managed<Gtk::Label>("Event " + std::to_string(event.id) + " at (" +
                                                   std::to_string(event.x) + ", " +
                                                   std::to_string(event.y) + ")"),
                    false, false);
    auto* page_buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    for (Gtk::Button* button : {&new_page_, &copy_page_, &delete_page_})
        page_buttons->pack_start(*button, false, false);
    new_page_.signal_clicked().connect([this] {
        add_page(EventPage{}, page_count());
        notebook_.set_current_page(page_count() - 1);
    });
    copy_page_.signal_clicked().connect([this] {
        const int shown = notebook_.get_current_page();
        add_page(page(shown).get_page(), shown + 1);
        notebook_.set_current_page(shown + 1);
    });
    delete_page_.signal_clicked().connect(sigc::mem_fun(*this, &EventDialog::on_delete_page));
    // Emitted before the switch: the page number says where it goes.
    notebook_.signal_switch_page().connect(
        [this](Gtk::Widget*, guint number) { delete_page_.set_sensitive(number > 0); });
    notebook_.get_accessible()->set_name("Pages");
    // Many pages scroll their tabs rather than widen the dialog past the screen.
    notebook_.set_scrollable(true);

    auto* box = get_content_area();
    box->set_spacing(6);
    box->set_border_width(6);
    box->pack_start(*top, false, false);
    box->pack_start(*page_buttons, false, false);
    box->pack_start(notebook_, true, true);
    for (const EventPage& page : event.pages) add_page(page, page_count());
    notebook_.set_current_page(0);
    update_buttons();
    show_all_children();
}

EventDialog::~EventDialog() {
    // Without tabs the accessible of a page being removed no longer asks the notebook for its
    // tab, which the toolkit does (with a critical warning) once the page has left it.
    notebook_.set_show_tabs(false);
}

void EventDialog::add_page(const EventPage& page, int position) {
    auto* editor = Gtk::make_managed<EventPageEditor>(this, page, sources_);
    editor->show_all();
    editors_.insert(editors_.begin() + position, editor);
    notebook_.insert_page(*editor, "Page " + std::to_string(position + 1), position);
    renumber_tabs();
    update_buttons();
}

void EventDialog::renumber_tabs() {
    for (int i = 0; i < page_count(); ++i)
        notebook_.set_tab_label_text(page(i), "Page " + std::to_string(i + 1));
}

void EventDialog::update_buttons() { delete_page_.set_sensitive(notebook_.get_current_page() > 0); }

void EventDialog::on_delete_page() {
    const int shown = notebook_.get_current_page();
    if (shown <= 0) return;
    editors_.erase(editors_.begin() + shown);
    notebook_.set_show_tabs(false);  // see ~EventDialog()
    notebook_.remove_page(shown);
    notebook_.set_show_tabs(true);
    renumber_tabs();
    notebook_.set_current_page(std::min(shown, page_count() - 1));
    update_buttons();
}

MapEvent EventDialog::get_event() const {
    MapEvent event = event_;
    event.name = name_.get_text().raw();
    event.pages.clear();
    for (const EventPageEditor* editor : editors_) event.pages.push_back(editor->get_page());
    return event;
}
