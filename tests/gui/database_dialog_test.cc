/*
 * Drives the database dialog through its widgets and checks the result in dialog.get_database().
 * Widgets are found by type, label or accessible name, then changed or clicked as a user would.
 * Dialogs that a page opens go to the runner of an Answers object, whose queued handlers play the
 * user, so a handler must be queued before the action that opens its dialog. Tests that use the
 * pointer or compare drawn pixels first run the event loop until the widget is mapped.
 */
#include "ui/database_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "core/picture_sheets.h"
#include "dialog_test_util.h"
#include "render/sheet_pictures.h"
#include "synthetic_events.h"
#include "ui/index_selector.h"
#include "ui/sheet_picker_dialog.h"

namespace {

using namespace dialog_test;
using Preset = ParameterCurve::Preset;

// Ends in a slash, so a file's path relative to the project can be appended directly.
const std::string kSample = std::string(ORV_SOURCE_DIR) + "/data/sample/";

bool has_label(Gtk::Widget& root, const Glib::ustring& text) {
    auto texts = label_texts(root);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::vector<Glib::ustring> tab_labels(Gtk::Notebook& notebook) {
    std::vector<Glib::ustring> labels;
    for (int i = 0; i < notebook.get_n_pages(); ++i)
        labels.push_back(notebook.get_tab_label_text(*notebook.get_nth_page(i)));
    return labels;
}

// The widget of type T whose accessible name is `name`, below `root`.
template <typename T>
T* named(Gtk::Widget& root, const Glib::ustring& name) {
    // The first match in all_of's order is returned, and null when there is none, so callers test
    // the pointer before using it.
    for (T* widget : all_of<T>(root))
        if (widget->get_accessible()->get_name() == name) return widget;
    return nullptr;
}

// Answers the dialogs a page opens, one handler each, in order.
struct Answers {
    std::deque<std::function<int(Gtk::Dialog&)>> handlers;
    std::vector<std::string> titles;
    RunDialog runner() {
        // The runner captures `this`, so an Answers has to outlive the dialog that holds its
        // runner; the tests declare it first.
        return [this](Gtk::Dialog& dialog) {
            titles.push_back(dialog.get_title());
            // An unplanned dialog fails the test and is cancelled, instead of waiting for an
            // answer that would not come.
            if (handlers.empty()) {
                ADD_FAILURE() << "unexpected dialog " << dialog.get_title();
                return int(Gtk::RESPONSE_CANCEL);
            }
            // Taken off the queue before it runs, so that a dialog opened from within a handler
            // would get the next one.
            auto handler = std::move(handlers.front());
            handlers.pop_front();
            return handler(dialog);
        };
    }
};

// Actor 1 differs from a default actor only in its name, actor 2 in its name and maximum level.
// The tests on changing the actor count rely on which actors hold data.
Database two_actors() {
    Database database;
    database.set_actor_count(2);
    database.actor(1).name = "Aldo";
    database.actor(2).name = "Bea";
    database.actor(2).maximum_level = 40;
    return database;
}

TEST(DatabaseDialogTest, ShowsTheActorPages) {
    DatabaseDialog dialog(nullptr);
    EXPECT_EQ(dialog.get_title(), "Database");
    auto notebooks = all_of<Gtk::Notebook>(*dialog.get_content_area());
    // The notebooks are nested, and all_of lists the outer ones first; the indices 0, 1 and 2
    // below depend on that order.
    ASSERT_EQ(notebooks.size(), 3u);  // database, actor, curves
    EXPECT_EQ(tab_labels(*notebooks[0]), (std::vector<Glib::ustring>{"Actors"}));
    EXPECT_EQ(tab_labels(*notebooks[1]),
              (std::vector<Glib::ustring>{"General", "Graphics", "Curves"}));
    EXPECT_EQ(tab_labels(*notebooks[2]),
              (std::vector<Glib::ustring>{"Max Hp", "Max Mp", "Max Attack", "Max Defense",
                                          "Max Spirit", "Max Speed"}));
    EXPECT_EQ(notebooks[2]->get_tab_pos(), Gtk::POS_BOTTOM);

    Gtk::Widget& general = *notebooks[1]->get_nth_page(0);
    for (const char* text : {"Identification", "Name:", "Title:", "Levelling",
                             "Initial:", "Maximum:", "Miscellaneous"})
        EXPECT_TRUE(has_label(general, text)) << text;
    EXPECT_FALSE(has_label(general, "Profession"));
    Gtk::Widget& graphics = *notebooks[1]->get_nth_page(1);
    for (const char* text : {"Face", "Map Graphic", "Battle Animations"})
        EXPECT_TRUE(has_label(graphics, text)) << text;
    // Each curve page: its groups, the spin buttons and the buttons, in a colour of its own.
    std::vector<std::string> colours;
    for (int i = 0; i < notebooks[2]->get_n_pages(); ++i) {
        Gtk::Widget& page = *notebooks[2]->get_nth_page(i);
        for (const char* text : {"Curve", "Level", "Value", "Easy choice"})
            EXPECT_TRUE(frame_titled(page, text)) << i << text;
        for (const char* text : {"Create ...", "Great", "Good", "Normal", "Low"})
            EXPECT_TRUE(button_labelled<Gtk::Button>(page, text)) << i << text;
        colours.push_back(dynamic_cast<CurveFrame&>(page).get_color().to_string());
    }
    // Sorting puts equal colours side by side, so unique() returns the end only when no two pages
    // share one.
    std::sort(colours.begin(), colours.end());
    EXPECT_EQ(std::unique(colours.begin(), colours.end()), colours.end());

    // A new database: one actor, selected.
    auto selectors = all_of<IndexSelector>(*dialog.get_content_area());
    ASSERT_EQ(selectors.size(), 1u);
    EXPECT_EQ(selectors[0]->get_entry_count(), 1);
    EXPECT_EQ(selectors[0]->get_entry(0), "0001: ");
    EXPECT_EQ(selectors[0]->get_selected(), 0);
    auto views = all_of<Gtk::TreeView>(*selectors[0]);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0]->get_column(0)->get_title(), "Characters");
}

