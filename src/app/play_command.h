#pragma once

// `orvendel-editor play --input=KEYS [--ticks=N] PROJECT`: plays the project from the party's
// start on a string of keys (U, D, L, R a step; A the action key; W a wait of one step) and
// prints what happened, one line per step, message, teleport, switch change, sound and error,
// then where the party ended. The same keys give the same lines on every machine.
namespace play_command {

int run(int argc, char* argv[]);

}  // namespace play_command
