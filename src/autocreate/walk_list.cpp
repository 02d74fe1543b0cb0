#include "autocreate/walk_list.h"

#include <algorithm>

#include "platform/dosfs/dos_disk.h"

namespace {

// Records gathered before a write, and read back at once.
constexpr std::size_t recordsAtOnce = 64;

std::uint64_t mixed(std::uint64_t x) {
    // splitmix64's finaliser: neighbouring inode numbers spread over the table.
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

}  // namespace

WalkRecords::WalkRecords(OpenFile& file, std::size_t recordLength)
    : file_(file), recordLength_(recordLength), written_(file.length() / recordLength) {}

void WalkRecords::add(const std::string& record) {
    pending_ += record;
    if (pending_.size() >= recordsAtOnce * recordLength_) flush();
}

std::string WalkRecords::at(std::uint64_t n) {
    if (n >= written_) return pending_.substr(static_cast<std::size_t>(n - written_) * recordLength_, recordLength_);
    const std::uint64_t held = read_.size() / recordLength_;
    if (n < readFirst_ || n >= readFirst_ + held) {
        // The walk reads its records in order, each once: the next few come
        // in the same read.
        const std::uint64_t take = std::min<std::uint64_t>(recordsAtOnce, written_ - n);
        readFirst_ = n;
        read_ = file_.readAt(n * recordLength_, static_cast<std::size_t>(take) * recordLength_);
    }
    return read_.substr(static_cast<std::size_t>(n - readFirst_) * recordLength_, recordLength_);
}

void WalkRecords::flush() {
    if (pending_.empty()) return;
    file_.append(pending_);
    written_ += pending_.size() / recordLength_;
    pending_.clear();
}

bool FolderIdentities::insertInode(Device& d, std::uint64_t inode) {
    if (inode == 0) {
        const bool fresh = !d.hasInodeZero;
        d.hasInodeZero = true;
        return fresh;
    }
    // At most three quarters full, so that a search meets a free slot soon.
    if (4 * (d.used + 1) > 3 * d.slots.size()) {
        std::vector<std::uint64_t> old(std::max<std::size_t>(64, 2 * d.slots.size()), 0);
        old.swap(d.slots);
        d.used = 0;
        for (std::uint64_t kept : old)
            if (kept != 0) insertInode(d, kept);
    }
    const std::size_t mask = d.slots.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(mixed(inode)) & mask;; i = (i + 1) & mask) {
        if (d.slots[i] == inode) return false;
        if (d.slots[i] == 0) {
            d.slots[i] = inode;
            ++d.used;
            return true;
        }
    }
}

bool FolderIdentities::insert(const FolderIdentity& identity) {
    auto found = std::find_if(devices_.begin(), devices_.end(),
                              [&identity](const Device& d) { return d.device == identity.device; });
    if (found == devices_.end()) {
        devices_.push_back(Device{identity.device, {}, 0, false});
        found = devices_.end() - 1;
    }
    return insertInode(*found, identity.inode);
}
