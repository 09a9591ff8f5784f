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
#include "fake_clock.h"
#include "temp_dir.h"
#include "test_project.h"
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

// The editor with a ScriptedRunner answering its dialogs, a clock that stands still until the
// test moves it on, and a project folder of its own, for a test fixture to build on.
struct EditorHarness {
    ScriptedRunner runner;
    FakeClock clock;
    Editor editor{&runner, clock};
    TestProject project;
    MainWindow& window = editor.get_main_window();
};

// Paints the palette's tile at sheet cell `sheet` onto cell `cell` of the shown map with the pen,
// on `layer`, as the canvas does on a left press and release there.
inline void pen_paint(MainWindow& window, Point sheet, Point cell,
                      LayerType layer = LAYER_TYPE_LOWER) {
    window.palette.set_tile_selector(Rect{sheet.x, sheet.y, 1, 1});
    window.drawingarea.set_tile_selector(Rect{cell.x, cell.y, 1, 1});
    window.drawingarea.paint_with_pencil(window.palette.get_tile_selector());
    window.drawingarea.apply_painted_tiles(layer);
}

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