TEST(DatabaseDialogTest, GroupTitlesAreBold) {
    GroupFrame group("Levelling", Gtk::ORIENTATION_VERTICAL);
    auto* title = dynamic_cast<Gtk::Label*>(group.get_label_widget());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->get_text(), "Levelling");
    // The list belongs to the label and is not freed here; the iterator made from it is ours and
    // is destroyed below.
    PangoAttrList* attributes = gtk_label_get_attributes(title->gobj());
    ASSERT_NE(attributes, nullptr);
    PangoAttrIterator* iter = pango_attr_list_get_iterator(attributes);
    auto* weight =
        reinterpret_cast<PangoAttrInt*>(pango_attr_iterator_get(iter, PANGO_ATTR_WEIGHT));
    ASSERT_NE(weight, nullptr);
    EXPECT_EQ(weight->value, PANGO_WEIGHT_BOLD);
    pango_attr_iterator_destroy(iter);
}

TEST(DatabaseDialogTest, OkCancelAndEscapeEndItApplyAndHelpLeaveItOpen) {
    for (int response : {DatabaseDialog::ANSWER_OK, DatabaseDialog::ANSWER_CANCEL,
                         DatabaseDialog::ANSWER_APPLY, DatabaseDialog::ANSWER_HELP}) {
        // A new dialog for each answer, since OK and Cancel hide the one they are clicked in.
        DatabaseDialog dialog(nullptr);
        Gtk::Button* button = button_for(dialog, response);
        ASSERT_NE(button, nullptr) << response;
        button->clicked();
        const bool stays =
            response == DatabaseDialog::ANSWER_APPLY || response == DatabaseDialog::ANSWER_HELP;
        EXPECT_EQ(dialog.get_visible(), stays) << response;
    }
    DatabaseDialog dialog(nullptr);
    press_escape(dialog);
    EXPECT_FALSE(dialog.get_visible());
}

