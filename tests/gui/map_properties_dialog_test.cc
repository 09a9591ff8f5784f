/*
 * Drives the map properties dialog through its widgets and compares what the Map holds afterwards.
 * The usual path is to build a Map, open a MapPropertiesDialog on it, find the widgets with
 * Fields, change some, press a response button, call updateModel() and read the Map. Edits stay in
 * the widgets until updateModel(), so the tests that look at the size change do so before that
 * call. Tests that need real files use a fixture with a temporary project folder, and there pick()
 * and pump_until() wait for GTK's file choosers, which load in the background. The other tests
 * open the dialog without a project path.
 */
#include "ui/map_properties_dialog.h"

#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/map.h"
#include "dialog_test_util.h"
#include "temp_dir.h"
#include "ui/resource_preview.h"

namespace {

using namespace dialog_test;
using OptionTable = MapPropertiesDialogOptionTable;

// The order matters: the tests compare row numbers with positions here, so "town.png" is row 1.
// "gone.png" must stay out of the list, since one test uses it as a tileset the dialog does not
// offer.
const std::vector<std::string> tilesets = {"basis.png", "town.png", "cave.png"};

// Every widget of the dialog that carries a map setting, found as a user would find it.
struct Fields {
    // Plain pointers to widgets the dialog owns: they stay valid after a temporary Fields is gone,
    // but not after the dialog is.
    Gtk::Entry* name;
    Gtk::ComboBoxText* tileset;
    Gtk::SpinButton* width;
    Gtk::SpinButton* height;
    Gtk::ComboBoxText* teleport;
    Gtk::ComboBoxText* escape;
    Gtk::ComboBoxText* save;
    Gtk::ComboBoxText* wrapping;
    Gtk::ComboBoxText* bgm;
    Gtk::ComboBoxText* backdrop;
    Gtk::FileChooserButton* bgm_chooser;
    Gtk::FileChooserButton* backdrop_chooser;
    Gtk::CheckButton* use_panorama;
    Gtk::Image* panorama_image;
    Gtk::FileChooserButton* panorama_chooser;
    Gtk::CheckButton* horizontal_loop;
    Gtk::CheckButton* horizontal_autoscroll;
    Gtk::SpinButton* horizontal_speed;
    Gtk::CheckButton* vertical_loop;
    Gtk::CheckButton* vertical_autoscroll;
    Gtk::SpinButton* vertical_speed;

