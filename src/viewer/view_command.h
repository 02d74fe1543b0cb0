#pragma once
// "tvx --view [--color] [FILE | FOLDER]": a menu's screen file shown as DOS
// shows it. On a terminal the screen is drawn in its colours until a key is
// pressed; with standard output not a terminal it is written as UTF-8 text,
// with colour sequences only when --color asks for them.
#include <string>
#include <vector>

// Runs the viewer on the words after "--view" and returns the exit status:
// 0 shown, 1 the screen file cannot be found or read, 2 a wrong command line
// or an unusable terminal, 130 Ctrl-C at the wait.
int runViewCommand(const std::vector<std::string>& words);
