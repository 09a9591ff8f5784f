/*
 * Previews one resource file, either as a picture in full and half size or as a sound with play
 * and stop buttons. show_file() is the way in: it resets everything, picks the matching half of
 * the widget and hands over to show_picture() or show_sound(). For sounds the player's change
 * signal then keeps the text and buttons current through update_sound(). path_ and picture_ tell
 * that handler whether a sound is being shown at all.
 */
#include "ui/resource_preview.h"

#include <cmath>

#include "core/picture_header.h"

namespace {

// Rounds to whole seconds before splitting, so the seconds never read 60: 59.6 gives 60 and so
// “1:00”, and 65.2 gives “1:05”.
std::string length_text(double seconds) {
    const long total = std::lround(seconds);
    const long minutes = total / 60, rest = total % 60;
    return std::to_string(minutes) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

}  // namespace

ResourcePreview::ResourcePreview(const std::string& audio_sink)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6), player(audio_sink) {
    info.set_xalign(0);
    info.set_line_wrap(true);
    info.set_max_width_chars(40);
    status.set_xalign(0);
    status.set_line_wrap(true);
    status.set_max_width_chars(40);
    for (Gtk::Label* label : {&full_label, &half_label}) label->set_xalign(0);
    full.set_halign(Gtk::ALIGN_START);
    half.set_halign(Gtk::ALIGN_START);
    pictures.pack_start(full_label, false, false);
    pictures.pack_start(full, false, false);
    pictures.pack_start(half_label, false, false);
    pictures.pack_start(half, false, false);
    pictures_scroll.add(pictures);
    pictures_scroll.set_size_request(320, 260);
    // It takes the keyboard's focus, so that the arrows scroll a large picture.
    pictures_scroll.get_accessible()->set_name("Preview");
    sound_box.pack_start(play_button, false, false);
    sound_box.pack_start(stop_button, false, false);
    pack_start(info, false, false);
    pack_start(pictures_scroll, true, true);
    pack_start(sound_box, false, false);
    pack_start(status, false, false);
    // The path is read at the click, so the button plays whichever file is shown by then.
    play_button.signal_clicked().connect([this] {
        if (!path_.empty()) player.play(path_);
    });
    stop_button.signal_clicked().connect([this] { player.stop(); });
    player.signal_changed().connect(sigc::mem_fun(*this, &ResourcePreview::update_sound));
    // Has to come before the two set_no_show_all() calls: once flagged, a box is skipped together
    // with its children, and the labels, images and buttons inside would stay hidden.
    show_all_children();
    // Which of the two shows is the preview's to say, not a window's show_all().
    pictures_scroll.set_no_show_all(true);
    sound_box.set_no_show_all(true);
    show_file(resource_kinds::Kind::TILESET, "");
}

void ResourcePreview::on_unmap() {
    player.stop();
    Gtk::Box::on_unmap();
}

// The player stops before path_ changes and the labels are cleared afterwards, so nothing
// update_sound() may write about the old file is left standing.
void ResourcePreview::show_file(resource_kinds::Kind kind, const std::string& path) {
    player.stop();
    path_ = path;
    full.clear();
    half.clear();
    info.set_text("");
    status.set_text("");
    const bool picture = resource_kinds::info(kind).media == resource_kinds::Media::PICTURE;
    picture_ = picture;
    pictures_scroll.set_visible(picture);
    sound_box.set_visible(!picture);
    if (path.empty()) {
        sound_box.set_sensitive(false);
        return;
    }
    if (picture)
        show_picture(kind);
    else
        show_sound(kind);
}

// Goes from cheap to costly: the check, then the size limit, then decoding. Each stage that fails
// leaves its reason in the info line and no picture.
void ResourcePreview::show_picture(resource_kinds::Kind kind) {
    const resource_kinds::Verdict verdict = resource_kinds::check_file(kind, path_);
    // A width of 0 means there is no size to show. A file that has a size but does not fit its
    // kind is still drawn, with the reason in brackets after the size.
    if (verdict.width == 0) {
        info.set_text("Not shown: " + verdict.reason + ".");
        return;
    }
    std::string text = std::to_string(verdict.width) + " × " + std::to_string(verdict.height);
    if (!verdict.fits) text += " (" + verdict.reason + ")";
    info.set_text(text);
    // The header alone says how much memory decoding would take.
    const std::string too_large = picture_header::size_problem(
        {static_cast<uint32_t>(verdict.width), static_cast<uint32_t>(verdict.height)},
        "“" + Glib::path_get_basename(path_) + "”");
    if (!too_large.empty()) {
        info.set_text(too_large);
        return;
    }
    try {
        const auto picture = Gdk::Pixbuf::create_from_file(path_);
        full.set(picture);
        // Halving rounds down, so 33 pixels become 16; a side of 1 would become 0, which is no
        // valid size, and is kept at 1.
        half.set(picture->scale_simple(std::max(1, picture->get_width() / 2),
                                       std::max(1, picture->get_height() / 2),
                                       Gdk::INTERP_NEAREST));
    } catch (const Glib::Error& error) {
        info.set_text(text + "; it cannot be shown: " + error.what());
    }
}

void ResourcePreview::show_sound(resource_kinds::Kind kind) {
    const resource_kinds::Verdict verdict = resource_kinds::check_file(kind, path_);
    // Kept in a member because update_sound() builds the info line anew at each change of the
    // player. An unrecognised format leaves the reason in its place.
    format_ = verdict.format ? resource_kinds::format_name(*verdict.format) : verdict.reason;
    sound_box.set_sensitive(true);
    update_sound();
}

// A negative length means it is not known yet, while 0 is shown as “0:00”. An error takes the
// place of the playing status.
void ResourcePreview::update_sound() {
    if (path_.empty() || picture_) return;
    const double length = player.length();
    info.set_text(format_ + " · " +
                  (length >= 0 ? length_text(length) : "length shown when played"));
    play_button.set_sensitive(!player.is_active());
    stop_button.set_sensitive(player.is_active());
    if (!player.error().empty())
        status.set_text(player.error());
    else
        status.set_text(player.is_playing() ? "Playing" : "");
}
