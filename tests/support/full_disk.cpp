/*
 * Lowers this process's soft file size limit and puts the old limit and signal handler back at the
 * end.
 */
#include "support/full_disk.h"

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>

FullDiskAfter::FullDiskAfter(std::size_t bytes) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("getrlimit failed");
    oldLimit_ = limit.rlim_cur;
    // Ignored before the limit drops, because SIGXFSZ by default ends the process.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit failed");
}

FullDiskAfter::~FullDiskAfter() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(oldLimit_);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler_);
}
