#pragma once
// The 16 colours of the PC's text mode (CGA order: black, blue, green, cyan,
// red, magenta, brown, white, then the bright forms) and their ANSI numbers.
struct Rgb {
    int r = 0, g = 0, b = 0;
};
// The CGA colours 0-15 (brown is 170,85,0).
Rgb cgaColour(int colour);
// The ANSI colour number (0 black, 1 red, 2 green, 3 yellow, 4 blue, ...) of a
// CGA colour 0-7, whose order is black, blue, green, cyan, red, ... The
// exchange is its own inverse: it also gives the CGA colour of an ANSI one.
int ansiOfCga(int colour);
