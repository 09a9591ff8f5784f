/*
 * Checks that the references to picture and sound files in a project's maps and database are
 * found, resolved to paths and renamed. The fixture prepares the map files on disk and then opens
 * the document; from there on the tests work on the open document alone. Searching and renaming
 * both take full paths, while the references may be stored relative or absolute, so each test
 * mixes the forms. Renaming shows in the document's maps and database as unsaved changes.
 */
#include "core/resource_uses.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/map.h"
#include "core/map_event.h"
#include "core/project_document.h"
#include "project_files_fixture.h"

using resource_kinds::Kind;
using testing::ElementsAre;

namespace {

// The three-map project with references in both stored forms (a map keeps a music or
// battle-background file only while it is to play or show that file): map 1 uses the tileset
// "village.png", the music "music/town.ogg" and the panorama "graphics/panoramas/sky.png";
// map 2 names the same music by its absolute path; map 3 names a battle background outside the
// project, and its event "Door" shows a character sheet on its second page.
class ResourceUsesTest : public testing::Test, public ProjectDirFixture {
  protected:
    // The maps must be edited before the document is opened, since edit_map changes the files and
    // not the document. EXPECT is used because a fatal assertion returns from the function, which
    // a constructor does not allow.
    ResourceUsesTest() {
        write_three_map_project();
        edit_map(1, [](Map& map) {
            // The tileset is stored as a bare name that resolves below graphics/tilesets, while
            // the music and the panorama carry their path from the project's root.
            map.set_tileset("village.png");
            map.set_bgm_type(2);
            map.set_bgm_filename("music/town.ogg");
            map.set_panorama_filename("graphics/panoramas/sky.png");
        });
        edit_map(2, [this](Map& map) {
            map.set_bgm_type(2);
            map.set_bgm_filename(project_path() + "music/town.ogg");
        });
        edit_map(3, [](Map& map) {
            map.set_backdrop_type(2);
            map.set_backdrop_filename("/elsewhere/cave.png");
            MapEvent door = MapEvent::make(1, 1, 1);
            door.name = "Door";
            // The second page starts as a copy of the first, so pages[1] exists for the lines
            // below. Places count pages from one, hence "page 2" in the expected text.
            door.pages.push_back(door.pages.front());
            door.pages[1].graphic.kind = EventGraphic::CHARACTER;
            door.pages[1].graphic.sheet = "graphics/charsets/people.png";
            map.put_event(door);
        });
        EXPECT_TRUE(document.open(file("game.rproject")).ok);
    }

    // Loads the map file, applies the edit and writes it back to the same path. An already open
    // document is not told of it.
    void edit_map(int id, const std::function<void(Map&)>& edit) {
        const std::string path = file("data/maps/map" + std::to_string(id) + ".xml");
        Map map;
        map.load_from_file(path);
        edit(map);
        map.save_to_file(path);
    }

    // Reduces references to their descriptions and keeps their order, so that ElementsAre checks
    // order and number as well.
    static std::vector<std::string> places(const std::vector<resource_uses::Reference>& uses) {
        std::vector<std::string> out;
        for (const auto& use : uses) out.push_back(use.place);
        return out;
    }

