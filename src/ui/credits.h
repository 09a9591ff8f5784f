#pragma once

#include <glibmm/ustring.h>

#include <vector>

// The people the about box names, one person per entry.
const std::vector<Glib::ustring>& credits_authors();
const std::vector<Glib::ustring>& credits_artists();