    // Finds widgets by frame title, label or button text, so rewording the dialog means changing
    // the strings here. The frames are dereferenced without a check: a title that no longer
    // matches ends in a crash, not in a failed expectation.
    explicit Fields(MapPropertiesDialog& dialog) {
        Gtk::Widget& root = *dialog.get_content_area();
        // The entry and the tileset box have no label beside them; they are the direct child of a
        // titled frame. If the dialog wraps them in another container, the cast gives null.
        name = dynamic_cast<Gtk::Entry*>(frame_titled(root, "Name")->get_child());
        tileset = dynamic_cast<Gtk::ComboBoxText*>(frame_titled(root, "Tileset")->get_child());
        width = labelled<Gtk::SpinButton>(root, "Width:");
        height = labelled<Gtk::SpinButton>(root, "Height:");
        teleport = labelled<Gtk::ComboBoxText>(root, "Teleport:");
        escape = labelled<Gtk::ComboBoxText>(root, "Escape:");
        save = labelled<Gtk::ComboBoxText>(root, "Save:");
        wrapping = labelled<Gtk::ComboBoxText>(root, "Wrapping:");
        bgm = labelled<Gtk::ComboBoxText>(root, "Background Music:");
        backdrop = labelled<Gtk::ComboBoxText>(root, "Battle Background:");
        // The Options frame holds two file choosers without labels of their own. They are told
        // apart by the dialog title of the music chooser, so their order in the frame is free.
        auto choosers = all_of<Gtk::FileChooserButton>(*frame_titled(root, "Options"));
        bgm_chooser =
            choosers.at(0)->get_title() == "Choose Soundtrack" ? choosers[0] : choosers[1];
        // Whichever of the two was not taken as the music chooser.
        backdrop_chooser = choosers[0] == bgm_chooser ? choosers[1] : choosers[0];
        use_panorama = button_labelled<Gtk::CheckButton>(root, "Use Panorama Background");
        Gtk::Frame& image_frame = *frame_titled(root, "Image");
        panorama_image = all_of<Gtk::Image>(image_frame).at(0);
        panorama_chooser = all_of<Gtk::FileChooserButton>(image_frame).at(0);
        // Both scrolling frames have a check labelled "Autoscroll", so the search has to start
        // from the frame; from the root it could not tell the two apart.
        Gtk::Frame& horizontal = *frame_titled(root, "Horizontal Scrolling");
        horizontal_loop = button_labelled<Gtk::CheckButton>(horizontal, "Use Horizontal Scroll");
        horizontal_autoscroll = button_labelled<Gtk::CheckButton>(horizontal, "Autoscroll");
        horizontal_speed = all_of<Gtk::SpinButton>(horizontal).at(0);
        Gtk::Frame& vertical = *frame_titled(root, "Vertical Scrolling");
        vertical_loop = button_labelled<Gtk::CheckButton>(vertical, "Use Vertical Scroll");
        vertical_autoscroll = button_labelled<Gtk::CheckButton>(vertical, "Autoscroll");
        vertical_speed = all_of<Gtk::SpinButton>(vertical).at(0);
    }
};

// Clicks the real button instead of emitting a response, so the button's own wiring is part of
// what is tested.
void press(MapPropertiesDialog& dialog, int response) { button_for(dialog, response)->clicked(); }

// A map with a setting other than the default in every field the dialog shows.
Map configured_map() {
    // The tests rely on these exact values. Where two fields are alike, as with the horizontal and
    // vertical speed or autoscroll, the values differ, so that a dialog which swapped them would
    // be noticed.
    Map map("Harbour");
    map.set_size(30, 25);
    map.set_tileset("town.png");
    map.set_scroll_type(2);
    map.set_panorama_use(true);
    map.set_panorama_horizontal_loop(true);
    map.set_panorama_horizontal_autoscroll(true);
    map.set_panorama_horizontal_autoscroll_speed(-3);
    map.set_panorama_vertical_loop(true);
    map.set_panorama_vertical_autoscroll(false);
    map.set_panorama_vertical_autoscroll_speed(5);
    map.set_bgm_type(1);
    map.set_backdrop_type(2);
    // Type 2 covers two entries, and the allow flag chooses between them: with false this shows as
    // "forbid", while the save setting below, type 2 with true, shows as "allow".
    map.set_teleport_type(2);
    map.set_teleport_allow(false);
    map.set_escape_type(1);
    map.set_save_type(2);
    map.set_save_allow(true);
    return map;
}

// Only reads: it opens the dialog on the configured map and expects each field to show the stored
// value, without an edit or a write-back.
TEST(MapPropertiesDialogTest, BuildsPagesAndShowsEverySettingOfTheMap) {
    Map map = configured_map();
    MapPropertiesDialog dialog(nullptr, map, tilesets);
    EXPECT_EQ(dialog.get_title(), "Map Properties");
    auto* notebook = all_of<Gtk::Notebook>(*dialog.get_content_area()).at(0);
    ASSERT_EQ(notebook->get_n_pages(), 3);
    EXPECT_EQ(notebook->get_tab_label_text(*notebook->get_nth_page(1)), "Enemy Settings");
    // The Dungeon Generator page keeps its notice, with the generator's button below it.
    EXPECT_EQ(label_texts(*notebook->get_nth_page(2)),
              (std::vector<Glib::ustring>{"This feature is not yet supported by the Editor.",
                                          "Generate Dungeon…"}));

    Fields f(dialog);
    EXPECT_EQ(f.name->get_text(), "Harbour");
    EXPECT_EQ(f.name->get_accessible()->get_name(), "Name");
    EXPECT_EQ(f.tileset->get_active_id(), "town.png");
    // Rows count from 0, so the second name in the list is row 1.
    EXPECT_EQ(f.tileset->get_active_row_number(), 1);
    EXPECT_EQ(f.width->get_value_as_int(), 30);
    EXPECT_EQ(f.height->get_value_as_int(), 25);
    EXPECT_EQ(f.teleport->get_active_id(), "forbid");
    EXPECT_EQ(f.escape->get_active_id(), "event");
    EXPECT_EQ(f.save->get_active_id(), "allow");
    EXPECT_EQ(f.wrapping->get_active_text(), "Horizontal");
    EXPECT_EQ(f.bgm->get_active_text(), "entrust to event");
    EXPECT_EQ(f.backdrop->get_active_id(), "specify");
    EXPECT_TRUE(f.use_panorama->get_active());
    EXPECT_TRUE(f.horizontal_loop->get_active());
    EXPECT_TRUE(f.horizontal_autoscroll->get_active());
    EXPECT_EQ(f.horizontal_speed->get_value_as_int(), -3);
    EXPECT_TRUE(f.vertical_loop->get_active());
    EXPECT_FALSE(f.vertical_autoscroll->get_active());
    EXPECT_EQ(f.vertical_speed->get_value_as_int(), 5);
    // Filling the size fields from the map must not itself count as a resize.
    EXPECT_EQ(dialog.getSizeChange().any(), false);
}

// Collects the tooltips by label text, so the order of the options in the frame does not matter.
TEST(MapPropertiesDialogTest, OptionLabelsCarryTheirTooltips) {
    Map map("Tips");
    MapPropertiesDialog dialog(nullptr, map, tilesets);
    std::map<Glib::ustring, Glib::ustring> tips;
    for (Gtk::Label* label :
         all_of<Gtk::Label>(*frame_titled(*dialog.get_content_area(), "Options")))
        tips[label->get_text()] = label->get_tooltip_markup();
    EXPECT_EQ(tips["Teleport:"], "allow or forbid the ability to teleport out of the map");
    EXPECT_EQ(tips["Escape:"], "allow or forbid the ability to escape out of fights");
    EXPECT_EQ(tips["Save:"], "allow or forbid saving in the map");
    EXPECT_EQ(tips["Wrapping:"],
              "appear on the other side of the map, when walking across the map borders");
    EXPECT_EQ(tips["Background Music:"], "");
    EXPECT_EQ(tips["Battle Background:"], "");
}

// A travel option is stored as a type and an allow flag but shown as one row. Types other than 2
// use their own number as the row and ignore the flag; type 2 gives row 2 when allowed and row 3
// when forbidden.
TEST(MapPropertiesDialogTest, OptionMappingBothWays) {
    struct Case {
        int type;
        bool allow;
        int index;
    };
    // Row 3 is reached from both (2, false) and (3, true), so the mapping cannot be undone for
    // every input. Values without an entry, such as 7 and -1, pass through unchanged.
    for (Case c : {Case{0, false, 0},
                   {0, true, 0},
                   {1, false, 1},
                   {1, true, 1},
                   {2, true, 2},
                   {2, false, 3},
                   {3, true, 3},
                   {7, false, 7},
                   {-1, true, -1}})
        EXPECT_EQ(OptionTable::model_to_combobox(c.type, c.allow), c.index) << c.type << c.allow;

    using Travel = OptionTable::TravelOption;
    // Going back, rows 0 and 1 give allow true whatever was stored before: (0, false) becomes row
    // 0 and returns as (0, true). The dialog therefore must not write back a field nobody touched.
    // Row 3 returns as (2, false), not as type 3.
    EXPECT_EQ(OptionTable::combobox_to_model(0), (Travel{0, true}));
    EXPECT_EQ(OptionTable::combobox_to_model(1), (Travel{1, true}));
    EXPECT_EQ(OptionTable::combobox_to_model(2), (Travel{2, true}));
    EXPECT_EQ(OptionTable::combobox_to_model(3), (Travel{2, false}));
    EXPECT_EQ(OptionTable::combobox_to_model(-1), (Travel{-1, true}));
}

// The rule is a chain: the panorama check enables the loop checks, a loop check enables its
// autoscroll, and autoscroll enables its speed. A link that is off disables what comes after it,
// even where those checks are still ticked.
TEST(MapPropertiesDialogTest, PanoramaSensitivityFollowsTheChecks) {
    Map map("Sky");
    MapPropertiesDialog dialog(nullptr, map, tilesets);
    Fields f(dialog);
    struct Case {
        bool use, h, ha, v, va;
    };
    // One dialog serves all the rows, so state carries over from one to the next; that works
    // because each row sets all five checks. The first row has everything ticked except the
    // panorama itself, and nothing may be sensitive.
    for (Case c : {Case{false, true, true, true, true},
                   {true, false, true, false, true},
                   {true, true, false, true, false},
                   {true, true, true, false, false},
                   {true, false, false, true, true}}) {
        // Set dependants first so that each toggle runs the rule on a mixed state.
        f.horizontal_autoscroll->set_active(c.ha);
        f.vertical_autoscroll->set_active(c.va);
        f.horizontal_loop->set_active(c.h);
        f.vertical_loop->set_active(c.v);
        f.use_panorama->set_active(c.use);
        SCOPED_TRACE(testing::Message() << c.use << c.h << c.ha << c.v << c.va);
        EXPECT_EQ(f.panorama_image->get_sensitive(), c.use);
        EXPECT_EQ(f.panorama_chooser->get_sensitive(), c.use);
        EXPECT_EQ(f.horizontal_loop->get_sensitive(), c.use);
        EXPECT_EQ(f.vertical_loop->get_sensitive(), c.use);
        // In the second row autoscroll is ticked but its loop is not, so 1 && 0 leaves both the
        // autoscroll check and the speed insensitive.
        EXPECT_EQ(f.horizontal_autoscroll->get_sensitive(), c.use && c.h);
        EXPECT_EQ(f.vertical_autoscroll->get_sensitive(), c.use && c.v);
        EXPECT_EQ(f.horizontal_speed->get_sensitive(), c.use && c.h && c.ha);
        EXPECT_EQ(f.vertical_speed->get_sensitive(), c.use && c.v && c.va);
    }
}

// No check is toggled here, so the toggle handlers cannot have set the state: the dialog has to
// apply the rule itself when it is built.
TEST(MapPropertiesDialogTest, PanoramaSensitivityHoldsFromTheStart) {
    Map map("Plain");  // no panorama
    MapPropertiesDialog dialog(nullptr, map, tilesets);
    Fields f(dialog);
    EXPECT_FALSE(f.panorama_chooser->get_sensitive());
    EXPECT_FALSE(f.horizontal_loop->get_sensitive());
    EXPECT_FALSE(f.vertical_speed->get_sensitive());
}

// What the Image frame says below the preview ("" when it says nothing): its first label, the
// chooser's own labels coming after it.
std::string preview_note(MapPropertiesDialog& dialog) {
    // The note's label must exist even while it is empty. Without it, index 0 would be one of the
    // chooser's labels and an expected "" would not match.
    return label_texts(*frame_titled(*dialog.get_content_area(), "Image")).at(0);
}

// The user picks `file` in `chooser`'s dialog.
void pick(Gtk::FileChooserButton& chooser, const std::string& file) {
    // Selecting a file in a GTK 3 chooser takes effect later, from the main loop, so the events
    // are pumped until the chooser reports the new name.
    chooser.select_filename(file);
    pump_until([&] { return chooser.get_filename() == file; });
    // GTK emits "file-set" for a choice made by the user, not for one made by code, so it is sent
    // by hand. It comes after the wait because a handler that asks for the filename earlier could
    // still get the old one.
    g_signal_emit_by_name(chooser.gobj(), "file-set");
}

// A new image surface is fully transparent, which is enough: the tests look at the size of a
// picture, not at its colours.
void write_picture(const std::string& path, int width, int height) {
    Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height)->write_to_png(path);
}

