#pragma once

#include <gtkmm.h>

#include <optional>
#include <string>

// A file chooser button for a file name a map stores (its panorama image, soundtrack or battle
// background): it starts in the project folder, shows the stored file, and turns the file the
// user picks into the name to store (relative to the project folder when the file lies in it).
class StoredFileChooser : public Gtk::FileChooserButton {
  public:
    // `title` is the chooser dialog's title. `project_path` is the project folder followed by
    // "/" ("": none known, the chooser starts where the toolkit likes).
    StoredFileChooser(const Glib::ustring& title, const std::string& project_path);

    // Shows the file that `name` (as the map stores it) stands for; "" shows none.
    void show_stored(const std::string& name);
    // The name to store for the file the user picked; nullopt while the user picked none.
    const std::optional<std::string>& chosen_name() const { return chosen_; }
    // After the user picked a file, with the name to store.
    sigc::signal<void(const std::string&)>& signal_chosen() { return signal_chosen_; }

  private:
    void on_picked();

    std::string project_path_;
    std::optional<std::string> chosen_;
    sigc::signal<void(const std::string&)> signal_chosen_;
};