TEST(DatabaseDialogTest, TheGeneralPageEditsTheSelectedActor) {
    DatabaseDialog dialog(nullptr, two_actors());
    ActorFrame& frame = dialog.get_actor_frame();
    EXPECT_EQ(frame.get_entry(1), "0002: Bea");
    auto* name = named<Gtk::Entry>(frame, "Name");
    auto* initial = named<Gtk::SpinButton>(frame, "Initial level");
    auto* maximum = named<Gtk::SpinButton>(frame, "Maximum level");
    auto* chance = named<Gtk::SpinButton>(frame, "Critical chance");
    auto* critical = button_labelled<Gtk::CheckButton>(frame, "Critical chance:");
    auto* strong = button_labelled<Gtk::CheckButton>(frame, "Strong defense");
    ASSERT_TRUE(name && initial && maximum && chance && critical && strong);
    EXPECT_EQ(name->get_text(), "Aldo");

    frame.select(1);
    EXPECT_EQ(frame.get_selected_actor(), 2);
    EXPECT_EQ(name->get_text(), "Bea");
    EXPECT_EQ(maximum->get_value_as_int(), 40);
    // The list entry is read without leaving the field: typing must update the selector at once.
    name->set_text("Beatrix");
    EXPECT_EQ(frame.get_entry(1), "0002: Beatrix");
    // The initial level pulls the maximum along, and back.
    initial->set_value(45);
    EXPECT_EQ(maximum->get_value_as_int(), 45);
    // The pair has to keep initial <= maximum from both sides: 45 raised the maximum from 40, and
    // 10 now lowers the initial level from 45.
    maximum->set_value(10);
    EXPECT_EQ(initial->get_value_as_int(), 10);
    // The chance stays usable after this, which shows that it depends on the critical hits box and
    // not on strong defense.
    strong->set_active(true);
    EXPECT_TRUE(chance->get_sensitive());
    critical->set_active(false);
    EXPECT_FALSE(chance->get_sensitive());
    chance->set_value(500);  // clamped by the spin button

    const Actor& bea = dialog.get_database().actor(2);
    EXPECT_EQ(bea.name, "Beatrix");
    EXPECT_EQ(bea.initial_level, 10);
    EXPECT_EQ(bea.maximum_level, 10);
    EXPECT_TRUE(bea.strong_defense);
    EXPECT_FALSE(bea.critical_hits);
    // The 500 was set while the field was insensitive, and the clamped 100 is stored all the same.
    EXPECT_EQ(bea.critical_chance, 100);
    EXPECT_EQ(dialog.get_database().actor(1).name, "Aldo");
    frame.select(0);
    EXPECT_EQ(name->get_text(), "Aldo");
    // Critical hits were switched off for actor 2 only, so returning to actor 1 has to make the
    // field sensitive again.
    EXPECT_TRUE(chance->get_sensitive());
}