    // As a member it is built after the project directory fixture and destroyed before it.
    ProjectDocument document;
};

TEST_F(ResourceUsesTest, EveryReferenceOfTheLoadedMapsInTreeOrder) {
    const auto references = resource_uses::all(document);
    // Within a map the order is the listing's own: the panorama comes before the music although
    // the fixture sets it later.
    EXPECT_THAT(
        places(references),
        ElementsAre("The map “Map1”: tileset", "The map “Map1”: panorama", "The map “Map1”: music",
                    "The map “Map2”: music", "The map “Map3”: battle background",
                    "The map “Map3”: event “Door” (page 2): character sheet"));
    // The indexes follow the list above: 0 is the bare tileset name of map 1, 3 the absolute music
    // path of map 2.
    EXPECT_FALSE(resource_uses::is_absolute(references[0]));
    EXPECT_TRUE(resource_uses::is_absolute(references[3]));
    EXPECT_EQ(resource_uses::file_of(project_path(), references[0]),
              project_path() + "graphics/tilesets/village.png");
    // A tileset name or a relative path that would leave the project names no file.
    EXPECT_EQ(resource_uses::file_of(project_path(), {Kind::TILESET, "../x.png", 1, ""}),
              std::nullopt);
    EXPECT_EQ(resource_uses::file_of(project_path(), {Kind::MUSIC, "../x.ogg", 1, ""}),
              std::nullopt);
}

TEST_F(ResourceUsesTest, UsesOfAFileFindBothStoredForms) {
    EXPECT_THAT(places(resource_uses::uses_of(document, project_path() + "music/town.ogg")),
                ElementsAre("The map “Map1”: music", "The map “Map2”: music"));
    // The "./" shows that paths are compared in normalised form and not as plain text.
    EXPECT_THAT(places(resource_uses::uses_of(document,
                                              project_path() + "graphics/tilesets/./village.png")),
                ElementsAre("The map “Map1”: tileset"));
    // A file outside the project is found by the absolute path under which it is stored.
    EXPECT_THAT(places(resource_uses::uses_of(document, "/elsewhere/cave.png")),
                ElementsAre("The map “Map3”: battle background"));
    EXPECT_TRUE(resource_uses::uses_of(document, project_path() + "music/other.ogg").empty());
}

TEST_F(ResourceUsesTest, RenameChangesTheReferencesAsUnsavedChanges) {
    std::vector<int> replaced;
    document.signal_map_replaced().connect(
        [&](int id, ProjectDocument::MapChange) { replaced.push_back(id); });

    // The result counts changed references: one in map 1 and one in map 2.
    EXPECT_EQ(resource_uses::rename(document, project_path() + "music/town.ogg",
                                    project_path() + "music/village.ogg"),
              2);
    EXPECT_EQ(document.map(1)->get_bgm_filename(), "music/village.ogg");
    // The absolute reference names the file the project way now.
    EXPECT_EQ(document.map(2)->get_bgm_filename(), "music/village.ogg");
    EXPECT_EQ(document.map(1)->get_panorama_filename(), "graphics/panoramas/sky.png");
    // One signal per changed map, in tree order. This has to be checked before the renames below,
    // which change further maps.
    EXPECT_THAT(replaced, ElementsAre(1, 2));
    EXPECT_TRUE(document.has_unsaved_changes());
    EXPECT_TRUE(document.get_maps().is_changed(1));
    EXPECT_FALSE(document.get_maps().is_changed(3));

    EXPECT_EQ(resource_uses::rename(document, project_path() + "graphics/tilesets/village.png",
                                    project_path() + "graphics/tilesets/town.png"),
              1);
    // The new tileset is again stored as a bare name, without its folder.
    EXPECT_EQ(document.map(1)->get_tileset(), "town.png");
    EXPECT_EQ(resource_uses::rename(document, project_path() + "graphics/charsets/people.png",
                                    project_path() + "graphics/charsets/folk.png"),
              1);
    EXPECT_EQ(document.map(3)->find_event(1)->pages[1].graphic.sheet, "graphics/charsets/folk.png");
    // A file that nothing refers to is no error; the count is simply 0.
    EXPECT_EQ(resource_uses::rename(document, project_path() + "music/none.ogg",
                                    project_path() + "music/x.ogg"),
              0);
}

TEST_F(ResourceUsesTest, TheDatabasesFacesAndMapGraphicsJoinTheReferences) {
    Database database;
    // The count comes first so that actors 1 and 2 exist when they are filled in; they are
    // numbered from one. Actor 2 gets no name, which is why its place reads "Actor 2" without
    // quotes.
    database.set_actor_count(2);
    database.actor(1).name = "Mia";
    database.actor(1).face_file = "graphics/faces/heroes.png";
    database.actor(2).face_file = project_path() + "graphics/faces/heroes.png";
    database.actor(2).charset_file = "graphics/charsets/heroes.png";
    // The edits above are made on a local database, which the document has to accept before its
    // references can be searched.
    ASSERT_TRUE(document.set_database(database));
    EXPECT_THAT(
        places(resource_uses::uses_of(document, project_path() + "graphics/faces/heroes.png")),
        ElementsAre("Actor 1 “Mia”: face", "Actor 2: face"));
    const auto references = resource_uses::all(document);
    EXPECT_EQ(references.back().kind, Kind::CHARSET);

    EXPECT_EQ(resource_uses::rename(document, project_path() + "graphics/faces/heroes.png",
                                    project_path() + "graphics/faces/party.png"),
              2);
    EXPECT_EQ(document.get_database().actor(1).face_file, "graphics/faces/party.png");
    EXPECT_EQ(document.get_database().actor(2).face_file, "graphics/faces/party.png");
    // The character sheet is called heroes.png as well, but lies in another folder, so the whole
    // path decides and not the file name.
    EXPECT_EQ(document.get_database().actor(2).charset_file, "graphics/charsets/heroes.png");
    EXPECT_TRUE(document.is_database_changed());
}

}  // namespace
