/*
 * Moves a play forward tick by tick. press() turns the party and starts a step; tick() completes
 * the step, lets arrive() touch the event there, then advances the one main run and after it the
 * parallel runs. Runs work on copies of their page's commands but share the switches, the single
 * message, and the tables of stopped events and unpaused commands. start() has to succeed first:
 * while the map id is 0, keys are refused and ticks do nothing.
 */
#include "core/play_engine.h"

#include <glibmm/fileutils.h>

#include "core/map.h"
#include "core/project_document.h"
#include "core/project_layout.h"
#include "core/start_position.h"

namespace {

// Both tables are indexed by facing, in the order of the direction keys; rows count downwards, so
// up is −1.
constexpr int DX[] = {0, 1, 0, -1};
constexpr int DY[] = {-1, 0, 1, 0};

std::string cell_text(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// A text in one line: quotes and backslashes escaped, line breaks as \n.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
    }
    return out + "\"";
}

bool is_touch(EventTrigger trigger) {
    return trigger == EventTrigger::PLAYER_TOUCH || trigger == EventTrigger::EVENT_TOUCH;
}

}  // namespace

PlayEngine::PlayEngine(const ProjectDocument& document, Hooks hooks)
    : document_(document), hooks_(std::move(hooks)) {
    // Filled in here so that execute() can call it without a test; an empty play_sound is tested
    // there instead. The project path is read at each call, not kept.
    if (!hooks_.sound_playable) {
        hooks_.sound_playable = [this](const std::string& file) {
            const auto path = project_layout::project_file(document_.get_project_path(), file);
            return path && Glib::file_test(*path, Glib::FILE_TEST_IS_REGULAR);
        };
    }
}

bool PlayEngine::start(std::string& problem) {
    const StartPosition party = document_.get_start(game_file::StartKind::PARTY);
    const Map* map = document_.map(party.map_id);
    // Tested before the missing map, so that an unset start gets its own explanation instead of a
    // complaint about map 0.
    if (party.map_id <= 0) {
        problem =
            "The game has no start position for the party: choose Set Start Position → "
            "Party on a map's event layer.";
        return false;
    }
    if (map == nullptr) {
        problem = "The party starts on map " + std::to_string(party.map_id) +
                  ", which the project does not hold.";
        return false;
    }
    if (party.x < 0 || party.y < 0 || party.x >= map->get_width() || party.y >= map->get_height()) {
        problem =
            "The party's start cell " + cell_text(party.x, party.y) + " lies outside its map.";
        return false;
    }
    // Set only after every check, so a first start that fails leaves the map id at 0 and the
    // engine idle.
    map_id_ = party.map_id;
    x_ = from_x_ = party.x;
    y_ = from_y_ = party.y;
    facing_ = 2;
    say("start on " + where());
    return true;
}

const Map* PlayEngine::current_map() const { return document_.map(map_id_); }

std::string PlayEngine::where() const {
    return "map " + std::to_string(map_id_) + " at " + cell_text(x_, y_) + " facing " +
           facing_name(facing_);
}

const EventPage* PlayEngine::current_page(const MapEvent& event) const {
    // Later pages win, and switch 0 means no condition. With conditions 0 and 5, the second page
    // applies while switch 5 is on, the first otherwise.
    for (auto page = event.pages.rbegin(); page != event.pages.rend(); ++page)
        if (page->condition_switch == 0 || switch_on(page->condition_switch)) return &*page;
    return nullptr;
}

const MapEvent* PlayEngine::event_at(int x, int y) const {
    const Map* map = current_map();
    return map ? map->event_at(x, y) : nullptr;
}