TEST(DatabaseDialogTest, MaxNumberAsksBeforeActorsWithDataGo) {
    Answers answers;
    Database database = two_actors();
    // Actors 3 and 4 are added with defaults; the title then makes 4 an actor with data, while 3
    // stays without.
    database.set_actor_count(4);
    database.actor(4).title = "kept";
    DatabaseDialog dialog(nullptr, database, "", answers.runner());
    ActorFrame& frame = dialog.get_actor_frame();
    frame.select_actor(4);

    // Up: new actors with the defaults.
    answers.handlers.push_back([](Gtk::Dialog& asked) {
        named<Gtk::SpinButton>(asked, "Number of characters")->set_value(6);
        return int(Gtk::RESPONSE_OK);
    });
    frame.ask_actor_count();
    EXPECT_EQ(dialog.get_database().actor_count(), 6);
    EXPECT_EQ(frame.get_entry_count(), 6);
    EXPECT_EQ(frame.get_entry(5), "0006: ");
    // Growing the list must not move the selection.
    EXPECT_EQ(frame.get_selected_actor(), 4);

    // Down past actors holding data: asked, naming how many; Cancel keeps them.
    std::string question;
    answers.handlers.push_back([&](Gtk::Dialog& asked) {
        question = dynamic_cast<Gtk::MessageDialog&>(asked).property_text().get_value();
        return int(Gtk::RESPONSE_CANCEL);
    });
    // Going from 6 to 1 would drop actors 2 to 6. Of these, 2 has a name and a maximum level and 4
    // has a title, while 3, 5 and 6 are defaults, so the question says 2.
    EXPECT_FALSE(frame.change_actor_count(1));
    EXPECT_EQ(question, "Remove 2 characters that hold data?");
    EXPECT_EQ(dialog.get_database().actor_count(), 6);
    answers.handlers.push_back([](Gtk::Dialog&) { return int(Gtk::RESPONSE_OK); });
    // Drops 4, 5 and 6, and asks because of actor 4. The selected actor 4 is gone afterwards, so
    // the selection falls back to the last one left, 3.
    EXPECT_TRUE(frame.change_actor_count(3));
    EXPECT_EQ(dialog.get_database().actor_count(), 3);
    EXPECT_EQ(frame.get_selected_actor(), 3);
    // Down past default actors only: no question.
    EXPECT_TRUE(frame.change_actor_count(2));
    EXPECT_TRUE(answers.handlers.empty());
    EXPECT_EQ(frame.get_entry_count(), 2);
}

TEST(DatabaseDialogTest, CurveButtonsAndThePointerSetTheCurve) {
    Answers answers;
    DatabaseDialog dialog(nullptr, two_actors(), "", answers.runner());
    CurveFrame& hp = dialog.get_actor_frame().get_curve().get_curve(Actor::MAX_HP);
    auto* value = named<Gtk::SpinButton>(hp, "Value");
    ASSERT_NE(value, nullptr);
    hp.set_level(1);
    // The presets work from the value at level 1: with 20 there, Great ends at 200 (ten times) and
    // Low at 80 (four times).
    value->set_value(20);
    hp.get_preset_button(Preset::GREAT).clicked();
    // A reference into the dialog's own database, so the later checks see each change without
    // fetching the curve again.
    const ParameterCurve& curve = dialog.get_database().actor(1).curves[Actor::MAX_HP];
    EXPECT_EQ(curve.value(1), 20);
    EXPECT_EQ(curve.value(99), 200);
    hp.set_level(99);
    EXPECT_EQ(value->get_value_as_int(), 200);
    hp.get_preset_button(Preset::LOW).clicked();
    EXPECT_EQ(curve.value(99), 80);

    answers.handlers.push_back([](Gtk::Dialog& asked) {
        named<Gtk::SpinButton>(asked, "Level 1")->set_value(100);
        named<Gtk::SpinButton>(asked, "Level 99")->set_value(900);
        dynamic_cast<Gtk::ComboBoxText*>(named<Gtk::ComboBox>(asked, "Shape"))->set_active(1);
        return int(Gtk::RESPONSE_OK);
    });
    button_labelled<Gtk::Button>(hp, "Create ...")->clicked();
    EXPECT_EQ(curve.value(1), 100);
    // Level 50 is 49 of the 98 steps from 1 to 99, so the line gives 100 + 800 * 49 / 98 = 500.
    EXPECT_EQ(curve.value(50), 500);  // a straight line
    EXPECT_EQ(curve.value(99), 900);

    // A press and a drag on the curve area set the values under the pointer.
    all_of<Gtk::Notebook>(dialog.get_actor_frame())[0]->set_current_page(2);  // Curves
    // The area has its window and final size only once it is mapped; point_of and the events below
    // need both.
    ASSERT_TRUE(pump_until([&] { return hp.get_drawing_area().get_mapped(); }));
    Gtk::DrawingArea& area = hp.get_drawing_area();
    const Gdk::Point at10 = hp.point_of(10, 300);
    synthetic::button(area, GDK_BUTTON_PRESS, 1, at10.get_x(), at10.get_y());
    // Pointer positions are whole pixels, so the value is only near the one asked for. The spin
    // button must still show exactly what was stored.
    EXPECT_NEAR(curve.value(10), 300, 6);
    EXPECT_EQ(hp.get_level(), 10);
    EXPECT_EQ(value->get_value_as_int(), curve.value(10));
    int origin_x = 0, origin_y = 0;
    // The motion is given in screen coordinates, unlike the presses, so the window's origin is
    // added to the point.
    area.get_window()->get_origin(origin_x, origin_y);
    const Gdk::Point at20 = hp.point_of(20, 600);
    synthetic::motion(area, origin_x + at20.get_x(), origin_y + at20.get_y(), GDK_BUTTON1_MASK);
    synthetic::button(area, GDK_BUTTON_RELEASE, 1, at20.get_x(), at20.get_y());
    EXPECT_NEAR(curve.value(20), 600, 6);
    EXPECT_EQ(hp.get_level(), 20);
    // The levels between got values on the line.
    EXPECT_NEAR(curve.value(15), 450, 20);
}