// Gives each test a fresh project folder.
class MapPropertiesFilesTest : public testing::Test {
  protected:
    // Must be declared before project_path, which is built from it: members are initialised in the
    // order of their declaration.
    TempDir project{"orv-panorama-XXXXXX"};
    std::string project_path = project.path() + "/";
};

// The picture is looked up in the project folder and read like every other file: a name that
// would leave the folder, a pipe, a giant or an endless file is not read, and the dialog says so.
TEST_F(MapPropertiesFilesTest, PanoramaPreviewShowsOnlyAPictureOfTheProject) {
    // Each file prepared here stands for one reason to show or refuse a picture; the table below
    // pairs it with the expected kind of image and the exact note.
    project.make_dir("pictures");
    write_picture(project.file("pictures/sky.png"), 40, 30);
    write_picture(project.file("wide.png"), 1600, 300);
    project.write("words.png", "not a picture");
    // Opening a pipe for reading blocks until someone writes to it, and here no one does. A dialog
    // that opened the file before checking its kind could hang the test.
    ASSERT_EQ(mkfifo(project.file("pipe.png").c_str(), 0644), 0);
    project.write("huge.png", "");
    // Sets the length to 3 GiB without writing data, so the file takes almost no disk space. The
    // shift is done in off_t because 3 << 30 does not fit in a 32-bit int.
    ASSERT_EQ(truncate(project.file("huge.png").c_str(), off_t{3} << 30), 0);
    // Files under /proc report a size of 0 however much can be read from them, so a check of the
    // reported size lets this one pass. The limit has to hold during the read as well.
    ASSERT_EQ(symlink("/proc/self/pagemap", project.file("endless.png").c_str()), 0);
    // Small files claiming 30000 x 30000 pixels: a PNG whose header is read before decoding, and
    // a format whose size the loader finds.
    std::string giant = Glib::file_get_contents(project.file("wide.png")).substr(0, 33);
    // The 33 bytes kept are the PNG signature (8) and the whole header chunk (25). Width and
    // height are the 8 bytes from offset 16, four each with the high byte first, and 0x7530 is
    // 30000. The length 8 must be given to the string, which would otherwise end at the first zero
    // byte.
    giant.replace(16, 8, std::string("\0\0\x75\x30\0\0\x75\x30", 8));
    project.write("giant.png", giant + std::string(4096, '\0'));
    // The header promises 30000 × 30000 pixels of 3 bytes, about 2.7 GB, while only 4096 bytes
    // follow. The size must be refused as soon as the loader knows it, before memory is taken for
    // the pixels.
    project.write("giant.pnm", "P6\n30000 30000\n255\n" + std::string(4096, '\0'));
    TempDir outside;
    // A sound picture of the same size as sky.png, so its place outside the project is the one
    // reason left to refuse it.
    write_picture(outside.file("out.png"), 40, 30);
    struct Case {
        std::string name;
        Gtk::ImageType type;
        std::string note;
    };
    // An empty name means no picture is set, which is neither an error nor worth a note. In the
    // last row the path climbs out of the project folder to a file this test does not create, yet
    // the note says "outside" and not "missing": the place is checked before the file is looked
    // for.
    for (const Case& c : {
             Case{"", Gtk::IMAGE_EMPTY, ""},
             Case{"pictures/sky.png", Gtk::IMAGE_PIXBUF, ""},
             Case{"wide.png", Gtk::IMAGE_PIXBUF, ""},
             Case{"gone.png", Gtk::IMAGE_STOCK, "The image “gone.png” is missing."},
             Case{"words.png", Gtk::IMAGE_STOCK,
                  "The image “words.png” could not be read as a picture."},
             Case{"pipe.png", Gtk::IMAGE_STOCK,
                  "The image “pipe.png” is not a regular file and is not shown."},
             Case{"pictures", Gtk::IMAGE_STOCK,
                  "The image “pictures” is not a regular file and is not shown."},
             Case{"huge.png", Gtk::IMAGE_STOCK,
                  "The image “huge.png” is larger than 64 MiB and is not shown."},
             Case{"endless.png", Gtk::IMAGE_STOCK,
                  "The image “endless.png” is larger than 64 MiB and is not shown."},
             Case{"giant.png", Gtk::IMAGE_STOCK,
                  "The image “giant.png” is 30000 × 30000 pixels; pictures of at most 16384 "
                  "pixels a side and 64 million pixels are opened."},
             Case{"giant.pnm", Gtk::IMAGE_STOCK,
                  "The image “giant.pnm” is 30000 × 30000 pixels; pictures of at most 16384 "
                  "pixels a side and 64 million pixels are opened."},
             Case{outside.file("out.png"), Gtk::IMAGE_STOCK,
                  "The image “" + outside.file("out.png") +
                      "” lies outside the project folder and is not shown."},
             Case{"pictures/../../out.png", Gtk::IMAGE_STOCK,
                  "The image “pictures/../../out.png” lies outside the project folder and is not "
                  "shown."},
         }) {
        SCOPED_TRACE(c.name);
        Map map("Sky");
        map.set_panorama_use(true);
        map.set_panorama_filename(c.name);
        MapPropertiesDialog dialog(nullptr, map, tilesets, project_path);
        // The Fields object is gone after this statement, but the image belongs to the dialog and
        // stays valid.
        Gtk::Image& image = *Fields(dialog).panorama_image;
        EXPECT_EQ(image.get_storage_type(), c.type);
        EXPECT_EQ(preview_note(dialog), c.note);
        // wide.png, 1600 × 300, is the row that needs scaling down; sky.png is there as an
        // ordinary small picture in a subfolder.
        if (c.type == Gtk::IMAGE_PIXBUF) {
            EXPECT_LE(image.get_pixbuf()->get_width(),
                      MapPropertiesDialogPanoramaTable::preview_width);
            EXPECT_LE(image.get_pixbuf()->get_height(),
                      MapPropertiesDialogPanoramaTable::preview_height);
        }
    }
}

