/*
 * Shows how far the writing of a game disk has got, each call of show_progress() replacing the
 * file name and the bar.
 */
#include "ui/game_disk_progress_dialog.h"

GameDiskProgressDialog::GameDiskProgressDialog(Gtk::Window& parent)
    : Gtk::Dialog("Creating Game Disk", parent, true) {
    set_default_size(420, -1);
    auto* box = get_content_area();
    box->set_spacing(6);
    box->set_border_width(12);
    file_label.set_xalign(0);
    file_label.set_ellipsize(Pango::ELLIPSIZE_MIDDLE);
    bar.set_show_text(true);
    box->pack_start(file_label, false, true);
    box->pack_start(bar, false, true);
    add_button("_Cancel", Gtk::RESPONSE_CANCEL);
    show_all_children();
}

void GameDiskProgressDialog::show_progress(const std::string& file, uint64_t done, uint64_t total) {
    file_label.set_text(file);
    // A total of 0 counts as finished, which avoids a division by zero. 50 of 200 bytes give 0.25,
    // shown as 25 %; the cast drops fractions, so 99.9 reads 99 %.
    const double fraction = total == 0 ? 1.0 : static_cast<double>(done) / total;
    bar.set_fraction(fraction);
    bar.set_text(std::to_string(static_cast<int>(fraction * 100)) + " %");
}
