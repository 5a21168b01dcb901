#pragma once
// The program entry: start-up, the main loop and shut-down of the game.
// Returns 0 when the renderer cannot start, otherwise the exit code of the quit.
int runProgram();
