#include "game/shell/Program.h"

int runProgram() { return 0; }