std::optional<std::pair<int, int>> PlayEngine::neighbour(int x, int y, int facing) const {
    const Map* map = current_map();
    if (map == nullptr) return std::nullopt;
    const int width = map->get_width(), height = map->get_height();
    // 1 wraps the rows (top and bottom edges meet), 2 the columns, 3 both.
    const bool wraps_vertically = map->get_scroll_type() & 1;
    const bool wraps_horizontally = map->get_scroll_type() & 2;
    int nx = x + DX[facing], ny = y + DY[facing];
    if (nx < 0 || nx >= width) {
        if (!wraps_horizontally) return std::nullopt;
        // Adding the width first keeps the remainder from being negative: on 20 columns, −1
        // becomes 19 and 20 becomes 0.
        nx = (nx + width) % width;
    }
    if (ny < 0 || ny >= height) {
        if (!wraps_vertically) return std::nullopt;
        ny = (ny + height) % height;
    }
    return std::pair{nx, ny};
}

bool PlayEngine::busy() const {
    // A pending autorun counts even between two of its runs, so the party cannot slip a step in.
    // It is held until a switch changes the page or the event is stopped.
    return step_ticks_ > 0 || main_ || message_ || autorun() != nullptr;
}

const MapEvent* PlayEngine::autorun() const {
    const Map* map = current_map();
    if (map == nullptr) return nullptr;
    for (const MapEvent& event : map->get_events()) {
        // Without this, an autorun that failed would still count as busy and hold the party for
        // good.
        if (stopped_.count({map_id_, event.id})) continue;
        const EventPage* page = current_page(event);
        if (page && page->trigger == EventTrigger::AUTORUN) return &event;
    }
    return nullptr;
}

bool PlayEngine::accepts(Key key) const {
    if (map_id_ == 0) return false;
    // A message makes the engine busy, yet the action key has to get through, being the only key
    // that dismisses it.
    if (key == Key::ACTION) return message_ || !busy();
    return !busy();
}

bool PlayEngine::press(Key key) {
    if (!accepts(key)) return false;
    if (key == Key::ACTION) {
        if (message_) {
            // Runs no command itself: the run that showed the message notices at its next
            // advance() that it is gone.
            message_.reset();
            return true;
        }
        // The event faced, when it stands among the characters; else the one under the party.
        if (const auto ahead = neighbour(x_, y_, facing_)) {
            const MapEvent* event = event_at(ahead->first, ahead->second);
            const EventPage* page = event ? current_page(*event) : nullptr;
            if (page && page->priority == EventPriority::SAME &&
                page->trigger == EventTrigger::ACTION_KEY) {
                touch(*event);
                return true;
            }
        }
        // Only an event below or above the characters is started from its own cell; one among them
        // has to be faced.
        const MapEvent* event = event_at(x_, y_);
        const EventPage* page = event ? current_page(*event) : nullptr;
        if (page && page->priority != EventPriority::SAME &&
            page->trigger == EventTrigger::ACTION_KEY)
            touch(*event);
        // The key counts as taken even when there was nothing to start.
        return true;
    }
    // The party turns before anything is checked, so it faces an obstacle even when it cannot
    // move.
    facing_ = static_cast<int>(key);
    const auto ahead = neighbour(x_, y_, facing_);
    const MapEvent* event = ahead ? event_at(ahead->first, ahead->second) : nullptr;
    const EventPage* page = event ? current_page(*event) : nullptr;
    if (!ahead || (page && page->priority == EventPriority::SAME)) {
        say(std::string("blocked ") + facing_name(facing_) + " at " + cell_text(x_, y_));
        // Walking into an event among the characters touches it.
        if (page && is_touch(page->trigger)) touch(*event);
        return true;
    }
    // The cell changes at once and the old one is kept as the step's origin; events at the new
    // cell are met only in arrive().
    from_x_ = x_;
    from_y_ = y_;
    x_ = ahead->first;
    y_ = ahead->second;
    // 1 already counts as part of the step, so the eighth tick() from here reaches STEP_TICKS and
    // arrives.
    step_ticks_ = 1;
    return true;
}

int PlayEngine::walk_frame() const {
    if (step_ticks_ == 0) return 1;
    static constexpr int frames[] = {0, 1, 2, 1};
    // Ticks 1–2 give frame 0, 3–4 frame 1, 5–6 frame 2 and 7–8 frame 1 again; the index stays
    // below 4 because the count stays below STEP_TICKS.
    return frames[step_ticks_ * 4 / STEP_TICKS];
}

