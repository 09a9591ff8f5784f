/*
 * Keeps two fixed lists of names, each built on the first call to its function and returned by
 * reference, so callers share one copy that lasts as long as the program.
 */
#include "ui/credits.h"

const std::vector<Glib::ustring>& credits_authors() {
    static const std::vector<Glib::ustring> authors = {
        "Ada Brennholt",  "Corvin Maelstad", "Dagny Ourelle",  "Emeric Vasko",
        "Fenna Lindqvar", "Gideon Tharrow",  "Hild Amsberger", "Ivo Pellacourt",
        "Jorunn Estvedt", "Kasimir Oddane",  "Liesl Marrowby", "Matthis Quellen",
    };
    return authors;
}

const std::vector<Glib::ustring>& credits_artists() {
    static const std::vector<Glib::ustring> artists = {
        "Nadia Corvelle",
        "Osric Faulkney",
        "Perrine Ashgrove",
    };
    return artists;
}
