/*
 * Shows and edits a map's panorama: whether it is used, its image with a preview, and looping and
 * autoscroll in each direction. The constructor fills the fields, notes the speeds they show and
 * connects the check boxes last. load_preview runs for the stored name and again for each chosen
 * one, and ends with a picture, an empty image or the note of show_missing. A speed still being
 * typed reaches the map only if commit_typed_values runs before updateModel.
 */
#include "ui/map_properties_dialog_panorama_table.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "core/bounded_file.h"
#include "core/file_limits.h"
#include "core/map.h"
#include "core/picture_header.h"
#include "core/project_layout.h"

namespace {

Glib::RefPtr<Gtk::Adjustment> make_speed_adjustment(int speed) {
    return Gtk::Adjustment::create(speed, -8.0, 8.0, 1.0, 1.0, 0.0);
}

Gtk::Frame& scrolling_frame(const char* title, Gtk::CheckButton& loop, Gtk::CheckButton& autoscroll,
                            Gtk::SpinButton& speed) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    box->pack_start(loop, false, false);
    box->pack_start(autoscroll, false, false);
    box->pack_start(speed, false, false);
    auto* frame = Gtk::make_managed<Gtk::Frame>(title);
    frame->add(*box);
    return *frame;
}

}  // namespace

MapPropertiesDialogPanoramaTable::MapPropertiesDialogPanoramaTable(const Map& map,
                                                                   const std::string& project_path_)
    : Gtk::Table(2, 2, false),
      project_path(project_path_),
      horizontal_speed_spin(make_speed_adjustment(map.get_panorama_horizontal_autoscroll_speed()),
                            1.0, 0),
      vertical_speed_spin(make_speed_adjustment(map.get_panorama_vertical_autoscroll_speed()), 1.0,
                          0),
      panorama_chooser("Choose Image", project_path_) {
    // The fields offer -8 to 8; what they show of a speed outside is not the user's choice.
    filled_horizontal_speed = horizontal_speed_spin.get_value_as_int();
    filled_vertical_speed = vertical_speed_spin.get_value_as_int();
    set_col_spacings(5);
    set_row_spacings(5);
    use_panorama_check.set_active(map.get_panorama_use());
    horizontal_scroll_check.set_active(map.get_panorama_horizontal_loop());
    horizontal_autoscroll_check.set_active(map.get_panorama_horizontal_autoscroll());
    vertical_scroll_check.set_active(map.get_panorama_vertical_loop());
    vertical_autoscroll_check.set_active(map.get_panorama_vertical_autoscroll());
    horizontal_speed_spin.set_numeric(true);
    vertical_speed_spin.set_numeric(true);
    // No label stands beside them; a screen reader says these.
    horizontal_speed_spin.get_accessible()->set_name("Horizontal autoscroll speed");
    vertical_speed_spin.get_accessible()->set_name("Vertical autoscroll speed");

    attach(use_panorama_check, 0, 2, 0, 1, Gtk::FILL, Gtk::FILL);
    attach(build_image_frame(map.get_panorama_filename()), 0, 1, 1, 2);
    attach(build_scrolling_frames(), 1, 2, 1, 2);

    // One handler works out all states afresh, so it does not matter which box was toggled. It is
    // connected after the boxes are filled and then called once by hand for the first state.
    for (Gtk::CheckButton* check :
         {&use_panorama_check, &horizontal_scroll_check, &horizontal_autoscroll_check,
          &vertical_scroll_check, &vertical_autoscroll_check}) {
        check->signal_toggled().connect(
            sigc::mem_fun(*this, &MapPropertiesDialogPanoramaTable::update_sensitivity));
    }
    update_sensitivity();
}

