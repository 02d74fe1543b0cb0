#pragma once
// The block-letter banner that the title and the exit screen share.
class Console;

// Prints the nine banner lines (CP437 219 and 176) from row 2, column 2, in
// the current colour, for the title and the exit screen.
void drawBanner(Console& con);
