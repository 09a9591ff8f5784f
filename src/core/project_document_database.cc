// The project document's database: reading, changing and writing data/database.xml.
#include <glibmm/fileutils.h>

#include "core/bounded_file.h"
#include "core/file_limits.h"
#include "core/project_document.h"
#include "core/project_layout.h"
#include "core/xml_node.h"
#include "core/xml_reader.h"

namespace {

// How many of the mended values the opening names; the rest are counted.
constexpr size_t SHOWN_PROBLEMS = 10;

}  // namespace

// An unreadable file and a mended one are told apart by `database_error_`: when it is set, the
// single sentence stored by read_database() is the whole report. Otherwise the mended values are
// joined, so 12 problems give the first ten followed by " And 2 more."
std::string ProjectDocument::database_report() const {
    if (database_problems_.empty()) return {};
    const std::vector<std::string>& problems = database_problems_;
    if (!database_error_.empty()) return problems.front();
    std::string message = "The database (data/database.xml) had to be mended:";
    for (size_t i = 0; i < problems.size() && i < SHOWN_PROBLEMS; ++i) message += " " + problems[i];
    if (problems.size() > SHOWN_PROBLEMS) {
        message += " And " + std::to_string(problems.size() - SHOWN_PROBLEMS) + " more.";
    }
    return message;
}

// All database state is reset first, so each early return leaves an empty, unchanged database
// rather than remains of the previous read.
void ProjectDocument::read_database() {
    const std::string path = project_layout::database_file(project_path_);
    database_ = Database();
    database_changed_ = false;
    database_error_.clear();
    database_problems_.clear();
    remember_identity(path);
    // A missing file is no error: `database_error_` stays empty, so set_database() still accepts
    // edits to the empty database.
    if (!Glib::file_test(path, Glib::FILE_TEST_EXISTS)) return;
    XmlReadResult document;
    try {
        std::string content = bounded_file::read_or_throw(path, file_limits::XML_FILE);
        // Taken from the very bytes that get parsed, and before `content` is moved away on the
        // next line.
        identities_[path] = FileIdentity::of(path, content);
        document = XmlReader::read_file_content(std::move(content));
    } catch (const Glib::FileError& error) {
        document.error = error;
    }
    if (document.error || document.root == nullptr || document.root->name != "database") {
        const auto fault = document.error ? XmlReader::text_fault(document, path) : std::nullopt;
        database_error_ = fault            ? "it is " + *fault
                          : document.error ? std::string(document.error->what())
                                           : std::string("it holds no database element");
        // The list was cleared above, so this sentence is its front, which is what
        // database_report() returns.
        database_problems_.push_back(
            "The database (data/database.xml) could not be read: " + database_error_ +
            ". The file is left as it is, and the database cannot be changed until it is "
            "mended.");
        return;
    }
    database_.load(document.root.get(), &database_problems_);
}

bool ProjectDocument::set_database(const Database& edited) {
    if (!open_ || !database_error_.empty() || edited == database_) return false;
    // The new value and the changed flag are stored before the signal, so handlers that read the
    // document see the edited state.
    database_ = edited;
    database_changed_ = true;
    signal_database_changed_.emit();
    announce_unsaved();
    return true;
}

void ProjectDocument::reload_database() {
    if (!open_) return;
    // Unsaved edits are dropped here. The signal follows even when reading failed, because the
    // database is then empty.
    read_database();
    signal_database_changed_.emit();
    announce_unsaved();
}

void ProjectDocument::restore_unsaved_database(const Database& database) {
    if (!open_ || !database_error_.empty()) return;
    database_ = database;
    // Set without comparing, unlike in set_database(): the restored data counts as unsaved even if
    // it equals what was read.
    database_changed_ = true;
    signal_database_changed_.emit();
    announce_unsaved();
}