// The three choosers start in the project folder and show the stored file; what the user picks
// is stored (relative to the project folder when it lies inside), and the preview shows it.
TEST_F(MapPropertiesFilesTest, ChoosersShowTheStoredFileAndStoreTheChosenOne) {
    project.make_dir("music");
    project.write("music/theme.ogg", "music");
    project.write("music/battle.ogg", "music");
    project.write("arena.png", "picture");
    write_picture(project.file("sky.png"), 40, 30);
    write_picture(project.file("night.png"), 50, 20);
    TempDir outside;
    project.write("field.png", "picture");
    outside.write("far.png", "picture");

    Map map("Chosen");
    // Type 2 is "specify", the choice that makes the music and backdrop choosers usable.
    map.set_bgm_type(2);
    map.set_bgm_filename("music/theme.ogg");
    // The backdrop is set to "specify" but has no file yet, so its chooser has nothing to show and
    // must open in the project folder.
    map.set_backdrop_type(2);
    map.set_panorama_use(true);
    map.set_panorama_filename("sky.png");
    MapPropertiesDialog dialog(nullptr, map, tilesets, project_path);
    Fields f(dialog);
    // The chooser takes up the stored file from the main loop, so the name is not there right
    // after the dialog is built.
    EXPECT_TRUE(pump_until([&] {
        return f.bgm_chooser->get_filename() == project.file("music/theme.ogg");
    })) << f.bgm_chooser->get_filename();
    EXPECT_EQ(f.backdrop_chooser->get_current_folder(), project.path());
    EXPECT_EQ(f.panorama_chooser->get_filename(), project.file("sky.png"));
    EXPECT_EQ(f.panorama_image->get_pixbuf()->get_width(), 40);

    pick(*f.bgm_chooser, project.file("music/battle.ogg"));
    pick(*f.backdrop_chooser, outside.file("far.png"));
    pick(*f.panorama_chooser, project.file("night.png"));
    // An assertion, not an expectation: without a pixbuf the next line would dereference null.
    ASSERT_EQ(f.panorama_image->get_storage_type(), Gtk::IMAGE_PIXBUF);
    // The widths 40 and 50 tell the two pictures apart, so this shows that the preview followed
    // the choice before OK was pressed.
    EXPECT_EQ(f.panorama_image->get_pixbuf()->get_width(), 50);
    EXPECT_EQ(map.get_bgm_filename(), "music/theme.ogg");  // nothing before the write-back

    press(dialog, Gtk::RESPONSE_OK);
    dialog.updateModel();
    EXPECT_EQ(map.get_bgm_filename(), "music/battle.ogg");
    // A file outside the project keeps its full path, while the two picked inside it are stored
    // relative to the folder, such as "music/battle.ogg".
    EXPECT_EQ(map.get_backdrop_filename(), outside.file("far.png"));
    EXPECT_EQ(map.get_panorama_filename(), "night.png");
}