void PlayEngine::tick() {
    if (map_id_ == 0) return;
    ++ticks_;
    // Arrival comes before the autorun check, so an event touched on the new cell takes the main
    // run ahead of an autorun.
    if (step_ticks_ > 0 && ++step_ticks_ >= STEP_TICKS) {
        step_ticks_ = 0;
        arrive();
    }
    if (!main_ && !message_) start_autorun();
    // A run begun in this tick also runs its first commands in it. The parallel events follow, and
    // see the switches it has just set.
    if (main_ && !advance(*main_, false)) main_.reset();
    run_parallels();
}

void PlayEngine::arrive() {
    from_x_ = x_;
    from_y_ = y_;
    say(std::string("step ") + facing_name(facing_) + " to " + cell_text(x_, y_));
    const MapEvent* event = event_at(x_, y_);
    const EventPage* page = event ? current_page(*event) : nullptr;
    if (page && page->priority != EventPriority::SAME && is_touch(page->trigger)) touch(*event);
}

void PlayEngine::touch(const MapEvent& event) {
    // A parallel event's switch can let an autorun in during a step, so the main run may be taken
    // on arrival. The touch is then dropped, not queued.
    if (!main_ && !stopped_.count({map_id_, event.id})) begin(main_, event);
}

void PlayEngine::begin(std::optional<Run>& run, const MapEvent& event) {
    const EventPage* page = current_page(event);
    if (page == nullptr) return;
    run = Run{};
    run->map_id = map_id_;
    run->event_id = event.id;
    // Kept so that run_parallels() can tell when another page has come to apply.
    run->page = int(page - event.pages.data());
    // A main run finishes these commands even if a switch it sets makes another page apply.
    run->commands = page->commands;
}

void PlayEngine::start_autorun() {
    if (const MapEvent* event = autorun()) begin(main_, *event);
}

void PlayEngine::run_parallels() {
    const Map* map = current_map();
    if (map == nullptr) return;
    const int on_map = map_id_;
    for (const MapEvent& event : map->get_events()) {
        const EventPage* page = current_page(event);
        if (stopped_.count({map_id_, event.id}) || !page ||
            page->trigger != EventTrigger::PARALLEL) {
            // Forgets the run, so an event whose page applies again later starts from its first
            // command.
            parallels_.erase(event.id);
            continue;
        }
        auto found = parallels_.find(event.id);
        // A change of page drops the old run wherever it stood and begins the new page.
        if (found == parallels_.end() || found->second.page != int(page - event.pages.data())) {
            std::optional<Run> run;
            begin(run, event);
            found = parallels_.insert_or_assign(event.id, std::move(*run)).first;
        }
        // A run that ends starts again at the next tick.
        if (!advance(found->second, true) && map_id_ == on_map) parallels_.erase(event.id);
        if (map_id_ != on_map) return;  // a Teleport left the map and its events
    }
}

bool PlayEngine::advance(Run& run, bool parallel) {
    const int on_map = map_id_;
    for (;;) {
        if (run.awaiting_message) {
            if (message_) return true;
            run.awaiting_message = false;
        }
        // A wait of 6 set in one tick counts down over the next six, and the sixth goes straight
        // on to the next command.
        if (run.wait > 0 && --run.wait > 0) return true;
        // Tested after the pauses, so a Wait or message at the end of the page is still played out
        // before the run ends.
        if (run.next >= run.commands.size()) return false;
        const EventCommand& command = run.commands[run.next];
        // A message waits while another one is shown.
        if (command.kind() == CommandKind::SHOW_MESSAGE && message_) return true;
        // Counted across runs to catch short loops too: an autorun of three commands without a
        // pause is stopped in its 3334th run, at command 10001. Tries held back by another event's
        // message are not counted.
        int& unpaused = unpaused_[{run.map_id, run.event_id}];
        if (++unpaused > COMMAND_LIMIT) {
            fail(run, "it ran " + std::to_string(COMMAND_LIMIT) +
                          " commands without a Wait or a message and was stopped");
            return false;
        }
        // Moved on before executing, so that after a pause the run resumes behind this command.
        ++run.next;
        if (!execute(run, command)) return false;
        if (run.awaiting_message || run.wait > 0) {
            unpaused = 0;
            return true;
        }
        // A parallel event's Teleport takes the party away from the event's map.
        if (parallel && map_id_ != on_map) return false;
    }
}

