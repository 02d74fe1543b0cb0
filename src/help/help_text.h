#pragma once
// The program's own explanation behind main-menu item 0, as lines: a line
// that begins with a blank is centred, any other is shown from column 1; a
// line of one blank ends a paragraph; the empty line at the end marks the end.
#include <string>
#include <vector>

const std::vector<std::string>& helpText();
