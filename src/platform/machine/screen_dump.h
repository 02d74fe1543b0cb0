#pragma once
// The screen dump for tests (TVX_SCREEN=FILE): one frame is appended to the
// file each time the program waits for a key, and one when it ends. A frame
// is 51 lines, each ending with LF:
//
//   frame N cursor R,C beeps B
//   25 lines: the rows 1-25 as UTF-8 text, 80 glyphs each (the CP437 chart
//             of platform/cp437.h; byte 0 is U+2007, byte 255 U+00A0)
//   25 lines: the attributes of rows 1-25, 80 per line, each two upper-case
//             hex digits (background * 16 + foreground, 80 and up blinking)
//
// N counts frames from 1 within one run. R,C is the console's cursor, rows and
// columns from 1; C reads 81 after a print into column 80, until the next
// character wraps. B is the number of beeps since the program started.
#include <string>

#include "platform/terminal/console.h"

// The text of one frame.
std::string formatScreenFrame(const Console& console, int frameNumber);

class ScreenDump {
public:
    explicit ScreenDump(std::string hostPath) : path_(std::move(hostPath)) {}
    // Appends the next frame. A file that cannot be written is reported on
    // stderr once; the program goes on.
    void writeFrame(const Console& console);

private:
    std::string path_;
    int frames_ = 0;
    bool failed_ = false;
};
