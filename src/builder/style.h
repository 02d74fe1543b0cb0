#pragma once
// The menu's look: border sets, the sample screen and its questions, the
// style of a pass directory, and the ANSI code of each text attribute.
struct MenuStyle;
struct ProgramState;

// The sample's shape for a main-menu choice: six rows of boxes for a single
// colour menu (1), one row for every other; colour for the odd choices.
void setStyleOfChoice(MenuStyle& m, int choice);
// Fills s.menuStyle; false when the user gave the choice up with Escape.
bool chooseMenuStyle(ProgramState& s);
void styleForPass(ProgramState& s);
// Derives borderSet, scheme, baseColour, frameColour and boxColours.
void deriveStyleFields(ProgramState& s);
void buildBorders(ProgramState& s, int borderSet, int innerWidth);
void buildAnsiCodeTable(ProgramState& s);
void drawSampleBox(ProgramState& s, int gridRow, int borderSet, int foreground);
