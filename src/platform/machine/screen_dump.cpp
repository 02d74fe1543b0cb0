/*
 * Turns a console's cells, cursor and beep count into one text frame and appends it to a file.
 * Formatting only reads the console and returns a string; the writer opens and closes the file for
 * each frame, and between calls keeps just the path, a frame counter and a failure flag that stops
 * further writing.
 */
#include "platform/machine/screen_dump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/terminal/cp437.h"

std::string formatScreenFrame(const Console& console, int frameNumber) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out = "frame " + std::to_string(frameNumber) + " cursor " +
                      std::to_string(console.cursorRow()) + "," +
                      std::to_string(console.cursorCol()) + " beeps " +
                      std::to_string(console.beepCount()) + "\n";
    for (int r = 1; r <= screenRows; ++r) {
        for (int c = 1; c <= screenCols; ++c) out += utf8Of(unicodeOfCp437(console.cell(r, c).ch));
        out += '\n';
    }
    for (int r = 1; r <= screenRows; ++r) {
        for (int c = 1; c <= screenCols; ++c) {
            const std::uint8_t a = console.cell(r, c).attr;
            // High half first, so attribute 0x1F reads "1F".
            out += hex[a >> 4];
            out += hex[a & 15];
        }
        out += '\n';
    }
    return out;
}

void ScreenDump::writeFrame(const Console& console) {
    const std::string frame = formatScreenFrame(console, ++frames_);
    if (failed_) return;
    // One write per frame on an append descriptor: a reader never sees half
    // a frame followed by another, even when the run is killed.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    if (ok) {
        std::size_t done = 0;
        while (ok && done < frame.size()) {
            const ssize_t n = ::write(fd, frame.data() + done, frame.size() - done);
            // A signal before any byte went out leaves done unchanged, so the same rest is tried
            // again; after a short write the loop sends what remains.
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) done += static_cast<std::size_t>(n);
        }
        // close may change errno, which the message below needs.
        const int writeErrno = errno;
        ::close(fd);
        errno = writeErrno;
    }
    if (!ok) {
        failed_ = true;
        std::fprintf(stderr, "tvx: cannot write the screen dump %s: %s\n", path_.c_str(),
                     std::strerror(errno));
    }
}
