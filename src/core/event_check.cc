/*
 * Checks a map's events and the project's start positions against the maps and files they refer
 * to, and returns each problem as a sentence. The helpers share one convention: an empty string
 * means nothing to report, anything else is a phrase without a full stop that the caller builds
 * into its sentence. Teleports and start positions both go through target_problem, so the same
 * rules decide whether a cell can be reached. The document is only read.
 */
#include "core/event_check.h"

#include <map>

#include "core/map.h"
#include "core/png_size.h"
#include "core/project_document.h"
#include "core/project_layout.h"
#include "core/utils.h"

namespace event_check {
namespace {

std::string cell_text(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string map_text(const ProjectDocument& document, int map_id) {
    return "the map “" + utils_shortened(document.map_name(map_id)) + "”";
}

// Why a map id or a cell of it cannot be reached; "" when it can (or the map's size is not
// known because its file could not be read).
std::string target_problem(const ProjectDocument& document, int map_id, int x, int y) {
    // The phrases returned here must read well after both "a Teleport to" and "start position lies
    // on", the two places they are used.
    if (!document.get_tree().contains(map_id))
        return "map " + std::to_string(map_id) + ", which the project does not have";
    const Map* target = document.map(map_id);
    if (target == nullptr) return {};
    // Cells count from 0: on a map 20 cells wide, x = 19 is the last column and x = 20 is
    // reported.
    if (x >= 0 && y >= 0 && x < target->get_width() && y < target->get_height()) return {};
    return "the cell " + cell_text(x, y) + ", outside " + map_text(document, map_id) + " (" +
           std::to_string(target->get_width()) + " × " + std::to_string(target->get_height()) +
           " cells)";
}

// Remembers the verdict on each sheet, good ones included, so a sheet shared by many pages is read
// from disk once. map_problems makes a new checker for each call, so a file changed in between is
// looked at afresh.
class SheetChecker {
  public:
    explicit SheetChecker(const std::string& project_path) : project_path_(project_path) {}

    std::string problem(const std::string& sheet) {
        auto known = seen_.find(sheet);
        if (known != seen_.end()) return known->second;
        return seen_[sheet] = look(sheet);
    }

  private:
    std::string look(const std::string& sheet) const {
        const std::string quoted = "the character sheet “" + sheet + "”";
        const auto path = project_layout::project_file(project_path_, sheet);
        // Without a path there is nothing to open, so this must come before the read.
        if (!path) return quoted + " names no file inside the project folder";
        const png_size::Result size = png_size::read(*path);
        if (!size.ok) return quoted + " " + size.problem;
        if (size.width == charset::WIDTH && size.height == charset::HEIGHT) return {};
        return quoted + " is " + std::to_string(size.width) + " × " + std::to_string(size.height) +
               " pixels; a character sheet is " + std::to_string(charset::WIDTH) + " × " +
               std::to_string(charset::HEIGHT);
    }

    std::string project_path_;
    std::map<std::string, std::string> seen_;
};

// `page` counts from 0 but is shown from 1: the first of two pages reads "(page 1)". An event with
// a single page gets no page number.
std::string event_label(const MapEvent& event, size_t page, size_t pages) {
    std::string label =
        "Event " + std::to_string(event.id) + " “" + utils_shortened(event.name) + "”";
    if (pages > 1) label += " (page " + std::to_string(page + 1) + ")";
    return label;
}

}  // namespace

std::vector<std::string> map_problems(const ProjectDocument& document, int map_id) {
    std::vector<std::string> problems;
    const Map* map = document.map(map_id);
    // A map that can't be had gives an empty list, the same as a map without problems.
    if (map == nullptr) return problems;
    SheetChecker sheets(document.get_project_path());
    for (const MapEvent& event : map->get_events()) {
        for (size_t p = 0; p < event.pages.size(); ++p) {
            const EventPage& page = event.pages[p];
            const std::string who = event_label(event, p, event.pages.size());
            const auto add = [&](const std::string& what) {
                problems.push_back(who + ": " + what + ".");
            };
            // A switch of 0 is let through here; only negative numbers and those above MAX_SWITCH
            // are reported.
            if (page.condition_switch < 0 || page.condition_switch > MAX_SWITCH)
                add("its condition names the switch " + std::to_string(page.condition_switch) +
                    " (it must be 1 to " + std::to_string(MAX_SWITCH) + ")");
            if (std::string range = page.graphic.range_problem(); !range.empty()) add(range);
            // Other kinds of graphic don't have their sheet looked up.
            if (page.graphic.kind == EventGraphic::CHARACTER) {
                if (std::string sheet = sheets.problem(page.graphic.sheet); !sheet.empty())
                    add(sheet);
            }
            for (const EventCommand& command : page.commands) {
                if (command.kind() == CommandKind::TELEPORT) {
                    const std::string target = target_problem(
                        document, command.number("map"), command.number("x"), command.number("y"));
                    if (!target.empty()) {
                        add("a Teleport to " + target);
                        // Skips the range check, so a command adds at most one problem and a bad
                        // target isn't reported twice.
                        continue;
                    }
                }
                if (std::string range = command.range_problem(); !range.empty()) add(range);
            }
        }
    }
    return problems;
}

std::vector<std::string> start_problems(const ProjectDocument& document) {
    std::vector<std::string> problems;
    for (size_t i = 0; i < game_file::START_KINDS; ++i) {
        const game_file::StartKind kind = game_file::start_kind(i);
        const StartPosition start = document.get_start(kind);
        // A start with map id 0 is passed over rather than looked up among the project's maps.
        if (start.map_id == 0) continue;
        const std::string target = target_problem(document, start.map_id, start.x, start.y);
        if (!target.empty())
            problems.push_back(std::string("The ") + game_file::start_element(kind) +
                               "'s start position lies on " + target + ".");
    }
    return problems;
}

}  // namespace event_check
