/*
 * Feeds a string of keys to an engine and gathers the lines it tells, ticking until each key is
 * accepted or the limit is reached. The engine has to be started first: without a map its clock
 * stands still, and so would the limit.
 */
#include "core/play_script.h"

#include "core/play_engine.h"

namespace play_script {

bool valid_keys(const std::string& keys) {
    return keys.find_first_not_of("UDLRAW") == std::string::npos;
}

std::vector<std::string> run(PlayEngine& engine, const std::string& keys, uint64_t max_ticks) {
    std::vector<std::string> lines = engine.take_lines();
    const auto keep = [&] {
        for (std::string& line : engine.take_lines()) lines.push_back(std::move(line));
    };
    const auto tick = [&] {
        // Measured on the engine's whole clock, including ticks from before this call.
        if (engine.ticks() >= max_ticks) return false;
        engine.tick();
        keep();
        return true;
    };
    bool bounded = false;
    for (char c : keys) {
        if (c == 'W') {
            // Nine ticks, enough to finish a step begun just before.
            for (int i = 0; i < PlayEngine::STEP_TICKS && !bounded; ++i) bounded = !tick();
        } else {
            // A direction key never dismisses a message: with one showing, it waits until the
            // limit. Only A clears it.
            const PlayEngine::Key key = c == 'U'   ? PlayEngine::Key::UP
                                        : c == 'R' ? PlayEngine::Key::RIGHT
                                        : c == 'D' ? PlayEngine::Key::DOWN
                                        : c == 'L' ? PlayEngine::Key::LEFT
                                                   : PlayEngine::Key::ACTION;
            while (!engine.accepts(key) && !bounded) bounded = !tick();
            if (!bounded) {
                engine.press(key);
                keep();
            }
        }
        if (bounded) break;
    }
    // Settle: until the party could walk, or a message waits for the action key.
    while (!bounded && !engine.accepts(PlayEngine::Key::UP) && !engine.message()) bounded = !tick();
    if (bounded) lines.push_back("stopped after " + std::to_string(max_ticks) + " ticks");
    lines.push_back(engine.final_line());
    return lines;
}

}  // namespace play_script
