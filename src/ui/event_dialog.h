#pragma once

#include <gtkmm.h>

#include <memory>
#include <vector>

#include "core/map_event.h"
#include "ui/event_dialog_sources.h"

class EventPageEditor;

// Edits every field of an event: its name and its pages, one tab each (New Page, Copy Page,
// Delete Page; the first page cannot be deleted). It only collects the result; the caller puts
// it into the document on OK.
class EventDialog : public Gtk::Dialog {
  public:
    // `is_new`: titled "New Event" instead of "Event". `parent` may be null.
    EventDialog(Gtk::Window* parent, const MapEvent& event, const EventDialogSources& sources,
                bool is_new);
    ~EventDialog() override;

    // The event as the dialog says: the id and cell it was opened with.
    MapEvent get_event() const;

    // Keeps the dialog within `available` pixels of height: where it would be taller, its
    // pages scroll. Opening does it for the work area of the screen it opens on.
    void fit_height(int available);

    // For tests.
    Gtk::Entry& name_entry() { return name_; }
    Gtk::Notebook& pages() { return notebook_; }
    EventPageEditor& page(int index) { return *editors_[static_cast<size_t>(index)]; }
    int page_count() const { return static_cast<int>(editors_.size()); }
    Gtk::Button& new_page_button() { return new_page_; }
    Gtk::Button& copy_page_button() { return copy_page_; }
    Gtk::Button& delete_page_button() { return delete_page_; }

  private:
    void add_page(const EventPage& page, int position);
    void renumber_tabs();
    void update_buttons();
    void on_delete_page();
    // The pages' scrolled windows, the notebook's pages themselves.
    Gtk::ScrolledWindow& scroller(int index);

    MapEvent event_;
    const EventDialogSources& sources_;
    Gtk::Entry name_;
    Gtk::Notebook notebook_;
    // The notebook's pages, managed by it.
    std::vector<EventPageEditor*> editors_;
    Gtk::Button new_page_{"Ne_w Page", true};
    Gtk::Button copy_page_{"Cop_y Page", true};
    Gtk::Button delete_page_{"De_lete Page", true};
    // Follows the shown page to the Delete Page button, which goes before the pages.
    sigc::connection switch_connection_;
    // The most a page shows of its height before it scrolls; -1: no limit.
    int page_height_limit_ = -1;
};
