#pragma once

#include <gtkmm/window.h>

#include <string>
#include <vector>

// The user guide: HTML pages that ship with the program (data/help/ in the source tree), shown
// in the desktop's default browser.
namespace user_guide {

// Where the guide is looked for, in this order: "data/help" and "../data/help" below the
// working directory (a source or build tree), where an installed binary has it relative to
// itself (so that an installed tree can move), and the folder it was installed to.
std::vector<std::string> search_folders();

// The guide's first page ("index.html") in the first of `folders` that holds one; empty when
// none does.
std::string find_index(const std::vector<std::string>& folders = search_folders());

// Shows the guide's first page in the browser, for `parent`. Returns what went wrong, for the
// user (no guide installed, no program to show it); empty on success.
std::string open(Gtk::Window& parent, const std::vector<std::string>& folders = search_folders());
// The same for the page `page` ("database.html") of the guide whose first page find_index finds.
std::string open_page(Gtk::Window& parent, const std::string& page,
                      const std::vector<std::string>& folders = search_folders());

}  // namespace user_guide