Gtk::Frame& MapPropertiesDialogPanoramaTable::build_image_frame(const std::string& filename) {
    panorama_note.set_line_wrap(true);
    panorama_note.set_max_width_chars(40);
    // The stored picture is loaded directly; the signal is connected only after show_stored, so
    // filling the chooser cannot load it a second time.
    load_preview(filename);
    panorama_image.set_size_request(preview_width, preview_height);
    panorama_chooser.show_stored(filename);
    panorama_chooser.signal_chosen().connect(
        sigc::mem_fun(*this, &MapPropertiesDialogPanoramaTable::load_preview));
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    box->pack_start(panorama_image, true, false);
    box->pack_start(panorama_note, false, false);
    box->pack_start(panorama_chooser, true, false);
    auto* frame = Gtk::make_managed<Gtk::Frame>("Image");
    frame->add(*box);
    return *frame;
}

Gtk::Box& MapPropertiesDialogPanoramaTable::build_scrolling_frames() {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 5);
    box->pack_start(scrolling_frame("Horizontal Scrolling", horizontal_scroll_check,
                                    horizontal_autoscroll_check, horizontal_speed_spin),
                    true, false);
    box->pack_start(scrolling_frame("Vertical Scrolling", vertical_scroll_check,
                                    vertical_autoscroll_check, vertical_speed_spin),
                    true, false);
    return *box;
}

// The picture is read like every other file: a regular file only, within its limit, so that a
// pipe cannot block the dialog nor a huge file fill the memory. A picture larger than the preview
// is scaled down as it is decoded, so that a big panorama neither stretches the dialog beyond the
// screen nor is held in memory at full size.
void MapPropertiesDialogPanoramaTable::load_preview(const std::string& name) {
    // Clears the note of the picture before, so that neither an empty name nor a successful load
    // leaves old text behind.
    panorama_note.set_text("");
    // No panorama chosen is not a broken picture: the frame simply stays empty.
    if (name.empty()) {
        panorama_image.clear();
        return;
    }
    // Only for messages: a file name may hold bytes that are not valid UTF-8, which a label needs.
    // The lookup below uses the name unchanged.
    const Glib::ustring shown = "“" + Glib::filename_display_name(name) + "”";
    const std::optional<std::string> file = project_layout::project_file(project_path, name);
    if (!file) {
        show_missing("The image " + shown + " lies outside the project folder and is not shown.");
        return;
    }
    bounded_file::Result read = bounded_file::read(*file, file_limits::PANORAMA_IMAGE);
    switch (read.problem) {
        case bounded_file::Problem::NONE:
            break;
        case bounded_file::Problem::NOT_REGULAR:
            show_missing("The image " + shown + " is not a regular file and is not shown.");
            return;
        case bounded_file::Problem::TOO_LARGE:
            show_missing("The image " + shown + " is larger than " +
                         bounded_file::size_text(file_limits::PANORAMA_IMAGE) +
                         " and is not shown.");
            return;
        case bounded_file::Problem::CANNOT_OPEN:
        case bounded_file::Problem::READ_FAILED:
            // A missing file gets plain words; another error adds the system's text, so EACCES
            // reads as "could not be opened: Permission denied."
            show_missing("The image " + shown +
                         (read.error_number == ENOENT
                              ? Glib::ustring(" is missing.")
                              : " could not be opened: " +
                                    Glib::ustring(g_strerror(read.error_number)) + "."));
            return;
    }
    // The size is read from the header before anything is decoded: a small file can claim a
    // picture of gigabytes. A format whose header is not read here is stopped by the loader as
    // soon as it knows the size, before it allocates the picture.
    const std::string subject = "The image " + shown.raw();
    // Empty means that no size problem is known. The header check and the loader's callback both
    // write it, and after decoding it decides which note is shown.
    std::string too_large;
    if (const auto header = picture_header::read(read.data))
        too_large = picture_header::size_problem(header->size, subject);
    if (!too_large.empty()) {
        show_missing(too_large);
        return;
    }
    try {
        auto loader = Gdk::PixbufLoader::create();
        // Runs inside write() or close(), before the picture is allocated. The loader is captured
        // by reference, so its own handler holds no RefPtr that would keep it alive.
        loader->signal_size_prepared().connect([&](int width, int height) {
            // A negative size becomes 0 first; cast directly, -1 would turn into 4294967295.
            too_large = picture_header::size_problem({static_cast<uint32_t>(std::max(width, 0)),
                                                      static_cast<uint32_t>(std::max(height, 0))},
                                                     subject);
            if (!too_large.empty()) {
                // A size of 0 makes the loader stop decoding. That can surface as an exception, so
                // too_large is checked again after the catch.
                loader->set_size(0, 0);
                return;
            }
            if (width <= preview_width && height <= preview_height) return;
            // The smaller ratio makes both sides fit: a picture twice as wide and four times as
            // high as the preview gives 0.5 and 0.25, and 0.25 is used for both.
            const double scale =
                std::min(double(preview_width) / width, double(preview_height) / height);
            // The cast cuts off fractions: at a scale of 0.1 a height of 5 would become 0, which
            // would stop the decoding, hence at least 1.
            loader->set_size(std::max(1, int(width * scale)), std::max(1, int(height * scale)));
        });
        loader->write(reinterpret_cast<const guint8*>(read.data.data()), read.data.size());
        // Ends the data and must come before the result is used: a file cut short may be reported
        // only here, as an exception.
        loader->close();
        if (auto picture = loader->get_pixbuf(); picture && too_large.empty()) {
            panorama_image.set(picture);
            return;
        }
    } catch (const Glib::Error&) {
        // An unreadable picture shows as missing, like a missing file.
    }
    if (!too_large.empty()) {
        show_missing(too_large);
        return;
    }
    show_missing("The image " + shown + " could not be read as a picture.");
}

