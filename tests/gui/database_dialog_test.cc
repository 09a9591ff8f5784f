#include "ui/database_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "dialog_test_util.h"
#include "ui/index_selector.h"

namespace {

using namespace dialog_test;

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

TEST(DatabaseDialogTest, ShowsTheActorPages) {
    DatabaseDialog dialog(nullptr);
    EXPECT_EQ(dialog.get_title(), "Database");
    auto notebooks = all_of<Gtk::Notebook>(*dialog.get_content_area());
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
    for (int i = 0; i < notebooks[2]->get_n_pages(); ++i)
        EXPECT_TRUE(all_of<Gtk::Widget>(*notebooks[2]->get_nth_page(i)).size() == 1) << i;

    auto selectors = all_of<IndexSelector>(*dialog.get_content_area());
    ASSERT_EQ(selectors.size(), 1u);
    EXPECT_EQ(selectors[0]->get_entry_count(), 0);
    auto views = all_of<Gtk::TreeView>(*selectors[0]);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0]->get_column(0)->get_title(), "Characters");
}

TEST(DatabaseDialogTest, GroupTitlesAreBold) {
    GroupFrame group("Levelling", Gtk::ORIENTATION_VERTICAL);
    auto* title = dynamic_cast<Gtk::Label*>(group.get_label_widget());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->get_text(), "Levelling");
    PangoAttrList* attributes = gtk_label_get_attributes(title->gobj());
    ASSERT_NE(attributes, nullptr);
    PangoAttrIterator* iter = pango_attr_list_get_iterator(attributes);
    auto* weight =
        reinterpret_cast<PangoAttrInt*>(pango_attr_iterator_get(iter, PANGO_ATTR_WEIGHT));
    ASSERT_NE(weight, nullptr);
    EXPECT_EQ(weight->value, PANGO_WEIGHT_BOLD);
    pango_attr_iterator_destroy(iter);
}

TEST(DatabaseDialogTest, EveryButtonAndEscapeCloseItTheSameWay) {
    for (int response : {DatabaseDialog::ANSWER_OK, DatabaseDialog::ANSWER_CANCEL,
                         DatabaseDialog::ANSWER_APPLY, DatabaseDialog::ANSWER_HELP}) {
        DatabaseDialog dialog(nullptr);
        Gtk::Button* button = button_for(dialog, response);
        ASSERT_NE(button, nullptr) << response;
        button->clicked();
        EXPECT_FALSE(dialog.get_visible()) << response;
    }
    DatabaseDialog dialog(nullptr);
    press_escape(dialog);
    EXPECT_FALSE(dialog.get_visible());
}

}  // namespace
