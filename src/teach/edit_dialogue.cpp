#include "teach/edit_dialogue.h"

// Placeholder: replaced by the teaching editor implementation.
EditRowResult editCommandRow(ProgramState&, int) { return EditRowResult::left; }