// The file a chooser shows can be read: the dialog leaves its button room for a short name.
TEST_F(MapPropertiesFilesTest, ChoosersShowTheStoredFilesNameWhole) {
    project.make_dir("music");
    project.write("music/greenvale.mid", "music");
    project.write("arena.png", "picture");
    Map map("Chosen");
    map.set_bgm_type(2);
    map.set_bgm_filename("music/greenvale.mid");
    map.set_backdrop_type(2);
    map.set_backdrop_filename("arena.png");
    MapPropertiesDialog dialog(nullptr, map, tilesets, project_path);
    Fields f(dialog);
    // Whether a label is cut short depends on the width it is given, so the dialog has to be shown
    // and laid out first.
    dialog.show();
    for (auto [chooser, name] :
         {std::pair{f.bgm_chooser, "greenvale.mid"}, std::pair{f.backdrop_chooser, "arena.png"}}) {
        Gtk::Label* shown = nullptr;
        // The button's label changes to the file's name some time after the file is set, so the
        // search is repeated until a label with that text turns up.
        EXPECT_TRUE(pump_until([&] {
            for (Gtk::Label* label : all_of<Gtk::Label>(*chooser))
                if (label->get_text() == name) shown = label;
            return shown != nullptr;
        })) << name;
        // Lets the layout settle with the new text before the label is measured.
        pump_events();
        ASSERT_TRUE(shown);
        EXPECT_FALSE(shown->get_layout()->is_ellipsized()) << name;
    }
}

