// Test → Play test: the play window over the editor, its keys, messages and menu.
#include "ui/play_window.h"

#include <gtest/gtest.h>

#include "app/editor.h"
#include "core/event_command.h"
#include "core/game_file.h"
#include "dialog_test_util.h"
#include "editor_test_support.h"
#include "ui/main_window.h"

namespace {

// The event has no window or device, which is enough only because it is handed straight to the
// play window's handlers and not sent through GTK.
GdkEventKey key_event(guint keyval, GdkEventType type = GDK_KEY_PRESS, guint state = 0) {
    GdkEventKey event{};
    event.type = type;
    event.keyval = keyval;
    event.state = state;
    return event;
}

// Writes a project with one 6 by 5 map to disk and opens it in an editor whose dialogs are
// answered from a queue. On the map a sign at (3, 1) shows a message.
class PlayWindowTest : public testing::Test, protected EditorHarness {
  protected:
    void SetUp() override {
        project.write_basics("Quest");
        project.write_maptree({{1, "Village", 1}});
        Map village = TestProject::numbered_map("Village", 6, 5);
        MapEvent sign = MapEvent::make(1, 3, 1);
        sign.name = "Sign";
        // This priority puts the sign on the party's level; the walking test needs it to block the
        // way.
        sign.pages[0].priority = EventPriority::SAME;
        EventCommand message(CommandKind::SHOW_MESSAGE);
        message.set_text("text", "Welcome to the village.");
        sign.pages[0].commands = {message};
        village.put_event(sign);
        project.write_map(1, village);
        editor.open_project(project.project_file());
        ASSERT_TRUE(editor.is_project_open());
        // The start position offered in the first test is taken from the shown map, so one has to
        // be selected.
        window.treeview.select_map(1);
    }
    // An answer left in the queue means that an expected dialog never came, which fails the test.
    void TearDown() override { EXPECT_TRUE(runner.all_answered()); }

    // Press and release both arrive before the next tick, so the engine has to remember a key that
    // is already up. The release also keeps the party from walking on.
    void press(PlayWindow& play, guint keyval) {
        GdkEventKey down = key_event(keyval);
        play.on_key(&down);
        GdkEventKey up = key_event(keyval, GDK_KEY_RELEASE);
        play.on_key_release(&up);
    }
};

TEST_F(PlayWindowTest, WithoutAStartPositionItOffersOneInTheMiddleOfTheShownMap) {
    // Answers are queued before play_test, which asks for them while it runs.
    runner.then_answer(Gtk::RESPONSE_CANCEL);
    editor.play_test();
    EXPECT_EQ(editor.get_play_window(), nullptr);
    runner.then_answer(Gtk::RESPONSE_ACCEPT);
    editor.play_test();
    ASSERT_NE(editor.get_play_window(), nullptr);
    PlayEngine& engine = editor.get_play_window()->engine();
    // The middle by whole-number division: 6 / 2 = 3 and 5 / 2 = 2.
    EXPECT_EQ((std::tuple{engine.map_id(), engine.x(), engine.y()}), (std::tuple{1, 3, 2}));
    EXPECT_EQ(editor.get_document().get_start(game_file::StartKind::PARTY).map_id, 1);
    // Accepting writes the start position into the document, so the project now has something to
    // save.
    EXPECT_TRUE(editor.has_unsaved_changes());
}

TEST_F(PlayWindowTest, ArrowsWalkTheActionKeyReadsTheSignAndTheMessageIsALabel) {
    editor.get_document().set_start(game_file::StartKind::PARTY, 1, 2, 2);
    // Saved first, so that the check for unsaved changes further down speaks only of the play
    // itself.
    editor.save_changes();
    editor.play_test();
    PlayWindow* play = editor.get_play_window();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->get_title(), "Play Test — Quest");
    const auto before = play->picture();
    press(*play, GDK_KEY_Up);
    play->run_ticks(PlayEngine::STEP_TICKS);
    EXPECT_EQ((std::pair{play->engine().x(), play->engine().y()}), (std::pair{2, 1}));
    const auto after = play->picture();
    ASSERT_TRUE(before && after);
    // The pixels of 240 rows are compared. The two pictures must be separate surfaces: if both
    // shared one buffer, the bytes would be equal whatever was drawn.
    EXPECT_NE(std::vector<unsigned char>(before->get_data(),
                                         before->get_data() + before->get_stride() * 240),
              std::vector<unsigned char>(after->get_data(),
                                         after->get_data() + after->get_stride() * 240));
    press(*play, GDK_KEY_Right);  // the sign stands in the way: the party turns to it
    play->run_ticks(2);
    EXPECT_EQ(play->engine().x(), 2);
    press(*play, GDK_KEY_Return);
    play->run_ticks(1);
    EXPECT_TRUE(play->message_label().get_visible());
    EXPECT_EQ(play->message_label().get_text(), "Welcome to the village.");
    EXPECT_EQ(play->message_label().get_accessible()->get_name(), "Welcome to the village.");
    press(*play, GDK_KEY_space);
    play->run_ticks(1);
    EXPECT_FALSE(play->message_label().get_visible());

    // Ctrl+plus and Ctrl+minus change the size, within 1 … 4 times.
    for (int i = 0; i < 5; ++i) {
        GdkEventKey plus = key_event(GDK_KEY_plus, GDK_KEY_PRESS, GDK_CONTROL_MASK);
        play->on_key(&plus);
    }
    // Five presses pass the limit from any starting size, and the single minus then gives 3, so
    // presses beyond 4 are not stored up.
    EXPECT_EQ(play->get_zoom(), 4);
    GdkEventKey minus = key_event(GDK_KEY_minus, GDK_KEY_PRESS, GDK_CONTROL_MASK);
    play->on_key(&minus);
    EXPECT_EQ(play->get_zoom(), 3);

    // The play changed nothing of the project.
    EXPECT_FALSE(editor.has_unsaved_changes());
    play->end_play();
    // The editor lets go of the window only once events have run, so its pointer is polled and not
    // checked at once.
    EXPECT_TRUE(dialog_test::pump_until([&] { return editor.get_play_window() == nullptr; }));
}

TEST_F(PlayWindowTest, ShowTitleShowsTheGameFirstAndRestartStartsAgain) {
    editor.get_document().set_start(game_file::StartKind::PARTY, 1, 2, 2);
    window.set_show_title_status(true);
    editor.play_test();
    PlayWindow* play = editor.get_play_window();
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->showing_title());
    // The same key is tried on both sides of the title: here y stays 2, and after Return it takes
    // the party to y 1.
    press(*play, GDK_KEY_Up);
    play->run_ticks(PlayEngine::STEP_TICKS);
    EXPECT_EQ(play->engine().y(), 2);  // the title screen takes no steps
    press(*play, GDK_KEY_Return);
    EXPECT_FALSE(play->showing_title());
    press(*play, GDK_KEY_Up);
    play->run_ticks(PlayEngine::STEP_TICKS);
    EXPECT_EQ(play->engine().y(), 1);
    // Restarting brings back the title and puts the party at its start position, y 2.
    play->restart();
    EXPECT_TRUE(play->showing_title());
    EXPECT_EQ(play->engine().y(), 2);
    // The labels of the whole menu are collected in order, so an added, missing or moved item
    // fails the comparison.
    std::vector<std::string> items;
    for (Gtk::Widget* item : play->escape_menu().get_children())
        items.push_back(dynamic_cast<Gtk::MenuItem*>(item)->get_label());
    EXPECT_EQ(items, (std::vector<std::string>{"Resume", "Restart", "End Play Test"}));
}

}  // namespace
