#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PlayEngine;

// Plays a string of keys as a player would press them, for the play command and for tests:
// U, D, L, R a step up, down, left or right; A the action key; W a wait of one step's time.
// Each key waits until the engine takes it (a step or an event under way finishes first).
namespace play_script {

// Whether every character of `keys` is one of the keys above.
bool valid_keys(const std::string& keys);

// Presses the keys one after the other on a started engine, then lets it settle (the last step
// ends, events run until they wait for the player), never running more than `max_ticks` ticks
// in all. Returns the engine's lines, a line "stopped after N ticks" when the bound ended the
// play, and the engine's final line.
std::vector<std::string> run(PlayEngine& engine, const std::string& keys, uint64_t max_ticks);

}  // namespace play_script
