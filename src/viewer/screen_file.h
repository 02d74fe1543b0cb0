#pragma once
// A menu's screen file (Z-Z.ANS) as DOS shows it: the bytes typed onto a
// cleared console through an ANSI console driver, the way the menu's batch
// file shows it ("cls", then "type Z-Z.ans"). Black-and-white screen files
// are plain code page 437 text; colour ones add the driver's escape
// sequences.
#include <string>
#include <string_view>

#include "platform/terminal/console.h"

// Types the bytes onto the console as DOS's TYPE does on a console with an
// ANSI driver: code page 437 glyphs, CR, LF, BS, TAB and BEL as DOS treats
// them, a wrap (and a scroll on the last row) as soon as column 80 is
// written, Ctrl-Z ending the text, and the driver's cursor, erase and
// colour sequences (ESC [ ... H f A B C D J K m s u). Other sequences are
// dropped whole.
void typeScreenFile(Console& console, std::string_view bytes);

// The screen as UTF-8 text, one line per row up to the last row that shows
// anything. Plain: trailing blanks dropped. With colour: every row in full,
// with SGR sequences of the 16 basic colours (bright ones as 90-97 and
// 100-107, blink as 5) wherever the attribute changes, reset at each row end.
std::string screenAsUtf8(const Console& console, bool colour);