void MapPropertiesDialogPanoramaTable::show_missing(const Glib::ustring& note) {
    panorama_image.set(Gtk::Stock::MISSING_IMAGE, Gtk::ICON_SIZE_DIALOG);
    panorama_note.set_text(note);
}

// A typed number becomes the field's value on Enter, on leaving the field or here. update() also
// limits it to the range, so a typed 20 becomes 8.
void MapPropertiesDialogPanoramaTable::commit_typed_values() {
    horizontal_speed_spin.update();
    vertical_speed_spin.update();
}

// Each level depends on the one above: use, loop, autoscroll, speed. With looping off, a ticked
// autoscroll box is greyed out together with its speed, but keeps its tick.
void MapPropertiesDialogPanoramaTable::update_sensitivity() {
    bool use = use_panorama_check.get_active();
    bool horizontal = use && horizontal_scroll_check.get_active();
    bool vertical = use && vertical_scroll_check.get_active();
    panorama_chooser.set_sensitive(use);
    panorama_image.set_sensitive(use);
    horizontal_scroll_check.set_sensitive(use);
    vertical_scroll_check.set_sensitive(use);
    horizontal_autoscroll_check.set_sensitive(horizontal);
    vertical_autoscroll_check.set_sensitive(vertical);
    horizontal_speed_spin.set_sensitive(horizontal && horizontal_autoscroll_check.get_active());
    vertical_speed_spin.set_sensitive(vertical && vertical_autoscroll_check.get_active());
}

void MapPropertiesDialogPanoramaTable::updateModel(Map& map) const {
    // The check boxes are written as they stand, greyed out or not, so switching the panorama off
    // keeps the loop and autoscroll settings.
    map.set_panorama_use(use_panorama_check.get_active());
    map.set_panorama_horizontal_loop(horizontal_scroll_check.get_active());
    map.set_panorama_vertical_loop(vertical_scroll_check.get_active());
    map.set_panorama_horizontal_autoscroll(horizontal_autoscroll_check.get_active());
    map.set_panorama_vertical_autoscroll(vertical_autoscroll_check.get_active());
    // A stored speed of 12 shows as 8 and is noted as 8: left alone, the map keeps 12; set to 5,
    // it gets 5.
    if (horizontal_speed_spin.get_value_as_int() != filled_horizontal_speed)
        map.set_panorama_horizontal_autoscroll_speed(horizontal_speed_spin.get_value_as_int());
    if (vertical_speed_spin.get_value_as_int() != filled_vertical_speed)
        map.set_panorama_vertical_autoscroll_speed(vertical_speed_spin.get_value_as_int());
    if (panorama_chooser.chosen_name()) map.set_panorama_filename(*panorama_chooser.chosen_name());
}
