#pragma once
// A folder with more matches than one menu holds gets pages: Z-Z.BAT and
// Z-Z.ANS, then Z-Z2.BAT and Z-Z2.ANS and so on. Each page is a menu of its
// own, in the order one big menu would have, with a selection that shows
// the next page and one that goes back (their names: builder/page_names.h).
struct ProgramState;

// Lays out and writes the menu of s.targetDir: the one page of a folder that
// fits (layoutMenu and writeMenuFiles), else every page, the first last.
// Pages of an earlier, bigger menu that this one no longer has are deleted.
void writeMenuPages(ProgramState& s);
