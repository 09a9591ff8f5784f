/*
 * Checks how the user guide is found and opened, and that its pages in the source tree hang
 * together. find_index() turns a list of folders into the path of a page or an empty string, and
 * open() returns a text describing the problem when the guide cannot be shown. The page tests read
 * the HTML by plain text search, so they rely on links written as href=" and on bare nav tags. The
 * last test changes the desktop's default program and PATH for the whole process, and has to put
 * both back.
 */
#include "ui/user_guide.h"

#include <gtest/gtest.h>

#include "dialog_test_util.h"
#include "temp_dir.h"

TEST(UserGuide, FoundInTheFirstFolderThatHoldsIt) {
    TempDir dir;
    dir.write("second/index.html", "<html></html>");
    dir.write("third/index.html", "<html></html>");
    dir.make_dir("first");
    // The missing folder and the one without a page are passed over, and the second folder wins
    // over the third, which holds a page too.
    EXPECT_EQ(user_guide::find_index(
                  {dir.file("missing"), dir.file("first"), dir.file("second"), dir.file("third")}),
              dir.file("second/index.html"));
    EXPECT_EQ(user_guide::find_index({dir.file("first")}), "");
    // A folder called index.html is no page.
    dir.make_dir("fourth/index.html");
    EXPECT_EQ(user_guide::find_index({dir.file("fourth")}), "");
}

TEST(UserGuide, TheSourceTreeHoldsEveryPageTheIndexLinksTo) {
    // The tests run from the source tree, as the editor does while developed.
    const std::string index = user_guide::find_index();
    ASSERT_EQ(index, ORV_SOURCE_DIR "/data/help/index.html");
    const std::string text = Glib::file_get_contents(index);
    int links = 0;
    for (size_t at = text.find("href=\""); at != std::string::npos;
         at = text.find("href=\"", at + 1)) {
        // The 6 is the length of href=" including the quote, so at + 6 is the first character of
        // the target and end is its closing quote.
        const size_t end = text.find('"', at + 6);
        const std::string target = text.substr(at + 6, end - at - 6);
        // A colon marks a target with a scheme, such as a web address, and a leading # a place in
        // the same page; neither names a file in the help folder.
        if (target.find(':') != std::string::npos || target[0] == '#') continue;
        ++links;
        // Cuts off the place within the page: "a.html#b" becomes "a.html". Without a # find()
        // gives npos and substr() keeps the whole target.
        const std::string page = target.substr(0, target.find('#'));
        EXPECT_TRUE(
            Glib::file_test(ORV_SOURCE_DIR "/data/help/" + page, Glib::FILE_TEST_IS_REGULAR))
            << target;
    }
    // Keeps the test from passing without having checked anything, should the search stop matching
    // how the links are written.
    EXPECT_GE(links, 5);
}

// Each page carries the index's navigation bar, so that every page is reached from every other.
TEST(UserGuide, EveryPageHasTheIndexsNavigationBar) {
    // Gives the text from the opening tag up to the closing one, or an empty string when either is
    // absent.
    const auto nav_of = [](const std::string& page) {
        const std::string text = Glib::file_get_contents(ORV_SOURCE_DIR "/data/help/" + page);
        const size_t from = text.find("<nav>"), to = text.find("</nav>");
        return from == std::string::npos || to == std::string::npos ? std::string()
                                                                    : text.substr(from, to - from);
    };
    const std::string index_nav = nav_of("index.html");
    // Has to hold before the comparison below: with an empty bar in the index, pages without a bar
    // would count as equal to it.
    ASSERT_NE(index_nav, "");
    Glib::Dir folder(ORV_SOURCE_DIR "/data/help");
    int pages = 0;
    for (const std::string& name : folder) {
        if (!Glib::str_has_suffix(name, ".html")) continue;
        ++pages;
        EXPECT_EQ(nav_of(name), index_nav) << name;
        // Equal bars are not enough: the bar must also link to each page found in the folder, so a
        // page added there without a link fails here.
        EXPECT_NE(index_nav.find("href=\"" + name + "\""), std::string::npos) << name;
    }
    EXPECT_GE(pages, 5);
}

TEST(UserGuide, AMissingGuideIsToldNotIgnored) {
    TempDir dir;
    Gtk::Window window;
    // The folder given does not exist, so nothing is launched; the text returned has to name the
    // folder that was searched.
    const std::string problem = user_guide::open(window, {dir.file("nowhere")});
    EXPECT_NE(problem.find("The user guide is not installed"), std::string::npos) << problem;
    EXPECT_NE(problem.find(dir.file("nowhere")), std::string::npos) << problem;
}

TEST(UserGuide, ADesktopThatCannotShowItSaysSoAndNamesTheFile) {
    // The desktop's choice for web pages is a program that needs a terminal, and no terminal
    // is found: the launch fails, as it does on a desktop without a browser.
    const std::string applications = Glib::get_user_data_dir() + "/applications";
    const std::string entry = applications + "/orv-terminal-reader.desktop";
    const std::string defaults = Glib::get_user_config_dir() + "/mimeapps.list";
    g_mkdir_with_parents(applications.c_str(), 0755);
    g_mkdir_with_parents(Glib::get_user_config_dir().c_str(), 0755);
    Glib::file_set_contents(entry,
                            "[Desktop Entry]\nType=Application\nName=Terminal Reader\n"
                            "Exec=/bin/true %u\nTerminal=true\nMimeType=text/html;\n");
    Glib::file_set_contents(defaults,
                            "[Default Applications]\ntext/html=orv-terminal-reader.desktop\n");
    // GIO sees new desktop files through its folder monitors.
    ASSERT_TRUE(dialog_test::pump_until([] {
        auto chosen = Gio::AppInfo::get_default_for_type("text/html", false);
        return chosen && chosen->get_id() == "orv-terminal-reader.desktop";
    }));
    TempDir no_programs;
    const std::string path = Glib::getenv("PATH");
    // GIO looks for a terminal program along PATH, so an empty folder there leaves none to find.
    // PATH is restored right after the call, before the checks, since later tests in the process
    // share it.
    Glib::setenv("PATH", no_programs.path());
    Gtk::Window window;
    const std::string problem = user_guide::open(window);
    Glib::setenv("PATH", path);
    // Removed so that later tests do not find this program as the default for web pages.
    g_remove(entry.c_str());
    g_remove(defaults.c_str());
    EXPECT_NE(problem.find("The desktop could not show the user guide"), std::string::npos)
        << problem;
    EXPECT_NE(problem.find(ORV_SOURCE_DIR "/data/help/index.html"), std::string::npos) << problem;
}
