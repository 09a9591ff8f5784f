#pragma once

// Broken project folders: each case spoils one thing of a small valid project and says what
// opening it must come to. The project document's tests and the editor's tests open every one.

#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "core/map.h"
#include "core/project_document.h"
#include "core/xml_writer.h"
#include "test_project.h"

namespace bad_project {

// A PNG signature and header chunk claiming 100000 × 100000 pixels, and nothing after it.
inline std::string huge_png_header() {
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    const char size[] = {0, 1, (char)0x86, (char)0xa0};  // 100000, big-endian
    png.append(size, 4).append(size, 4);
    png.append("\x08\x06\0\0\0", 5);
    png.append(4, '\0');  // CRC, not checked before the size is
    return png;
}

// Replaces whatever is at `relative` by an empty directory.
inline void make_dir_at(TestProject& p, const std::string& relative) {
    g_remove(p.file(relative).c_str());
    g_mkdir_with_parents(p.file(relative).c_str(), 0755);
}

// Replaces whatever is at `relative` by a named pipe, which blocks any reader that opens it.
inline void make_fifo_at(TestProject& p, const std::string& relative) {
    g_remove(p.file(relative).c_str());
    ASSERT_EQ(mkfifo(p.file(relative).c_str(), 0644), 0);
}

// Makes `relative` a file claiming 3 GiB without holding them, as `truncate -s` leaves it.
inline void make_sparse_at(TestProject& p, const std::string& relative) {
    p.write(relative, "<map>");
    ASSERT_EQ(truncate(p.file(relative).c_str(), off_t{3} << 30), 0);
}

// Replaces `relative` by a link to a file that claims no size and never ends.
inline void make_endless_at(TestProject& p, const std::string& relative) {
    g_remove(p.file(relative).c_str());
    ASSERT_EQ(symlink("/proc/self/pagemap", p.file(relative).c_str()), 0);
}

// The same text spoiled in the ways a hand-edited or damaged file is.
struct Spoiling {
    const char* what;
    std::string text;
    bool blank = false;  // holds nothing but white space
};

inline std::vector<Spoiling> broken_texts(const std::string& root) {
    return {
        {"empty", "", true},
        {"whitespace only", " \n\t\r\n  ", true},
        {"not XML", "this is not a document"},
        {"cut off mid-element", "<" + root + "><name>Half"},
        {"invalid UTF-8", "<" + root + "><name>\xff\xfe</name></" + root + ">"},
        {"undefined entity", "<" + root + "><name>&nbsp;</name></" + root + ">"},
        {"second top-level element cut off", "<" + root + "/><" + root + "><name>Half"},
        {"binary", std::string("\0\x01\x02<\0>", 6)},
    };
}

// What opening the spoiled project must come to.
enum class Outcome {
    OPEN_FAILS,      // an error dialog, and no project open
    MAP_NOT_LOADED,  // the project opens; map 1's row is labelled from the tree, not loaded
    MAP_SHOWN,       // the project opens and map 1 is shown; the status bar may explain more
    ROOT_ROW_ONLY,   // the project opens without maps
};

// What the editor's window must show besides (its tests carry these out).
enum class WindowCheck {
    NONE,
    DEFAULT_LAYER_AND_ZOOM,  // the lower layer at 1/1
    TRANSPARENT_PALETTE,     // no image was read for the palette
};

struct Case {
    std::string what;
    std::function<void(TestProject&)> spoil;
    Outcome outcome;
    // A part of the error dialog's text (OPEN_FAILS) or of the status bar's text after selecting
    // map 1; empty for a status bar that must stay empty.
    std::string message_part;
    // More to check once the project is open: in the document, and (map 1 selected, for
    // MAP_SHOWN) in the editor's window.
    std::function<void(const ProjectDocument&)> document_check = nullptr;
    WindowCheck window_check = WindowCheck::NONE;
    // A part of the message that a successful opening shows; empty when it shows none.
    std::string open_message = "";
    // A part of a line that Check prints beyond what the window shows; empty for none.
    std::string check_message = "";
};

// A map file: map 1's fields as written, with `element` (one or more whole elements) after them,
// where a later element overrides an earlier one of the same name.
inline std::string map_text_with(const std::string& element) {
    Map one = TestProject::numbered_map("One", 3, 2);
    one.set_tileset("t.png");
    std::string text = XmlWriter::to_text(*one.save_data());
    return text.insert(text.rfind("</map>"), element);
}

inline void add_number_cases(std::vector<Case>& all) {
    const auto map_with = [](std::string element) {
        return [element](TestProject& p) { p.write("data/maps/map1.xml", map_text_with(element)); };
    };
    const auto size_is = [](int width, int height) {
        return [width, height](const ProjectDocument& d) {
            EXPECT_EQ(d.map(1)->get_width(), width);
            EXPECT_EQ(d.map(1)->get_height(), height);
        };
    };
    const std::string twenty_digits = "99999999999999999999";
    for (const auto& [what, element] : std::vector<std::pair<std::string, std::string>>{
             {"negative width", "<width>-3</width>"},
             {"zero height", "<height>0</height>"},
             {"width of 20 digits", "<width>" + twenty_digits + "</width>"},
             {"negative height of 20 digits", "<height>-" + twenty_digits + "</height>"},
             {"width past the largest map", "<width>500</width>"},
             {"width without digits", "<width>wide</width>"},
         }) {
        // Loading would lay the file's tiles out at the default size, and Save would keep them so.
        all.push_back({"map file with a " + what, map_with(element), Outcome::MAP_NOT_LOADED,
                       "could not be loaded: its file gives a width or height outside 2 to 499"});
    }
    all.push_back({"map file without width and height",
                   [](TestProject& p) {
                       p.write("data/maps/map1.xml",
                               "<map><name>One</name><tileset>t.png</tileset></map>");
                   },
                   Outcome::MAP_SHOWN, "", size_is(Map::DEFAULT_WIDTH, Map::DEFAULT_HEIGHT)});
    // Tile ids: negative ones read as empty cells, others are kept and drawn as nothing, and
    // Check counts those beyond their sheets.
    all.push_back({"map file with absurd tile ids",
                   map_with("<layers><lower>-5 " + twenty_digits + " 163 -" + twenty_digits +
                            " 2147483647 7</lower><upper>999999 -1</upper></layers>"),
                   Outcome::MAP_SHOWN, "",
                   [](const ProjectDocument& d) {
                       EXPECT_EQ(d.map(1)->get_lower_layer().cells,
                                 (std::vector<int32_t>{0, 2147483647, 163, 0, 2147483647, 7}));
                       EXPECT_EQ(d.map(1)->get_upper_layer().cells,
                                 (std::vector<int32_t>{999999, 0, 0, 0, 0, 0}));
                   },
                   WindowCheck::NONE, "",
                   "data/maps/map1.xml: The lower layer holds the tile id 2147483647 at cell (1, "
                   "0), which names no tile of its sheet (1 to 162). 4 cells of the map hold ids "
                   "beyond their sheets.\n"});
    all.push_back({"map file of the largest size",
                   map_with("<width>499</width><height>499</height>"), Outcome::MAP_SHOWN, "",
                   size_is(499, 499)});
    // Numbers of the tree: ids that name no map leave their element out.
    for (const std::string& id :
         {std::string("-1"), std::string("0"), std::string("none"), "-" + twenty_digits}) {
        all.push_back({"map tree id " + id,
                       [id](TestProject& p) {
                           p.write("data/maps/maptree.xml",
                                   "<maptree><map id=\"" + id + "\" name=\"Bad\"/></maptree>");
                       },
                       Outcome::ROOT_ROW_ONLY, "", nullptr, WindowCheck::NONE,
                       "1 map element without a valid id (“" + id.substr(0, 20)});
    }
    // Settings and start positions outside every range are read without harm.
    all.push_back({"project settings of 20 digits",
                   [twenty_digits](TestProject& p) {
                       p.write("game.rproject", "<project><current_layer>" + twenty_digits +
                                                    "</current_layer><current_scale>-" +
                                                    twenty_digits + "</current_scale></project>");
                   },
                   Outcome::MAP_SHOWN, "", nullptr, WindowCheck::DEFAULT_LAYER_AND_ZOOM});
    all.push_back({"start positions of 20 digits",
                   [twenty_digits](TestProject& p) {
                       p.write("data/game.xml", "<game><title>Quest</title><party><map>-" +
                                                    twenty_digits + "</map><x_coordinate>" +
                                                    twenty_digits +
                                                    "</x_coordinate></party></game>");
                   },
                   Outcome::MAP_SHOWN, "",
                   [](const ProjectDocument& d) {
                       EXPECT_EQ(d.get_party().get_map_id(), INT32_MIN);
                       EXPECT_EQ(d.get_party().get_x(), INT32_MAX);
                   },
                   WindowCheck::NONE, "",
                   "data/game.xml: The party's start position lies on map -2147483648, which "
                   "the project does not have."});
}

// Tileset names that would reach a file outside graphics/tilesets/: the map shows without tiles,
// even where the named file is a valid image.
inline void add_tileset_name_cases(std::vector<Case>& all) {
    for (const char* name :
         {"../x.png", "/etc/passwd", "a/b.png", "..", ".", "a\\b.png", "../café.png"}) {
        all.push_back({std::string("tileset name ") + name,
                       [name](TestProject& p) {
                           write_red_png(p.file("graphics/x.png"), 480, 256);
                           g_mkdir_with_parents(p.file("graphics/tilesets/a").c_str(), 0755);
                           write_red_png(p.file("graphics/tilesets/a/b.png"), 480, 256);
                           p.write("data/maps/map1.xml",
                                   map_text_with(std::string("<tileset>") + name + "</tileset>"));
                       },
                       Outcome::MAP_SHOWN, "names no image",
                       [](const ProjectDocument& d) { EXPECT_EQ(d.tileset_file(1), ""); },
                       WindowCheck::TRANSPARENT_PALETTE});
    }
}

// Files far larger than any of their kind, or endless, are refused by name before they fill
// the memory; a byte-order mark in front of a document is no fault.
inline void add_size_cases(std::vector<Case>& all) {
    const auto sparse_at = [](std::string relative) {
        return [relative](TestProject& p) { make_sparse_at(p, relative); };
    };
    const auto endless_at = [](std::string relative) {
        return [relative](TestProject& p) { make_endless_at(p, relative); };
    };
    const std::string too_large = "is larger than 64 MiB";
    all.insert(all.end(),
               {
                   {"project file of 3 GiB", sparse_at("game.rproject"), Outcome::OPEN_FAILS,
                    "game.rproject” " + too_large},
                   {"game file of 3 GiB", sparse_at("data/game.xml"), Outcome::OPEN_FAILS,
                    "game.xml” " + too_large},
                   {"map tree of 3 GiB", sparse_at("data/maps/maptree.xml"), Outcome::OPEN_FAILS,
                    "maptree.xml” " + too_large},
                   {"map tree links to an endless file", endless_at("data/maps/maptree.xml"),
                    Outcome::OPEN_FAILS, "maptree.xml” " + too_large},
                   {"map file of 3 GiB", sparse_at("data/maps/map1.xml"), Outcome::MAP_NOT_LOADED,
                    "map1.xml” " + too_large},
                   {"map file links to an endless file", endless_at("data/maps/map1.xml"),
                    Outcome::MAP_NOT_LOADED, "map1.xml” " + too_large},
                   {"tileset image of 3 GiB", sparse_at("graphics/tilesets/t.png"),
                    Outcome::MAP_SHOWN, "t.png\" is larger than 16 MiB"},
                   {"tileset image links to an endless file", endless_at("graphics/tilesets/t.png"),
                    Outcome::MAP_SHOWN, "t.png\" is larger than 16 MiB"},
               });
    const std::string mark = "\xEF\xBB\xBF";
    all.push_back({"every file starts with a byte-order mark",
                   [mark](TestProject& p) {
                       for (const char* file : {"game.rproject", "data/game.xml",
                                                "data/maps/maptree.xml", "data/maps/map1.xml"})
                           p.write(file, mark + p.read(file));
                   },
                   Outcome::MAP_SHOWN, "",
                   [](const ProjectDocument& d) {
                       EXPECT_EQ(d.get_game_title(), "Quest");
                       EXPECT_EQ(d.map(1)->get_width(), 3);
                   }});
}

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// The lock file an editor keeps beside the project file, spoiled: none of them is a living
// editor's, so the project opens without asking, and the editor takes the lock over or does
// without it.
inline void add_lock_cases(std::vector<Case>& all) {
    const std::string lock = ".game.rproject.lock";
    all.insert(
        all.end(),
        {
            {"lock file of a process that is gone",
             [lock](TestProject& p) {
                 p.write(lock, "999999999\n" + std::string(g_get_host_name()) + "\n\n");
             },
             Outcome::MAP_SHOWN, ""},
            {"lock file not naming a process",
             [lock](TestProject& p) { p.write(lock, "editor\n\x01\xff\n"); }, Outcome::MAP_SHOWN,
             ""},
            {"lock file is a directory", [lock](TestProject& p) { make_dir_at(p, lock); },
             Outcome::MAP_SHOWN, ""},
            {"lock file is a pipe", [lock](TestProject& p) { make_fifo_at(p, lock); },
             Outcome::MAP_SHOWN, ""},
            {"lock file links to an endless device",
             [lock](TestProject& p) { ASSERT_EQ(symlink("/dev/zero", p.file(lock).c_str()), 0); },
             Outcome::MAP_SHOWN, ""},
        });
}

inline std::vector<Case> cases() {
    std::vector<Case> all;
    const auto write = [](std::string relative, std::string text) {
        return [relative, text](TestProject& p) { p.write(relative, text); };
    };
    for (const Spoiling& s : broken_texts("project")) {
        all.push_back({std::string("project file ") + s.what, write("game.rproject", s.text),
                       Outcome::OPEN_FAILS, "game.rproject"});
    }
    for (const Spoiling& s : broken_texts("game")) {
        all.push_back({std::string("game file ") + s.what, write("data/game.xml", s.text),
                       Outcome::OPEN_FAILS, "game.xml"});
    }
    for (const Spoiling& s : broken_texts("maptree")) {
        // A map tree without any element is a tree without maps.
        all.push_back({std::string("map tree ") + s.what, write("data/maps/maptree.xml", s.text),
                       s.blank ? Outcome::ROOT_ROW_ONLY : Outcome::OPEN_FAILS,
                       s.blank ? "" : "maptree.xml"});
    }
    for (const Spoiling& s : broken_texts("map")) {
        all.push_back({std::string("map file ") + s.what, write("data/maps/map1.xml", s.text),
                       Outcome::MAP_NOT_LOADED, "could not be loaded: "});
    }
    // A stray element after a file's own is ignored: the project opens as without it.
    for (const char* relative :
         {"game.rproject", "data/game.xml", "data/maps/maptree.xml", "data/maps/map1.xml"}) {
        all.push_back({std::string(relative) + " with a second top-level element",
                       [relative](TestProject& p) {
                           p.write(relative, p.read(relative) + "<map><name>Stray</name></map>");
                       },
                       Outcome::MAP_SHOWN, "",
                       [](const ProjectDocument& d) {
                           EXPECT_EQ(d.map_name(1), "One");
                           EXPECT_EQ(d.get_game_title(), "Quest");
                           EXPECT_EQ(d.get_tree().children(0), std::vector<int>{1});
                       }});
    }
    const auto delete_file = [](std::string relative) {
        return [relative](TestProject& p) { g_remove(p.file(relative).c_str()); };
    };
    const auto dir_at = [](std::string relative) {
        return [relative](TestProject& p) { make_dir_at(p, relative); };
    };
    const auto fifo_at = [](std::string relative) {
        return [relative](TestProject& p) { make_fifo_at(p, relative); };
    };
    // The folder moves aside and a plain file takes its place.
    const auto file_at = [](std::string relative) {
        return [relative](TestProject& p) {
            g_rename(p.file(relative).c_str(), p.file(relative + "-moved").c_str());
            p.write(relative, "a plain file");
        };
    };
    all.insert(
        all.end(),
        {
            {"project file missing", delete_file("game.rproject"), Outcome::OPEN_FAILS,
             "game.rproject"},
            {"project file is a directory", dir_at("game.rproject"), Outcome::OPEN_FAILS,
             "game.rproject"},
            {"project file is a pipe", fifo_at("game.rproject"), Outcome::OPEN_FAILS,
             "game.rproject"},
            {"game file missing", delete_file("data/game.xml"), Outcome::OPEN_FAILS, "game.xml"},
            {"game file is a directory", dir_at("data/game.xml"), Outcome::OPEN_FAILS, "game.xml"},
            {"game file is a pipe", fifo_at("data/game.xml"), Outcome::OPEN_FAILS, "game.xml"},
            {"data folder is a plain file", file_at("data"), Outcome::OPEN_FAILS, "game.xml"},
            {"map tree missing", delete_file("data/maps/maptree.xml"), Outcome::ROOT_ROW_ONLY, ""},
            {"map tree is a directory", dir_at("data/maps/maptree.xml"), Outcome::ROOT_ROW_ONLY,
             ""},
            {"map tree is a pipe", fifo_at("data/maps/maptree.xml"), Outcome::ROOT_ROW_ONLY, ""},
            {"maps folder is a plain file", file_at("data/maps"), Outcome::ROOT_ROW_ONLY, ""},
            {"map file missing", delete_file("data/maps/map1.xml"), Outcome::MAP_NOT_LOADED,
             "could not be loaded"},
            {"map file is a directory", dir_at("data/maps/map1.xml"), Outcome::MAP_NOT_LOADED,
             "could not be loaded"},
            {"map file is a pipe", fifo_at("data/maps/map1.xml"), Outcome::MAP_NOT_LOADED,
             "could not be loaded"},
            {"map file links to an endless device",
             [](TestProject& p) {
                 g_remove(p.file("data/maps/map1.xml").c_str());
                 ASSERT_EQ(symlink("/dev/zero", p.file("data/maps/map1.xml").c_str()), 0);
             },
             Outcome::MAP_NOT_LOADED, "could not be loaded"},
            {"tileset folder is a plain file", file_at("graphics/tilesets"), Outcome::MAP_SHOWN,
             "could not be opened"},
            {"tileset image missing", delete_file("graphics/tilesets/t.png"), Outcome::MAP_SHOWN,
             "t.png\" is missing."},
            {"tileset image is a directory", dir_at("graphics/tilesets/t.png"), Outcome::MAP_SHOWN,
             "t.png"},
            {"tileset image is a pipe", fifo_at("graphics/tilesets/t.png"), Outcome::MAP_SHOWN,
             "t.png"},
            {"tileset image not PNG", write("graphics/tilesets/t.png", "GIF89a"),
             Outcome::MAP_SHOWN, "is not a PNG image"},
            {"tileset image cut off after its header",
             write("graphics/tilesets/t.png", huge_png_header().substr(0, 20)), Outcome::MAP_SHOWN,
             "is not a PNG image"},
            {"tileset image claims 100000 x 100000 pixels",
             write("graphics/tilesets/t.png", huge_png_header()), Outcome::MAP_SHOWN,
             "100000 x 100000 pixels"},
            {"tileset image of 1 x 1 pixel",
             [](TestProject& p) { write_red_png(p.file("graphics/tilesets/t.png"), 1, 1); },
             Outcome::MAP_SHOWN, ""},
        });
    add_size_cases(all);
    add_number_cases(all);
    add_tileset_name_cases(all);
    add_lock_cases(all);
    return all;
}

// Map 1 "One" (labelled "Tree One" in the tree) of 3 × 2 cells on the tileset t.png, in the
// project "Quest".
inline void write_valid_project(TestProject& project) {
    project.write_basics("Quest");
    write_red_png(project.file("graphics/tilesets/t.png"), 480, 256);
    project.write_maptree({{1, "Tree One", 1}});
    Map one = TestProject::numbered_map("One", 3, 2);
    one.set_tileset("t.png");
    project.write_map(1, one);
}

}  // namespace bad_project
