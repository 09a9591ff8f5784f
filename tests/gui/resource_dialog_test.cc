// Material and Music through the editor: the dialogs on a copy of the sample project, every
// chooser and question answered by the scripted runner, sounds played to a fake audio sink.
#include <gtest/gtest.h>

#include <set>

#include "core/map.h"
#include "dialog_test_util.h"
#include "editor_test_support.h"
#include "tile_widgets_fixture.h"
#include "ui/main_window.h"
#include "ui/map_drawing_area.h"
#include "ui/resource_dialog.h"
#include "ui/resource_preview.h"

using dialog_test::button_labelled;
using dialog_test::pump_until;
using resource_kinds::Kind;

namespace {

// Each folder is made before its entries are copied, and subfolders are handled by recursion:
// graphics/tilesets/village.png is reached two calls down. File contents are copied as bytes, and
// a file that cannot be read or written throws, which ends the fixture's construction.
void copy_tree(const std::string& from, const std::string& to) {
    g_mkdir_with_parents(to.c_str(), 0755);
    Glib::Dir listing(from);
    for (const std::string& name : listing) {
        const std::string source = from + "/" + name, target = to + "/" + name;
        if (Glib::file_test(source, Glib::FILE_TEST_IS_DIR))
            copy_tree(source, target);
        else
            Glib::file_set_contents(target, Glib::file_get_contents(source));
    }
}

// Each test works on its own copy of the sample project inside a temporary folder, so renames,
// deletions and saves never reach the source tree. Answers are queued on the runner before the
// action that raises the dialogs, and are used in that order.
class ResourceDialogTest : public testing::Test {
  protected:
    ResourceDialogTest() {
        copy_tree(ORV_SOURCE_DIR "/data/sample", sample());
        // GStreamer's fakesink discards what it receives, so playback needs no sound device. It is
        // set before the project opens and thus before a test can play anything.
        editor.set_audio_sink("fakesink");
        editor.open_project(sample() + "/sample.rproject");
    }
    // This body runs before the members are destroyed, so a dialog raised while the editor is torn
    // down still finds an answer.
    ~ResourceDialogTest() override { runner.then_answer(Gtk::RESPONSE_CLOSE); }

    std::string sample() const { return outside.file("sample"); }
    std::string in_sample(const std::string& relative) const { return sample() + "/" + relative; }

    // Opens Material (or Music) and hands the dialog to `act`.
    void with_dialog(bool pictures, const std::function<void(ResourceDialog&)>& act) {
        // The captures by reference hold because the answer is used during the show call below,
        // before this method returns. `act` may queue further answers for the dialogs it raises
        // from inside.
        runner.then([&](Gtk::Dialog& dialog) {
            // The cast to a reference throws if some other dialog comes up first.
            act(dynamic_cast<ResourceDialog&>(dialog));
            return Gtk::RESPONSE_CLOSE;
        });
        pictures ? editor.show_material() : editor.show_music();
        // An answer left over means that a dialog the test expected never appeared.
        EXPECT_TRUE(runner.all_answered());
    }

    // Answers the next dialog, a message, with `response` after checking its text.
    void answer_message(const std::string& text, int response) {
        // Captured by copy, since this answer is used after answer_message has returned and its
        // `text` reference may be gone.
        runner.then([=](Gtk::Dialog& dialog) {
            EXPECT_EQ(dynamic_cast<Gtk::MessageDialog&>(dialog).property_text().get_value(), text);
            return response;
        });
    }

