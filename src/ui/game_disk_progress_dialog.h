#pragma once

#include <gtkmm.h>

#include <cstdint>
#include <string>

// The progress of writing a game disk: the file being packed, a bar of the bytes written, and
// Cancel. Whoever writes the disk moves it forward and answers RESPONSE_OK when done.
class GameDiskProgressDialog : public Gtk::Dialog {
  public:
    explicit GameDiskProgressDialog(Gtk::Window& parent);

    // `file`: the file being packed, as named in the archive.
    void show_progress(const std::string& file, uint64_t done, uint64_t total);
    Glib::ustring get_file_text() const { return file_label.get_text(); }
    double get_fraction() const { return bar.get_fraction(); }

  private:
    Gtk::Label file_label;
    Gtk::ProgressBar bar;
};
