#include "builder/layout.h"

// Placeholder: replaced by the menu builder implementation.
MenuGrid chooseGrid(int) { return {}; }
void layoutMenu(ProgramState&) {}
