#pragma once
// The help pages of the teaching editor: one shown over a kept copy of the
// screen, which comes back cell for cell unless the user leaves the editor.
#include <string>
#include <vector>

struct ProgramState;

struct HelpPage {
    std::string title;
    std::vector<std::string> lines;
    std::string status;
};

enum class HelpExit { returned, leftEditor };

// Shows the page and waits for one key: Escape leaves the editor, any other
// key puts the kept screen (cursor and colour included) back.
HelpExit showHelpPage(ProgramState& s, const HelpPage& page);
