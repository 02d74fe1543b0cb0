#pragma once
// Separators, the final order and numbering of the selections, the grid, and
// the menu drawn on the screen in the chosen style.
struct ProgramState;

struct MenuGrid {
    int columns = 1;
    int rows = 0;
};

MenuGrid chooseGrid(int selections);
void layoutMenu(ProgramState& s);
// The two halves of layoutMenu: the separators, the order and the numbering
// of the selections; then the menu drawn from them.
void arrangeSelections(ProgramState& s);
void drawMenu(ProgramState& s);