    // Declared before the editor, which keeps a pointer to it: members are destroyed in reverse
    // order, so the runner outlives the editor.
    ScriptedRunner runner;
    Editor editor{&runner};
    TempDir outside;
};

TEST_F(ResourceDialogTest, MaterialListsThePictureKindsAndShowsTheTilesetAtBothScales) {
    with_dialog(true, [&](ResourceDialog& dialog) {
        EXPECT_EQ(dialog.get_title(), "Material");
        EXPECT_EQ(dialog.get_kind(), Kind::TILESET);
        EXPECT_EQ(dialog.get_files(), std::vector<std::string>{"village.png"});
        // A failed ASSERT leaves only this lambda. with_dialog still answers Close, and the test
        // body carries on after it.
        ASSERT_TRUE(dialog.select_file("village.png"));
        EXPECT_EQ(dialog.get_preview().get_info_text(), "480 × 256");
        auto full = dialog.get_preview().get_full_picture();
        auto half = dialog.get_preview().get_half_picture();
        ASSERT_TRUE(full && half);
        EXPECT_EQ(full->get_width(), 480);
        // Half of 480 × 256 in both directions: 240 × 128.
        EXPECT_EQ(half->get_width(), 240);
        EXPECT_EQ(half->get_height(), 128);
        // The pictures scroll, and take the keyboard's focus for it, under a name.
        for (Gtk::ScrolledWindow* scroll :
             dialog_test::all_of<Gtk::ScrolledWindow>(dialog.get_preview()))
            EXPECT_EQ(scroll->get_accessible()->get_name(), "Preview");
        // The sample has no backdrops, so changing the kind must empty the list and also drop the
        // tileset shown a moment ago.
        dialog.select_kind(Kind::BACKDROP);
        EXPECT_TRUE(dialog.get_files().empty());
        EXPECT_FALSE(dialog.get_preview().get_full_picture());
    });
}

TEST_F(ResourceDialogTest, ImportCopiesFittingFilesAndRefusesOthersWithTheirReason) {
    // Written at the helper's default size, which has to be that of a tileset, as this is the file
    // that gets accepted.
    write_red_png(outside.file("forest.png"));
    write_red_png(outside.file("wide.png"), 512, 256);
    // The extension is right and the content is not, so a check of the name alone would let it
    // through.
    outside.write("notes.png", "not a picture");
    with_dialog(true, [&](ResourceDialog& dialog) {
        // Through the button and its chooser, one file that does not fit …
        runner.then([&](Gtk::Dialog& asked) {
            auto& chooser = dynamic_cast<Gtk::FileChooserDialog&>(asked);
            EXPECT_TRUE(chooser.get_select_multiple());
            chooser.set_filename(outside.file("wide.png"));
            // The chooser takes up the file on the main loop; accepting before that would hand
            // over no selection.
            EXPECT_TRUE(pump_until([&] { return chooser.get_filenames().size() == 1; }))
                << chooser.get_filename();
            return Gtk::RESPONSE_ACCEPT;
        });
        // Queued before the click, because the click runs the chooser and then the message before
        // it returns.
        answer_message("A file was not imported.", Gtk::RESPONSE_OK);
        button_labelled<Gtk::Button>(dialog, "_Import…")->clicked();
        // … then several at once, as the chooser hands them over.
        const auto refused = dialog.import_files(
            {outside.file("forest.png"), outside.file("wide.png"), outside.file("notes.png")});
        // The reasons come back in the order of the paths given, and one refusal does not end the
        // run: notes.png is still examined after wide.png. The fitting file yields no entry.
        EXPECT_EQ(refused,
                  (std::vector<std::string>{"wide.png: is 512 × 256, a tileset is 480 × 256",
                                            "notes.png: not a PNG"}));
        EXPECT_EQ(dialog.get_files(), (std::vector<std::string>{"forest.png", "village.png"}));
        // The imported file becomes the selected one.
        EXPECT_EQ(dialog.get_selected_file(), "forest.png");
    });
    EXPECT_TRUE(Glib::file_test(in_sample("graphics/tilesets/forest.png"), Glib::FILE_TEST_EXISTS));
    EXPECT_FALSE(Glib::file_test(in_sample("graphics/tilesets/wide.png"), Glib::FILE_TEST_EXISTS));
    // Map Properties offers the new tileset at once.
    const auto& tilesets = editor.get_tilesets();
    EXPECT_NE(std::find(tilesets.begin(), tilesets.end(), "forest.png"), tilesets.end());
}

TEST_F(ResourceDialogTest, TheChooserIsGoneBeforeImportOrExportSaysWhatFailed) {
    write_red_png(outside.file("wide.png"), 512, 256);
    // A folder with the name used for the export, so that writing a file there must fail.
    g_mkdir(outside.file("folder").c_str(), 0755);
    with_dialog(true, [&](ResourceDialog& dialog) {
        for (const char* button : {"_Import…", "_Export…"}) {
            // Selected anew in each round, since Export works on the selected file.
            ASSERT_TRUE(dialog.select_file("village.png"));
            const bool importing = std::string(button) == "_Import…";
            // Set by the first answer and read by the second. The chooser must therefore still
            // exist while the message is up; it only has to be hidden.
            Gtk::FileChooserDialog* shown = nullptr;
            runner.then([&](Gtk::Dialog& asked) {
                auto& chooser = dynamic_cast<Gtk::FileChooserDialog&>(asked);
                // As a real run shows it.
                chooser.show();
                shown = &chooser;
                if (importing) {
                    chooser.set_filename(outside.file("wide.png"));
                } else {
                    // Exporting onto a folder fails.
                    chooser.set_current_folder(outside.file(""));
                    chooser.set_current_name("folder");
                }
                // Both ways of naming a file take effect on the main loop, so wait for a name
                // before accepting.
                EXPECT_TRUE(pump_until([&] { return !chooser.get_filename().empty(); }));
                return Gtk::RESPONSE_ACCEPT;
            });
            // Takes the place of the failure message. It looks only at the chooser, so the same
            // answer serves import and export.
            runner.then([&](Gtk::Dialog&) {
                EXPECT_FALSE(shown->get_visible()) << button;
                return Gtk::RESPONSE_OK;
            });
            button_labelled<Gtk::Button>(dialog, button)->clicked();
            // Checked in each round, so that a message missing after the import cannot be hidden
            // by the one after the export.
            EXPECT_TRUE(runner.all_answered()) << button;
        }
    });
}

TEST_F(ResourceDialogTest, ImportingANameThatExistsAsksBeforeReplacing) {
    write_red_png(outside.file("village.png"));
    const std::string before = Glib::file_get_contents(in_sample("graphics/tilesets/village.png"));
    // The map shown is painted with the tileset replaced.
    MainWindow& window = editor.get_main_window();
    // Selecting the map makes the drawing area load the tileset whose colours are compared below.
    editor.on_map_selected(1);
    ASSERT_EQ(editor.get_map()->get_tileset(), "village.png");
    // Asks the drawing area for its tileset on every call, because a replacement may bring a new
    // object; a reference kept from before could go on showing the old tiles.
    const auto upper_tile = [&] {
        return tile_widgets_test::tile_colour(*window.drawingarea.get_tileset(), LAYER_TYPE_UPPER,
                                              1);
    };
    const tile_widgets_test::Rgba red{255, 0, 0, 255};
    // Red must be absent at first, or finding it after the import would prove nothing.
    ASSERT_NE(upper_tile(), red);
    with_dialog(true, [&](ResourceDialog& dialog) {
        answer_message("“village.png” is already in graphics/tilesets. Replace it?",
                       Gtk::RESPONSE_CANCEL);
        // Declining the replacement is not a refusal: the list of reasons stays empty, and the
        // file and the tiles on screen stay as they were.
        EXPECT_TRUE(dialog.import_files({outside.file("village.png")}).empty());
        EXPECT_EQ(Glib::file_get_contents(in_sample("graphics/tilesets/village.png")), before);
        EXPECT_NE(upper_tile(), red);
        answer_message("“village.png” is already in graphics/tilesets. Replace it?",
                       Gtk::RESPONSE_ACCEPT);
        EXPECT_TRUE(dialog.import_files({outside.file("village.png")}).empty());
        // The map and the palette behind the dialog show the new tiles at once.
        EXPECT_EQ(upper_tile(), red);
        // Compares the objects themselves, so the palette and the map must share one tileset, not
        // hold two loaded from the same file.
        EXPECT_EQ(window.palette.get_tileset(), window.drawingarea.get_tileset());
    });
    EXPECT_EQ(Glib::file_get_contents(in_sample("graphics/tilesets/village.png")),
              Glib::file_get_contents(outside.file("village.png")));
}

TEST_F(ResourceDialogTest, AReplacedOrDeletedCharacterSheetShowsOnTheMapBehindTheDialogAtOnce) {
    // Has the name of a sheet the sample already contains, which is why the import below asks
    // before replacing.
    write_red_png(outside.file("heroes.png"), charset::WIDTH, charset::HEIGHT);
    MainWindow& window = editor.get_main_window();
    // The window has to be shown for the canvas to have a size that a snapshot can capture.
    window.show_all();
    editor.on_map_selected(1);
    window.set_current_layer(LAYER_TYPE_EVENT);
    // The event stands on tile (1, 1), one tile in from the left and top edges, where `middle`
    // looks.
    MapEvent villager = MapEvent::make(editor.get_document().new_event_id(1), 1, 1);
    villager.pages[0].graphic.kind = EventGraphic::CHARACTER;
    villager.pages[0].graphic.sheet = "graphics/charsets/heroes.png";
    ASSERT_TRUE(editor.get_document().add_event(1, villager));
    MapDrawingArea& canvas = window.drawingarea;
    // The centre of tile (1, 1): one whole tile plus half of the next. With a tile size of 32 that
    // is pixel (48, 48). Each call takes a fresh snapshot.
    const auto middle = [&] {
        const int size = canvas.get_tile_size();
        return tile_widgets_test::pixel(tile_widgets_test::snapshot(canvas), size + size / 2,
                                        size + size / 2);
    };
    const tile_widgets_test::Rgba red{255, 0, 0, 255};
    ASSERT_NE(middle(), red);
    with_dialog(true, [&](ResourceDialog& dialog) {
        dialog.select_kind(Kind::CHARSET);
        runner.then_answer(Gtk::RESPONSE_ACCEPT);  // Replace
        EXPECT_TRUE(dialog.import_files({outside.file("heroes.png")}).empty());
        // No pumping between the import and the snapshot, so the canvas must already have let go
        // of the old sheet when import_files returns.
        EXPECT_EQ(middle(), red) << "the replaced sheet";
        ASSERT_TRUE(dialog.select_file("heroes.png"));
        runner.then_answer(Gtk::RESPONSE_ACCEPT);  // Delete Anyway
        button_labelled<Gtk::Button>(dialog, "_Delete")->clicked();
        // The event still names the deleted sheet, and the canvas must not go on drawing it from
        // memory.
        EXPECT_NE(middle(), red) << "the deleted sheet";
    });
}

TEST_F(ResourceDialogTest, RenameOffersToUpdateWhatUsesTheFileAsUnsavedChanges) {
    with_dialog(true, [&](ResourceDialog& dialog) {
        ASSERT_TRUE(dialog.select_file("village.png"));
        // Two dialogs follow one click: first the one for the new name, then the question about
        // the references.
        runner.then([](Gtk::Dialog& asked) {
            find_descendant<Gtk::Entry>(asked)->set_text("greenvale.png");
            return Gtk::RESPONSE_ACCEPT;
        });
        runner.then([](Gtk::Dialog& asked) {
            auto& message = dynamic_cast<Gtk::MessageDialog&>(asked);
            EXPECT_EQ(message.property_text().get_value(),
                      "“village.png” is used here. Update these to “greenvale.png”?");
            const std::string uses = message.property_secondary_text().get_value();
            // Both maps use this tileset, so each has to be listed with the place where it is
            // used.
            EXPECT_NE(uses.find("The map “Greenvale Village”: tileset"), std::string::npos);
            EXPECT_NE(uses.find("The map “Frostpeak Pass”: tileset"), std::string::npos);
            return 1;  // Rename and Update
        });
        button_labelled<Gtk::Button>(dialog, "_Rename…")->clicked();
        EXPECT_EQ(dialog.get_files(), std::vector<std::string>{"greenvale.png"});
    });
    EXPECT_TRUE(
        Glib::file_test(in_sample("graphics/tilesets/greenvale.png"), Glib::FILE_TEST_EXISTS));
    ProjectDocument& document = editor.get_document();
    // Checked in the open document, as the maps on disk are not saved yet.
    for (int id : document.get_maps().ids())
        EXPECT_EQ(document.map(id)->get_tileset(), "greenvale.png") << id;
    // The file already has its new name on disk, while the updated references wait for a Save.
    EXPECT_TRUE(editor.has_unsaved_changes());
    EXPECT_EQ(editor.get_tilesets(), std::vector<std::string>{"greenvale.png"});
}

// The references took the new name as unsaved changes; dropping them gives the file its old
// name back, so that the saved maps and the tileset folder agree. A saved rename stays.
TEST_F(ResourceDialogTest, DroppingTheUpdatedReferencesGivesTheFileItsOldNameBack) {
    // Renames the first file listed, whatever its present name, so calls can follow one another.
    // The folder holds a single tileset throughout this test.
    const auto rename_village = [&](const std::string& to) {
        with_dialog(true, [&](ResourceDialog& dialog) {
            ASSERT_TRUE(dialog.select_file(dialog.get_files().front()));
            // `to` is copied into the answer, which sets it as the text of the name entry.
            runner.then([to](Gtk::Dialog& asked) {
                find_descendant<Gtk::Entry>(asked)->set_text(to);
                return Gtk::RESPONSE_ACCEPT;
            });
            runner.then([](Gtk::Dialog&) { return 1; });  // Rename and Update
            button_labelled<Gtk::Button>(dialog, "_Rename…")->clicked();
        });
    };
    // A set, so one element means that the maps agree on the name.
    const auto tileset_names = [&] {
        std::set<std::string> names;
        ProjectDocument& document = editor.get_document();
        for (int id : document.get_maps().ids()) names.insert(document.map(id)->get_tileset());
        return names;
    };
    const auto exists = [&](const std::string& name) {
        return Glib::file_test(in_sample("graphics/tilesets/" + name), Glib::FILE_TEST_EXISTS);
    };
    editor.on_map_selected(1);
    MainWindow& window = editor.get_main_window();
    // Two renames without a Save: village.png becomes greenvale.png, then valley.png. Reverting
    // must go back through both to village.png; undoing only the last would leave greenvale.png.
    rename_village("greenvale.png");
    rename_village("valley.png");
    ASSERT_TRUE(exists("valley.png"));
    // The map behind the dialog is drawn from the file under its new name.
    ASSERT_TRUE(window.drawingarea.get_tileset());
    EXPECT_TRUE(window.drawingarea.get_tileset()->load_error().empty());
    runner.then_answer(Gtk::RESPONSE_ACCEPT);  // Revert to the saved project?
    editor.reload_project();
    EXPECT_TRUE(runner.all_answered());
    EXPECT_TRUE(exists("village.png"));
    // Neither the middle name nor the last may be left in the folder.
    EXPECT_FALSE(exists("greenvale.png") || exists("valley.png"));
    EXPECT_EQ(tileset_names(), std::set<std::string>{"village.png"});
    EXPECT_EQ(editor.get_tilesets(), std::vector<std::string>{"village.png"});
    EXPECT_FALSE(editor.has_unsaved_changes());
    // The reload keeps the same map selected, so the canvas must have found the tileset again
    // under its old name.
    ASSERT_EQ(editor.get_current_map_id(), 1);
    ASSERT_TRUE(window.drawingarea.get_tileset());
    EXPECT_TRUE(window.drawingarea.get_tileset()->load_error().empty());

    // Closing without saving does the same; a Save keeps the new name.
    rename_village("greenvale.png");
    // Queued after the rename has used up its own answers, so it meets the question asked on
    // closing.
    runner.then_answer(1);  // Close without Saving
    editor.close_project();
    EXPECT_TRUE(exists("village.png"));
    EXPECT_FALSE(exists("greenvale.png"));
    // Opens the project again from disk, where the maps still say village.png, to start the saved
    // case from the same state.
    editor.open_project(sample() + "/sample.rproject");
    rename_village("greenvale.png");
    // Once saved, greenvale.png is the name in the map files, so the reload below must not undo
    // the rename.
    editor.save_changes();
    ASSERT_FALSE(editor.has_unsaved_changes());
    runner.then_answer(Gtk::RESPONSE_ACCEPT);
    editor.reload_project();
    EXPECT_TRUE(exists("greenvale.png"));
    EXPECT_FALSE(exists("village.png"));
    EXPECT_EQ(tileset_names(), std::set<std::string>{"greenvale.png"});
}

// A name another file has is refused before anything is asked about the references.
TEST_F(ResourceDialogTest, RenamingOntoAnotherFilesNameIsRefusedAtOnce) {
    // Put straight into the project's folder rather than imported, so that the name is taken when
    // the rename is tried.
    write_red_png(in_sample("graphics/tilesets/forest.png"));
    const std::string forest = Glib::file_get_contents(in_sample("graphics/tilesets/forest.png"));
    with_dialog(true, [&](ResourceDialog& dialog) {
        ASSERT_TRUE(dialog.select_file("village.png"));
        runner.then([](Gtk::Dialog& asked) {
            find_descendant<Gtk::Entry>(asked)->set_text("forest.png");
            return Gtk::RESPONSE_ACCEPT;
        });
        // Only the name entry and this refusal are queued. A question about the references in
        // between would receive this answer and fail its text check.
        answer_message("“forest.png” is already in graphics/tilesets: choose another name.",
                       Gtk::RESPONSE_OK);
        button_labelled<Gtk::Button>(dialog, "_Rename…")->clicked();
        EXPECT_TRUE(runner.all_answered());
    });
    // The file that owns the name keeps its content, the other keeps its name, and no reference
    // has changed.
    EXPECT_EQ(Glib::file_get_contents(in_sample("graphics/tilesets/forest.png")), forest);
    EXPECT_TRUE(
        Glib::file_test(in_sample("graphics/tilesets/village.png"), Glib::FILE_TEST_EXISTS));
    EXPECT_FALSE(editor.has_unsaved_changes());
}

TEST_F(ResourceDialogTest, DeleteSaysWhatStillUsesAFileAndKeepsItUnlessToldOtherwise) {
    with_dialog(false, [&](ResourceDialog& dialog) {
        EXPECT_EQ(dialog.get_files(), std::vector<std::string>{"greenvale.mid"});
        ASSERT_TRUE(dialog.select_file("greenvale.mid"));
        runner.then([](Gtk::Dialog& asked) {
            auto& message = dynamic_cast<Gtk::MessageDialog&>(asked);
            EXPECT_EQ(message.property_text().get_value(),
                      "“greenvale.mid” is still in use. Delete it anyway?");
            EXPECT_NE(message.property_secondary_text().get_value().find(
                          "The map “Greenvale Village”: music"),
                      std::string::npos);
            // Cancel at the warning must leave the file in place, as checked right after the
            // click.
            return Gtk::RESPONSE_CANCEL;
        });
        button_labelled<Gtk::Button>(dialog, "_Delete")->clicked();
        EXPECT_TRUE(Glib::file_test(in_sample("music/greenvale.mid"), Glib::FILE_TEST_EXISTS));

        dialog.select_kind(Kind::SOUND);
        ASSERT_TRUE(dialog.select_file("chime.wav"));
        // Nothing in the project uses this sound, so the question is the plain one without a list
        // of uses.
        answer_message("Delete “chime.wav”?", Gtk::RESPONSE_ACCEPT);
        button_labelled<Gtk::Button>(dialog, "_Delete")->clicked();
        EXPECT_TRUE(dialog.get_files().empty());
    });
    EXPECT_FALSE(Glib::file_test(in_sample("sound/chime.wav"), Glib::FILE_TEST_EXISTS));
    // Deleting acts on the disk at once and leaves the references alone, so there is nothing to
    // save.
    EXPECT_FALSE(editor.has_unsaved_changes());
}

TEST_F(ResourceDialogTest, ASoundPlaysToTheSinkUntilStoppedAndClosingStopsIt) {
    with_dialog(false, [&](ResourceDialog& dialog) {
        // Needed for the end of this test: GTK's hide does nothing on a widget that is not
        // visible.
        dialog.show();
        dialog.select_kind(Kind::SOUND);
        ASSERT_TRUE(dialog.select_file("chime.wav"));
        ResourcePreview& preview = dialog.get_preview();
        EXPECT_EQ(preview.get_info_text(), "WAV · length shown when played");
        preview.get_play_button().clicked();
        // Playback starts through the main loop, so the player is not yet playing when the click
        // returns.
        ASSERT_TRUE(pump_until([&] { return preview.get_player().is_playing(); }))
            << preview.get_status_text();
        EXPECT_EQ(preview.get_status_text(), "Playing");
        // The length can become known later than the playing state, hence a wait of its own before
        // the text is compared.
        EXPECT_TRUE(pump_until([&] { return preview.get_player().length() > 0; }));
        EXPECT_EQ(preview.get_info_text(), "WAV · 0:01");
        preview.get_stop_button().clicked();
        // Stopping takes effect within the click, with no pumping before the check.
        EXPECT_FALSE(preview.get_player().is_active());
        EXPECT_EQ(preview.get_status_text(), "");

        // Played a second time, so that hiding the dialog has a running sound to stop.
        preview.get_play_button().clicked();
        ASSERT_TRUE(pump_until([&] { return preview.get_player().is_playing(); }));
        dialog.hide();
        EXPECT_FALSE(preview.get_player().is_active());
    });
}

TEST_F(ResourceDialogTest, MidiPlaysThroughTheSoundfontAndABrokenSoundSaysWhy) {
    // Begins with the Ogg signature, so only reading further shows that it cannot be played.
    outside.write("broken.ogg", "OggS but nothing after it");
    with_dialog(false, [&](ResourceDialog& dialog) {
        ASSERT_TRUE(dialog.select_file("greenvale.mid"));
        ResourcePreview& preview = dialog.get_preview();
        preview.get_play_button().clicked();
        // Allows up to 20 seconds, as a synthesiser has to load its soundfont before it can sound
        // the first note.
        ASSERT_TRUE(
            pump_until([&] { return preview.get_player().is_playing(); }, std::chrono::seconds(20)))
            << preview.get_status_text();
        preview.get_stop_button().clicked();

        // Given to the player directly, because the file lies outside the project and is not in
        // the dialog's list.
        preview.get_player().play(outside.file("broken.ogg"));
        ASSERT_TRUE(pump_until([&] { return !preview.get_player().is_active(); }));
        // The reason must still be readable after the player has gone inactive.
        EXPECT_NE(preview.get_player().error(), "");
        EXPECT_FALSE(preview.get_player().is_playing());
    });
}

}  // namespace