// A value the fields cannot show (a speed outside -8 … 8, a name longer than an entry holds,
// a travel option the mapping would rewrite) stays exactly as stored while its field is not
// touched; a touched field writes what it shows.
TEST(MapPropertiesDialogTest, UntouchedFieldsKeepTheirStoredValuesExactly) {
    Map map = configured_map();
    // With 70000 letters the name is past the 65535 characters a GTK entry can hold, so the entry
    // shows a shortened one. The two bytes added at the end are one UTF-8 character.
    std::string long_name(70000, 'n');
    long_name += "\xc3\xa9";
    map.set_name(long_name);
    map.set_panorama_horizontal_autoscroll_speed(100);
    map.set_panorama_vertical_autoscroll_speed(-2147483647);
    // Type 0 with allow false shows as row 0, and row 0 maps back to (0, true). Writing the
    // untouched field would therefore flip the flag.
    map.set_teleport_type(0);
    map.set_teleport_allow(false);
    map.set_bgm_filename("music/theme.ogg");
    map.set_panorama_filename("../sky.png");
    // A full copy, so the comparisons below cover all the settings and not just those the dialog
    // shows.
    const Map stored = map;
    {
        MapPropertiesDialog dialog(nullptr, map, tilesets);
        press(dialog, Gtk::RESPONSE_OK);
        dialog.updateModel();
        EXPECT_EQ(map, stored);
    }
    // A second dialog on the same map, now with two edits. The speed field could not show the
    // stored 100, and after the edit its new value 4 is what must be written.
    MapPropertiesDialog dialog(nullptr, map, tilesets);
    Fields f(dialog);
    f.horizontal_speed->set_value(4);
    f.wrapping->set_active_id("both");
    press(dialog, Gtk::RESPONSE_OK);
    dialog.updateModel();
    EXPECT_EQ(map.get_panorama_horizontal_autoscroll_speed(), 4);
    EXPECT_EQ(map.get_scroll_type(), 3);
    // Built from the stored copy plus the two edits, so a change to any other setting makes the
    // comparison fail.
    Map expected = stored;
    expected.set_panorama_horizontal_autoscroll_speed(4);
    expected.set_scroll_type(3);
    EXPECT_EQ(map, expected);
}

// Each chooser follows its own box: the music box is moved to "specify" and back to "event" while
// the backdrop goes the other way, and neither may affect the other.
TEST(MapPropertiesDialogTest, ChoosersAreSensitiveOnlyForSpecify) {
    Map map("Music");
    MapPropertiesDialog dialog(nullptr, map, tilesets);
    Fields f(dialog);
    EXPECT_FALSE(f.bgm_chooser->get_sensitive());
    EXPECT_FALSE(f.backdrop_chooser->get_sensitive());
    f.bgm->set_active_id("specify");
    EXPECT_TRUE(f.bgm_chooser->get_sensitive());
    EXPECT_FALSE(f.backdrop_chooser->get_sensitive());
    f.backdrop->set_active_id("specify");
    f.bgm->set_active_id("event");
    EXPECT_FALSE(f.bgm_chooser->get_sensitive());
    EXPECT_TRUE(f.backdrop_chooser->get_sensitive());
}

