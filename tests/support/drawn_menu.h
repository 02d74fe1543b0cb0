#pragma once
// A menu of numbered program selections drawn on the test machine's screen,
// in a given style, for tests of what the screen file makes of it.
#include "support/test_machine.h"

struct DrawnMenuCase {
    int selections;
    int choice;  // 1 colour, 2 black and white, 3 a colour pass
    char letter;
};

void drawTestMenu(TestMachine& m, const DrawnMenuCase& c);