bool PlayEngine::execute(Run& run, const EventCommand& command) {
    switch (command.kind()) {
        case CommandKind::SHOW_MESSAGE:
            message_ = command.text("text");
            run.awaiting_message = true;
            say("message " + quoted(*message_));
            return true;
        case CommandKind::TELEPORT: {
            const int target = command.number("map");
            const Map* map = document_.map(target);
            if (map == nullptr) {
                fail(run, "Teleport to map " + std::to_string(target) +
                              ", which the project does not hold");
                return false;
            }
            const int x = command.number("x"), y = command.number("y");
            // All checks come before the first change, so a failed Teleport leaves the party where
            // it was.
            if (x < 0 || y < 0 || x >= map->get_width() || y >= map->get_height()) {
                fail(run, "Teleport to cell " + cell_text(x, y) + ", outside map " +
                              std::to_string(target));
                return false;
            }
            map_id_ = target;
            x_ = from_x_ = x;
            y_ = from_y_ = y;
            const int facing = command.number("facing");
            // Any other number keeps the party's present facing.
            if (facing >= 0 && facing < FACING_COUNT) facing_ = facing;
            // Drops a step in progress, so arrive() is not called for the target cell and no event
            // there is touched.
            step_ticks_ = 0;
            parallels_.clear();
            say("teleport to " + where());
            return true;
        }
        case CommandKind::SET_SWITCH: {
            const int number = command.number("switch");
            const bool on = command.number("on") != 0;
            // Only a real change is told; setting a switch to the state it already has adds no
            // line.
            if (switch_on(number) != on) {
                if (on)
                    switches_.insert(number);
                else
                    switches_.erase(number);
                say("switch " + std::to_string(number) + (on ? " on" : " off"));
            }
            return true;
        }
        case CommandKind::PLAY_SOUND: {
            const std::string& file = command.text("file");
            if (!hooks_.sound_playable(file)) {
                fail(run, "the sound “" + file + "” cannot be played: there is no such file");
                return false;
            }
            if (hooks_.play_sound) hooks_.play_sound(file);
            say("sound " + file);
            return true;
        }
        case CommandKind::WAIT:
            // 5 tenths make 30 ticks. A Wait of 0 does not pause, and so does not reset the count
            // of unpaused commands.
            run.wait = command.number("tenths") * TICKS_PER_SECOND / 10;
            return true;
        case CommandKind::COMMENT:
            return true;
    }
    return true;
}

void PlayEngine::fail(const Run& run, const std::string& why) {
    // Looks on the run's own map, not the party's, as a main run goes on after its Teleport.
    const Map* map = document_.map(run.map_id);
    const MapEvent* event = map ? map->find_event(run.event_id) : nullptr;
    say("error: event " + std::to_string(run.event_id) + (event ? " " + quoted(event->name) : "") +
        " on map " + std::to_string(run.map_id) + ": " + why);
    had_errors_ = true;
    // autorun(), touch() and run_parallels() all consult this set, so the event does not start
    // again in this play.
    stopped_.insert({run.map_id, run.event_id});
}

std::vector<std::string> PlayEngine::take_lines() {
    std::vector<std::string> lines;
    lines.swap(lines_);
    return lines;
}

std::string PlayEngine::final_line() const {
    std::string on;
    // The set is ordered, so the numbers come out ascending, whatever order they were switched on
    // in.
    for (int number : switches_) on += (on.empty() ? "" : ", ") + std::to_string(number);
    return "end on " + where() + "; switches on: " + (on.empty() ? "none" : on);
}
