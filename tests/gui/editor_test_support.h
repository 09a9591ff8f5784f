#pragma once

// Shared by the Editor's GUI tests: a dialog runner that answers in the test's place, a
// project folder written by the test, and small helpers to look inside widgets.

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/dialog_runner.h"
#include "app/editor.h"
#include "core/map.h"
#include "core/maptree_file.h"
#include "core/project_creation.h"
#include "core/xml_writer.h"
#include "dialog_test_util.h"
#include "temp_dir.h"
#include "ui/main_window.h"
#include "ui/maptree_tree_view.h"

// Answers the editor's modal dialogs from a queue of handlers, one per dialog, and records
// what each dialog said. A dialog nobody expected fails the test and is cancelled.
class ScriptedRunner : public DialogRunner {
  public:
    using Handler = std::function<int(Gtk::Dialog&)>;

    struct Shown {
        std::string title;
        std::string text;  // a message dialog's text, "" otherwise
    };

    void then(Handler handler) { handlers_.push_back(std::move(handler)); }
    void then_answer(int response) {
        then([response](Gtk::Dialog&) { return response; });
    }
    bool all_answered() const { return handlers_.empty(); }
    const std::vector<Shown>& shown() const { return shown_; }
    // The texts of the message dialogs shown so far.
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const Shown& s : shown_) {
            if (!s.text.empty()) texts.push_back(s.text);
        }
        return texts;
    }

    int run(Gtk::Dialog& dialog) override {
        Shown shown{dialog.get_title(), ""};
        if (auto* message = dynamic_cast<Gtk::MessageDialog*>(&dialog)) {
            shown.text = message->property_text().get_value();
        }
        shown_.push_back(shown);
        if (handlers_.empty()) {
            ADD_FAILURE() << "unexpected dialog \"" << shown.title << "\" " << shown.text;
            return Gtk::RESPONSE_CANCEL;
        }
        Handler handler = std::move(handlers_.front());
        handlers_.pop_front();
        return handler(dialog);
    }

  private:
    std::deque<Handler> handlers_;
    std::vector<Shown> shown_;
};

// The labels of a message dialog's buttons, in order.
inline std::vector<std::string> button_labels(Gtk::Dialog& dialog) {
    std::vector<std::string> labels;
    for (Gtk::Widget* child : dialog.get_action_area()->get_children()) {
        if (auto* button = dynamic_cast<Gtk::Button*>(child)) labels.push_back(button->get_label());
    }
    return labels;
}

// The first descendant of `widget` of type T, depth first, or nullptr.
template <typename T>
T* find_descendant(Gtk::Widget& widget) {
    const std::vector<T*> found = dialog_test::all_of<T>(widget);
    return found.empty() ? nullptr : found.front();
}

// The text of the newest message of a status bar, or "".
inline std::string statusbar_text(Gtk::Statusbar& statusbar) {
    if (auto* label = find_descendant<Gtk::Label>(*statusbar.get_message_area())) {
        return label->get_text();
    }
    return "";
}

// A PNG of `width` × `height` pixels, every pixel opaque red; by default the size of a tileset.
inline void write_red_png(const std::string& path, int width = 480, int height = 256) {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
    auto ctx = Cairo::Context::create(surface);
    ctx->set_source_rgb(1, 0, 0);
    ctx->paint();
    surface->write_to_png(path);
}

// A project folder made by the test, removed afterwards.
class TestProject : public TempDir {
  public:
    TestProject() : TempDir("orv-editor-XXXXXX") {}

    std::string project_file() const { return file("game.rproject"); }

    // A project file, a game file titled `title`, data/maps/ and graphics/tilesets/.
    void write_basics(const std::string& title = "Test Quest", int layer = 0, int scale = 0) const {
        write("game.rproject",
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<project>\n"
              "\t<current_layer>" +
                  std::to_string(layer) +
                  "</current_layer>\n\t<current_map>0</current_map>\n"
                  "\t<current_scale>" +
                  std::to_string(scale) + "</current_scale>\n</project>");
        write("data/game.xml", project_creation::game_file_text(title));
        make_dir("data/maps");
        make_dir("graphics/tilesets");
    }
    void write_maptree(const std::vector<maptree_file::Entry>& entries) const {
        write("data/maps/maptree.xml", XmlWriter::to_text(*maptree_file::to_node(entries)));
    }
    void write_map(int id, const Map& map) const {
        write("data/maps/map" + std::to_string(id) + ".xml", XmlWriter::to_text(*map.save_data()));
    }
    // A map of `width` × `height` cells whose lower layer holds 1, 2, 3 ... row by row.
    static Map numbered_map(const std::string& name, int width = 4, int height = 3) {
        Map map(name);
        map.set_size(width, height);
        TileGrid lower = map.get_lower_layer();
        for (size_t i = 0; i < lower.cells.size(); ++i) lower.cells[i] = static_cast<int>(i) + 1;
        map.set_lower_layer(lower);
        return map;
    }
};

// The editor with a ScriptedRunner answering its dialogs and a project folder of its own, for a
// test fixture to build on.
struct EditorHarness {
    ScriptedRunner runner;
    Editor editor{&runner};
    TestProject project;
    MainWindow& window = editor.get_main_window();
};

// The rows of the editor's map tree: every row's id, label and depth (0 for top-level rows).
inline std::vector<maptree_file::Entry> tree_rows(Editor& editor) {
    std::vector<maptree_file::Entry> rows;
    editor.get_main_window().treeview.get_store()->for_each_row(
        [&](const Gtk::TreeModel::const_iterator& row, int depth) {
            rows.push_back(
                {MaptreeTreeStore::get_map_id(row), MaptreeTreeStore::get_label(row).raw(), depth});
        });
    return rows;
}
