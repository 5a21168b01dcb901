#pragma once
// The program's log: one global text stream, "log.txt" in the working folder for the game.
// A line is its text followed by "\n": no levels, no time stamps. When the file cannot be opened
// the lines are lost and the program runs on. Tests may capture the lines in memory instead.

#include <string>
#include <vector>

namespace Quorvan {

// Opens (truncating) the log file; false when it cannot be opened.
bool openLog(const std::string& path);
void closeLog();
// Writes one line: the text, then a line end.
void logLine(const std::string& text);
// Every line written from now on is also appended to the vector; nullptr stops capturing.
void captureLog(std::vector<std::string>* lines);

}  // namespace Quorvan