TEST(DatabaseDialogTest, ChoosingAFaceAndAMapGraphicDrawsThem) {
    Answers answers;
    DatabaseDialog dialog(nullptr, two_actors(), kSample, answers.runner());
    ActorGraphics& graphics = dialog.get_actor_frame().get_graphics();
    EXPECT_FALSE(graphics.get_face_frame().has_picture());
    std::string started_in;
    const auto choose_file = [&](const std::string& file) {
        // `file` is captured by value because the handler runs after choose_file has returned;
        // started_in is a reference, so that the test can read it later.
        answers.handlers.push_back([&started_in, file](Gtk::Dialog& asked) {
            auto& chooser = dynamic_cast<Gtk::FileChooserDialog&>(asked);
            chooser.show();
            // The chooser loads its folder and takes a file name asynchronously, so the loop runs
            // until each has arrived; otherwise the answer could be given with nothing chosen.
            EXPECT_TRUE(pump_until([&] { return !chooser.get_current_folder().empty(); }));
            started_in = chooser.get_current_folder();
            chooser.set_filename(kSample + file);
            EXPECT_TRUE(pump_until([&] { return chooser.get_filename() == kSample + file; }));
            return int(Gtk::RESPONSE_ACCEPT);
        });
    };
    const auto pick = [&](int index) {
        answers.handlers.push_back([index](Gtk::Dialog& asked) {
            auto& picker = dynamic_cast<SheetPickerDialog&>(asked);
            picker.show();
            EXPECT_TRUE(pump_until([&] { return picker.get_drawing_area().get_mapped(); }));
            // Faces use the sheet's own layout function; map graphics are 72 x 128 blocks, four to
            // a row. Index 6 is column 2, row 1, so its block starts at (144, 128).
            const Rect cell = asked.get_title() == "Choose a Face"
                                  ? picture_sheets::face_rect(index)
                                  : Rect{index % 4 * 72, index / 4 * 128, 72, 128};
            const int scale = SheetPickerDialog::SCALE;
            // Five sheet pixels inside the cell, clear of its border, and multiplied because the
            // picker shows the sheet enlarged.
            synthetic::button(picker.get_drawing_area(), GDK_BUTTON_PRESS, 1, (cell.x + 5) * scale,
                              (cell.y + 5) * scale);
            EXPECT_EQ(picker.get_selected(), index);
            return int(Gtk::RESPONSE_OK);
        });
    };
    choose_file("graphics/faces/heroes.png");
    pick(5);
    graphics.choose_face();
    // Checked before the next choice, which overwrites started_in.
    EXPECT_EQ(started_in, kSample + "graphics/faces");
    choose_file("graphics/charsets/heroes.png");
    pick(6);
    graphics.choose_map_graphic();
    EXPECT_TRUE(answers.handlers.empty());
    const Actor& actor = dialog.get_database().actor(1);
    EXPECT_EQ(actor.face_file, "graphics/faces/heroes.png");
    EXPECT_EQ(actor.face_index, 5);
    EXPECT_EQ(actor.charset_file, "graphics/charsets/heroes.png");
    EXPECT_EQ(actor.charset_index, 6);

    // The face frame shows face 5 of the sheet at its size.
    std::string error;
    // The sheet is read again apart from the dialog, to have pixels to compare the drawn face
    // with.
    auto sheet =
        sheet_pictures::read(kSample, actor.face_file, sheet_pictures::Kind::FACE_SHEET, error);
    ASSERT_TRUE(sheet);
    all_of<Gtk::Notebook>(dialog.get_actor_frame())[0]->set_current_page(1);  // Graphics
    Gtk::DrawingArea& face = graphics.get_face_frame().get_drawing_area();
    ASSERT_TRUE(pump_until([&] { return face.get_mapped(); }));
    ASSERT_EQ(face.get_allocated_width(), 48);
    ASSERT_EQ(face.get_allocated_height(), 48);
    auto drawn = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 48, 48);
    // Draws the widget into an image through GTK, without a screenshot; the image has the widget's
    // 48 x 48 size, so positions match one to one.
    gtk_widget_draw(GTK_WIDGET(face.gobj()), Cairo::Context::create(drawn)->cobj());
    drawn->flush();
    const Rect place = picture_sheets::face_rect(5);
    const auto pixel = [](const Cairo::RefPtr<Cairo::ImageSurface>& s, int x, int y) {
        // The stride counts bytes, so the row is added before the cast; x then steps over whole
        // 32-bit pixels.
        return reinterpret_cast<const uint32_t*>(s->get_data() + y * s->get_stride())[x];
    };
    for (auto [x, y] : {std::pair{24, 24}, {10, 40}, {3, 3}})
        EXPECT_EQ(pixel(drawn, x, y), pixel(sheet, place.x + x, place.y + y)) << x << "," << y;

    // The map graphic walks while shown, and stops when the dialog is hidden.
    AnimatedFrame& walker = graphics.get_map_graphic_frame();
    // The walk advances with the event loop, so the test waits for another frame number instead of
    // expecting a certain one.
    ASSERT_TRUE(pump_until([&] { return walker.is_animating(); }));
    const int first = walker.get_current_frame();
    ASSERT_TRUE(pump_until([&] { return walker.get_current_frame() != first; }));
    dialog.hide();
    EXPECT_FALSE(walker.is_animating());
}

