/*
 * Looks up colours in constant tables, masking the number first so that the index stays in range.
 */
#include "platform/terminal/cga_colours.h"

namespace {

constexpr Rgb cgaColours[16] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},    // black blue green cyan
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},  // red magenta brown white
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},   // bright forms
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
};

}  // namespace

Rgb cgaColour(int colour) { return cgaColours[colour & 15]; }

int ansiOfCga(int colour) {
    // Bits 0 and 2 change places: 1 becomes 4, 3 becomes 6, 5 stays.
    static constexpr int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return ansi[colour & 7];
}
