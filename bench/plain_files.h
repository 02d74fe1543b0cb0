#pragma once
// Plain reads for the bench's baseline children.
#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <string>

// A file's bytes, read from a folder's descriptor; nothing when it cannot
// be opened.
inline std::optional<std::string> readWholeAt(int dir, const char* name) {
    const int fd = ::openat(dir, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return bytes;
}
