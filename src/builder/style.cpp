#include "builder/style.h"

// Placeholder: replaced by the menu builder implementation.
void chooseMenuStyle(ProgramState&) {}
void styleForPass(ProgramState&) {}
void deriveStyleFields(ProgramState&) {}
void buildBorders(ProgramState&, int, int) {}
void buildAnsiCodeTable(ProgramState&) {}
void drawSampleBox(ProgramState&, int, int, int) {}