// Changes every field except the file choosers, which keep their stored names, and checks the
// result setting by setting.
TEST(MapPropertiesDialogTest, OkWritesEveryEditedSettingBack) {
    Map map("Field");
    map.set_panorama_filename("sky.png");
    MapPropertiesDialog dialog(nullptr, map, tilesets);
    Fields f(dialog);
    f.name->set_text("Renamed Field");
    f.tileset->set_active_id("cave.png");
    f.width->set_value(25);
    f.height->set_value(10);
    f.teleport->set_active_id("forbid");
    f.escape->set_active_id("allow");
    f.save->set_active_id("event");
    f.wrapping->set_active_id("both");
    f.bgm->set_active_id("specify");
    f.backdrop->set_active_id("terrain");
    f.use_panorama->set_active(true);
    f.horizontal_loop->set_active(true);
    f.horizontal_autoscroll->set_active(true);
    f.horizontal_speed->set_value(-8);
    f.vertical_loop->set_active(true);
    f.vertical_autoscroll->set_active(true);
    f.vertical_speed->set_value(7);
    EXPECT_EQ(map.get_name(), "Field");  // nothing reaches the map before the write-back

    press(dialog, Gtk::RESPONSE_OK);
    ASSERT_TRUE(dialog.confirmed());
    // The change is the new size minus the old one. A new map is 20 × 15, so 25 × 10 gives +5 and
    // -5. It is read while the map still has its old size.
    MapPropertiesDialog::SizeChange change = dialog.getSizeChange();
    EXPECT_EQ(change.width, 5);
    EXPECT_EQ(change.height, -5);
    dialog.updateModel();

    EXPECT_EQ(map.get_name(), "Renamed Field");
    EXPECT_EQ(map.get_tileset(), "cave.png");
    EXPECT_EQ(map.get_width(), 25);
    EXPECT_EQ(map.get_height(), 10);
    // The layers have to be resized together with the map, not just its width and height numbers.
    EXPECT_EQ(map.get_lower_layer().columns, 25);
    EXPECT_EQ(map.get_lower_layer().rows, 10);
    // "forbid" is stored as type 2 with allow false, and "allow" as type 2 with allow true.
    // "event" is type 1, where the flag is written as true.
    EXPECT_EQ(map.get_teleport_type(), 2);
    EXPECT_FALSE(map.get_teleport_allow());
    EXPECT_EQ(map.get_escape_type(), 2);
    EXPECT_TRUE(map.get_escape_allow());
    EXPECT_EQ(map.get_save_type(), 1);
    EXPECT_TRUE(map.get_save_allow());
    EXPECT_EQ(map.get_scroll_type(), 3);
    EXPECT_EQ(map.get_bgm_type(), 2);
    // The number behind a choice depends on the box: 1 is "terrain" for the backdrop but "event"
    // for the music.
    EXPECT_EQ(map.get_backdrop_type(), 1);
    EXPECT_TRUE(map.get_panorama_use());
    EXPECT_TRUE(map.get_panorama_horizontal_loop());
    EXPECT_TRUE(map.get_panorama_horizontal_autoscroll());
    EXPECT_EQ(map.get_panorama_horizontal_autoscroll_speed(), -8);
    EXPECT_TRUE(map.get_panorama_vertical_loop());
    EXPECT_TRUE(map.get_panorama_vertical_autoscroll());
    EXPECT_EQ(map.get_panorama_vertical_autoscroll_speed(), 7);
    EXPECT_EQ(map.get_panorama_filename(), "sky.png");
}

TEST(MapPropertiesDialogTest, UnchangedConfirmationKeepsTheMapAsItWas) {
    Map map = configured_map();
    MapPropertiesDialog dialog(nullptr, map, tilesets);
    press(dialog, Gtk::RESPONSE_OK);
    EXPECT_FALSE(dialog.getSizeChange().any());
    dialog.updateModel();
    // Compared with a newly built copy, since the dialog works on the map itself and the original
    // values would otherwise be lost.
    EXPECT_EQ(map, configured_map());
}

// The counterpart to the untouched fields: once the user picks "parent", both parts are written,
// and the stored false becomes true because row 0 maps to (0, true).
TEST(MapPropertiesDialogTest, ParentChoiceStoresAllowTrue) {
    Map map("Arena");
    map.set_escape_type(2);
    map.set_escape_allow(false);
    MapPropertiesDialog dialog(nullptr, map, tilesets);
    Fields(dialog).escape->set_active_id("parent");
    press(dialog, Gtk::RESPONSE_OK);
    dialog.updateModel();
    EXPECT_EQ(map.get_escape_type(), 0);
    EXPECT_TRUE(map.get_escape_allow());
}

// Values the dialog does not offer show no entry, and confirming other changes keeps them.
TEST(MapPropertiesDialogTest, UnknownTilesetAndValuesLeaveNoEntryActiveAndSurviveOk) {
    // Tileset, teleport and wrapping hold values without an entry, so their boxes show row -1.
    // Writing that back would destroy the stored values, so an edit of the name alone must leave
    // them as they are.
    Map map("Odd");
    map.set_tileset("gone.png");
    map.set_teleport_type(9);
    map.set_scroll_type(4);
    MapPropertiesDialog dialog(nullptr, map, tilesets);
    Fields f(dialog);
    EXPECT_EQ(f.tileset->get_active_row_number(), -1);
    EXPECT_EQ(f.teleport->get_active_row_number(), -1);
    EXPECT_EQ(f.wrapping->get_active_row_number(), -1);
    f.name->set_text("Renamed");
    press(dialog, Gtk::RESPONSE_OK);
    dialog.updateModel();
    EXPECT_EQ(map.get_name(), "Renamed");
    EXPECT_EQ(map.get_tileset(), "gone.png");
    EXPECT_EQ(map.get_teleport_type(), 9);
    EXPECT_TRUE(map.get_teleport_allow());
    EXPECT_EQ(map.get_scroll_type(), 4);

    // The same dialog is written back a second time: a field left alone in the first round is
    // written once it has been touched.
    f.tileset->set_active_id("cave.png");
    f.wrapping->set_active(1);
    dialog.updateModel();
    EXPECT_EQ(map.get_tileset(), "cave.png");
    EXPECT_EQ(map.get_scroll_type(), 1);
}

