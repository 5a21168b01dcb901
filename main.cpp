// The game executable: everything happens in the program entry of the game shell.
#include "game/shell/Program.h"

int main() {
    return runProgram();
}
