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
