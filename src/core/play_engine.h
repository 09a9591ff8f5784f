#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/event_command.h"
#include "core/map_event.h"

class Map;
class ProjectDocument;

// Plays the project as the document holds it now, unsaved changes included: the party walks
// from its start over the maps, meets their events and runs their commands. It never changes the
// document or writes a file. Time runs in fixed ticks (TICKS_PER_SECOND a second; a step takes
// STEP_TICKS), so the same keys give the same play on every machine.
//
// What happens is told line by line (take_lines()), in the form the play command prints:
//   start on map 1 at 5,4 facing down
//   step right to 6,4            the party arrived on a cell
//   blocked up at 6,4            it turned, but could not go
//   message "Welcome!\nRest here."
//   switch 12 on
//   teleport to map 2 at 3,9 facing up
//   sound sound/door.wav
//   error: event 3 "Door" on map 1: ...   the event stopped; the play goes on
class PlayEngine {
  public:
    static constexpr int TICKS_PER_SECOND = 60;
    static constexpr int STEP_TICKS = 9;
    // Commands an event may run without a Wait or a message before it is stopped.
    static constexpr int COMMAND_LIMIT = 10000;

    // The direction keys carry the facing they turn to (0 up, 1 right, 2 down, 3 left).
    enum class Key { UP = 0, RIGHT = 1, DOWN = 2, LEFT = 3, ACTION = 4 };

    struct Hooks {
        // Whether the sound file a Play Sound names (relative to the project folder) can be
        // played; by default, whether the file is there.
        std::function<bool(const std::string& file)> sound_playable;
        // Plays it; by default nothing.
        std::function<void(const std::string& file)> play_sound;
    };

    explicit PlayEngine(const ProjectDocument& document, Hooks hooks = {});

    // Puts the party on its start cell, facing down. False, with the reason, when the project
    // has no start position or it lies on no loaded map.
    bool start(std::string& problem);

    // Input. A direction turns the party and, unless something blocks the way, starts a step; an
    // action dismisses the message shown, or else starts the event faced or stood on. Answers
    // whether the key was taken: keys arriving while the party is busy are not.
    bool press(Key key);
    // Whether press() would take `key` now.
    bool accepts(Key key) const;
    // One tick of time: the step goes on, waits count down, events run.
    void tick();
    uint64_t ticks() const { return ticks_; }

    // Where the party is: the map, its cell (the one it is stepping to, during a step) and its
    // facing. `step_ticks()` counts a step in progress (0 standing, then 1 … STEP_TICKS − 1),
    // and `step_from()` is the cell it left.
    int map_id() const { return map_id_; }
    int x() const { return x_; }
    int y() const { return y_; }
    int facing() const { return facing_; }
    int step_ticks() const { return step_ticks_; }
    std::pair<int, int> step_from() const { return {from_x_, from_y_}; }
    // The frame of the party's walk, 0 … 2 (1 standing).
    int walk_frame() const;

    // The message shown, waiting for the action key; nullopt when none.
    const std::optional<std::string>& message() const { return message_; }
    bool switch_on(int number) const { return switches_.count(number) != 0; }
    const std::set<int>& switches() const { return switches_; }
    // The page of `event` that applies now: the last one whose condition holds; nullptr when
    // none does.
    const EventPage* current_page(const MapEvent& event) const;
    // The map the party is on.
    const Map* current_map() const;

    // What happened since the last call, as lines.
    std::vector<std::string> take_lines();
    // Whether any event had to be stopped because a command could not run.
    bool had_errors() const { return had_errors_; }
    // The state as the last line of a play: "end on map 2 at 3,9 facing up; switches on: 12".
    std::string final_line() const;

  private:
    // One event's commands being run.
    struct Run {
        int map_id = 0;
        int event_id = 0;
        int page = 0;  // the index of the page whose commands these are
        std::vector<EventCommand> commands;
        size_t next = 0;
        int wait = 0;                   // ticks left of a Wait
        bool awaiting_message = false;  // a message of its own is shown
    };

    bool busy() const;
    // The first event of the map whose page that applies is an autorun, and may run.
    const MapEvent* autorun() const;
    std::optional<std::pair<int, int>> neighbour(int x, int y, int facing) const;
    const MapEvent* event_at(int x, int y) const;
    void begin(std::optional<Run>& run, const MapEvent& event);
    // Runs commands until the run waits, shows a message or ends; false when it ended.
    bool advance(Run& run, bool parallel);
    // Runs one command; false when the event has to stop.
    bool execute(Run& run, const EventCommand& command);
    void fail(const Run& run, const std::string& why);
    void arrive();
    void touch(const MapEvent& event);
    void start_autorun();
    void run_parallels();
    void say(std::string line) { lines_.push_back(std::move(line)); }
    std::string where() const;

    const ProjectDocument& document_;
    Hooks hooks_;
    int map_id_ = 0;
    int x_ = 0, y_ = 0, facing_ = 2;
    int from_x_ = 0, from_y_ = 0;
    int step_ticks_ = 0;
    uint64_t ticks_ = 0;
    std::set<int> switches_;
    std::optional<std::string> message_;
    std::optional<Run> main_;
    std::map<int, Run> parallels_;  // by event id, on the current map
    // Events stopped for the rest of the play (a command that could not run, or too many
    // commands without a pause), by map and event id.
    std::set<std::pair<int, int>> stopped_;
    // Commands each event ran since its last Wait or message, over its runs, by map and event
    // id: an autorun or parallel event starts again after each run.
    std::map<std::pair<int, int>, int> unpaused_;
    std::vector<std::string> lines_;
    bool had_errors_ = false;
};