// The fields themselves hold the limits: 1 is raised to 2 and 500 lowered to 499, so a size out of
// range does not reach the map.
TEST(MapPropertiesDialogTest, SizeFieldsOfferOnlySizesTheResizeAccepts) {
    Map map("Edges");
    MapPropertiesDialog dialog(nullptr, map, tilesets);
    Fields f(dialog);
    f.width->set_value(1);
    f.height->set_value(500);
    EXPECT_EQ(f.width->get_value_as_int(), 2);
    EXPECT_EQ(f.height->get_value_as_int(), 499);
    press(dialog, Gtk::RESPONSE_OK);
    dialog.updateModel();
    EXPECT_EQ(map.get_width(), 2);
    EXPECT_EQ(map.get_height(), 499);
}

TEST(MapPropertiesDialogTest, TypedSizeCountsWhenOkIsPressedAtOnce) {
    Map map("Typed");
    MapPropertiesDialog dialog(nullptr, map, tilesets);
    // Setting the text of a spin button leaves its value as it was until the text is committed.
    // Clicking the button from code does not move the focus, so the dialog has to take in the
    // typed text itself.
    Fields(dialog).width->set_text("42");  // not yet committed by Enter or a focus change
    press(dialog, Gtk::RESPONSE_OK);
    EXPECT_EQ(dialog.getSizeChange().width, 42 - 20);
    dialog.updateModel();
    EXPECT_EQ(map.get_width(), 42);
}

TEST(MapPropertiesDialogTest, RenamingKeepsTheLayers) {
    Map map("Layers");
    map.set_size(3, 2);
    MapPropertiesDialog dialog(nullptr, map, tilesets);
    // A copy by value, taken before the edit, so it cannot change along with the map.
    TileGrid before = map.get_lower_layer();
    Fields(dialog).name->set_text("Still Layers");
    press(dialog, Gtk::RESPONSE_OK);
    dialog.updateModel();
    EXPECT_EQ(map.get_lower_layer(), before);
    EXPECT_EQ(map.get_width(), 3);
}

TEST(MapPropertiesDialogTest, CancelAndEscapeAreNotConfirmations) {
    // Run 0 uses the Cancel button and run 1 the Escape key. Both must close the dialog
    // unconfirmed and leave the edited name out of the map.
    for (int way = 0; way < 2; ++way) {
        Map map("Kept");
        MapPropertiesDialog dialog(nullptr, map, tilesets);
        Fields(dialog).name->set_text("Changed");
        if (way == 0)
            press(dialog, Gtk::RESPONSE_CANCEL);
        else
            press_escape(dialog);
        EXPECT_FALSE(dialog.confirmed()) << way;
        EXPECT_FALSE(dialog.get_visible()) << way;
        EXPECT_EQ(map.get_name(), "Kept") << way;
    }
}

// The music and the battle background have the previews Material and Music show, following
// the file chosen.
TEST_F(MapPropertiesFilesTest, MusicAndBattleBackgroundArePreviewed) {
    project.make_dir("music");
    // A real sound from the source tree, because the preview has to recognise its format; the
    // music files in the other tests are just text.
    project.write("music/chime.wav",
                  Glib::file_get_contents(ORV_SOURCE_DIR "/data/sample/sound/chime.wav"));
    write_picture(project.file("cave.png"), 320, 240);
    write_picture(project.file("tower.png"), 64, 48);
    Map map("Heard");
    map.set_bgm_type(2);
    map.set_bgm_filename("music/chime.wav");
    map.set_backdrop_type(2);
    map.set_backdrop_filename("cave.png");
    MapPropertiesDialog dialog(nullptr, map, tilesets, project_path);
    Fields f(dialog);
    const auto previews =
        all_of<ResourcePreview>(*frame_titled(*dialog.get_content_area(), "Options"));
    ASSERT_EQ(previews.size(), 2u);
    // The order of the two previews in the frame is not assumed: the one that shows no picture is
    // the music.
    const bool sound_first = !previews[0]->shows_picture();
    ResourcePreview& music = *previews[sound_first ? 0 : 1];
    ResourcePreview& backdrop = *previews[sound_first ? 1 : 0];
    EXPECT_EQ(music.get_info_text(), "WAV · length shown when played");
    EXPECT_TRUE(music.get_play_button().get_sensitive());
    // The text gives the size of the file's picture, 320 × 240, while the picture kept for display
    // is half as wide, 160.
    EXPECT_EQ(backdrop.get_info_text(), "320 × 240");
    EXPECT_EQ(backdrop.get_half_picture()->get_width(), 160);

    // The preview must change with the choice alone, before OK and without a write-back.
    pick(*f.backdrop_chooser, project.file("tower.png"));
    EXPECT_EQ(backdrop.get_info_text(), "64 × 48");
}

}  // namespace
