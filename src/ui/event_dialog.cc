#include "ui/event_dialog.h"

#include "ui/event_page_editor.h"

namespace {

// What the window manager's title bar and frame add to a dialog's height, in pixels.
constexpr int WINDOW_FRAME_HEIGHT = 48;

Glib::RefPtr<Gdk::Monitor> monitor_of(Gtk::Window* parent) {
    auto display = Gdk::Display::get_default();
    if (!display) return {};
    if (parent && parent->get_window()) return display->get_monitor_at_window(parent->get_window());
    if (auto primary = display->get_primary_monitor()) return primary;
    return display->get_n_monitors() > 0 ? display->get_monitor(0) : Glib::RefPtr<Gdk::Monitor>();
}

}  // namespace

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
    switch_connection_ = notebook_.signal_switch_page().connect(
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
    if (auto monitor = monitor_of(parent)) {
        Gdk::Rectangle area;
        monitor->get_workarea(area);
        fit_height(area.get_height() - WINDOW_FRAME_HEIGHT);
    }
}

EventDialog::~EventDialog() {
    // The pages leave the notebook after the button is gone.
    switch_connection_.disconnect();
    // Without tabs the accessible of a page being removed no longer asks the notebook for its
    // tab, which the toolkit does (with a critical warning) once the page has left it.
    notebook_.set_show_tabs(false);
}

void EventDialog::add_page(const EventPage& page, int position) {
    auto* editor = Gtk::make_managed<EventPageEditor>(this, page, sources_);
    // As tall as its page where the screen has room, else scrolled; the keys' focus is kept
    // in view.
    auto* scrolled = Gtk::make_managed<Gtk::ScrolledWindow>();
    scrolled->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scrolled->set_propagate_natural_width(true);
    scrolled->set_propagate_natural_height(true);
    scrolled->set_max_content_height(page_height_limit_);
    scrolled->add(*editor);
    if (auto* viewport = dynamic_cast<Gtk::Viewport*>(scrolled->get_child()))
        viewport->set_shadow_type(Gtk::SHADOW_NONE);
    editor->set_focus_vadjustment(scrolled->get_vadjustment());
    scrolled->show_all();
    editors_.insert(editors_.begin() + position, editor);
    notebook_.insert_page(*scrolled, "Page " + std::to_string(position + 1), position);
    renumber_tabs();
    update_buttons();
}

Gtk::ScrolledWindow& EventDialog::scroller(int index) {
    return *static_cast<Gtk::ScrolledWindow*>(notebook_.get_nth_page(index));
}

void EventDialog::renumber_tabs() {
    for (int i = 0; i < page_count(); ++i)
        notebook_.set_tab_label_text(scroller(i), "Page " + std::to_string(i + 1));
}

void EventDialog::fit_height(int available) {
    page_height_limit_ = -1;
    for (int i = 0; i < page_count(); ++i) scroller(i).set_max_content_height(-1);
    int minimum = 0, natural = 0, page_minimum = 0, page_natural = 0;
    get_preferred_height(minimum, natural);
    if (natural <= available || page_count() == 0) return;
    scroller(0).get_preferred_height(page_minimum, page_natural);
    // The rest of the dialog keeps its height; the pages give up the difference.
    page_height_limit_ = std::max(120, page_natural - (natural - available));
    for (int i = 0; i < page_count(); ++i) scroller(i).set_max_content_height(page_height_limit_);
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
