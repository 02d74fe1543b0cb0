#pragma once
// One line typed by the user, echoed at the cursor and ended by Enter, as the
// walk's question and the abandoned pass's "press enter" line read it.
#include <string>

struct ProgramState;

// Printable keys are echoed and kept; Backspace takes the last one back off
// the screen, Escape clears the line; other keys are ignored. A key that
// would pass column 80 is refused with a beep, so the line never wraps.
std::string readEchoedLine(ProgramState& s);