TEST(DatabaseDialogTest, AFileOfTheWrongSizeIsRefusedWithAMessage) {
    Answers answers;
    DatabaseDialog dialog(nullptr, two_actors(), kSample, answers.runner());
    // Two handlers in the order the dialogs come: the file chooser, then the message. A picker
    // opened for the refused file would get the second one, and its cast to MessageDialog would
    // throw.
    answers.handlers.push_back([](Gtk::Dialog& asked) {
        auto& chooser = dynamic_cast<Gtk::FileChooserDialog&>(asked);
        chooser.set_filename(kSample + "graphics/tilesets/village.png");
        EXPECT_TRUE(pump_until([&] { return !chooser.get_filename().empty(); }));
        return int(Gtk::RESPONSE_ACCEPT);
    });
    std::string message;
    answers.handlers.push_back([&](Gtk::Dialog& asked) {
        message = dynamic_cast<Gtk::MessageDialog&>(asked).property_text().get_value();
        return int(Gtk::RESPONSE_OK);
    });
    dialog.get_actor_frame().get_graphics().choose_face();
    // The message has to give both the size found and the size needed, so that the user can tell
    // what is wrong with the file.
    EXPECT_NE(message.find("is 480 x 256 pixels; a face sheet is 192 x 192 pixels"),
              std::string::npos)
        << message;
    // A refused file must leave the actor as it was.
    EXPECT_EQ(dialog.get_database().actor(1).face_file, "");
}

}  // namespace
