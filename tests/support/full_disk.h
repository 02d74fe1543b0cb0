#pragma once
// A full disk for tests, without a small file system to fill: the soft file
// size limit (RLIMIT_FSIZE) makes every write past it fail with EFBIG, which
// the program reports as "Disk full", as it does ENOSPC. It works as root and
// as a normal user alike. SIGXFSZ, which the kernel sends with the failure,
// is ignored while the limit holds.
#include <cstddef>

class FullDiskAfter {
public:
    explicit FullDiskAfter(std::size_t bytes);
    ~FullDiskAfter();
    FullDiskAfter(const FullDiskAfter&) = delete;
    FullDiskAfter& operator=(const FullDiskAfter&) = delete;

private:
    unsigned long long oldLimit_ = 0;
    void (*oldHandler_)(int) = nullptr;
};
