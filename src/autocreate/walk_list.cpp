#include "autocreate/walk_list.h"

#include <algorithm>

#include "platform/dosfs/dos_disk.h"

namespace {

// Records gathered before a write, and read back at once.
constexpr std::size_t recordsAtOnce = 64;

// A run holds at most this many inodes; a fuller one is cut in two.
constexpr std::size_t runLength = 128;

void decodeRun(const std::string& gaps, std::uint64_t first, std::vector<std::uint64_t>& out) {
    out.clear();
    out.push_back(first);
    std::uint64_t value = first, gap = 0;
    int shift = 0;
    for (const char c : gaps) {
        const auto byte = static_cast<unsigned char>(c);
        gap |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
        shift += 7;
        if (byte & 0x80) continue;
        value += gap;
        out.push_back(value);
        gap = 0;
        shift = 0;
    }
}

void appendGap(std::string& gaps, std::uint64_t gap) {
    while (gap >= 0x80) {
        gaps += static_cast<char>((gap & 0x7f) | 0x80);
        gap >>= 7;
    }
    gaps += static_cast<char>(gap);
}

std::string encodeGaps(const std::uint64_t* values, std::size_t count) {
    std::string gaps;
    for (std::size_t i = 1; i < count; ++i) appendGap(gaps, values[i] - values[i - 1]);
    return gaps;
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
    std::vector<Run>& runs = d.runs;
    if (runs.empty()) {
        runs.push_back(Run{inode, inode, 1, {}});
        return true;
    }
    // The run whose first inode is the last not above this one (the first
    // run for one below them all).
    auto run = std::upper_bound(runs.begin(), runs.end(), inode,
                                [](std::uint64_t value, const Run& r) { return value < r.first; });
    if (run != runs.begin()) --run;
    if (!insertIntoRun(*run, inode)) return false;
    if (run->count <= runLength) return true;
    decodeRun(run->gaps, run->first, scratch_);
    auto runOf = [this](std::size_t from, std::size_t to) {
        std::string gaps = encodeGaps(scratch_.data() + from, to - from);
        gaps.shrink_to_fit();
        return Run{scratch_[from], scratch_[to - 1], static_cast<std::uint32_t>(to - from), std::move(gaps)};
    };
    const std::size_t half = scratch_.size() / 2;
    Run high = runOf(half, scratch_.size());
    *run = runOf(0, half);
    runs.insert(run + 1, std::move(high));
    return true;
}

bool FolderIdentities::insertIntoRun(Run& run, std::uint64_t inode) {
    if (inode == run.last) return false;
    if (inode > run.last) {
        // Past the run's end, where a tree's new folders mostly come.
        appendGap(run.gaps, inode - run.last);
        run.last = inode;
        ++run.count;
        return true;
    }
    std::string gap;
    if (inode < run.first) {
        // Below the first run's first inode: that one follows as a gap.
        appendGap(gap, run.first - inode);
        run.gaps.insert(0, gap);
        run.first = inode;
        ++run.count;
        return true;
    }
    // Between two of the run's inodes: the gap from the one below to the
    // one above is written over by the two gaps on either side of it, in
    // place, so that the run is neither read out nor written again whole.
    std::uint64_t below = run.first;
    for (std::size_t at = 0; at < run.gaps.size();) {
        std::size_t end = at;
        std::uint64_t step = 0;
        for (int shift = 0;; shift += 7) {
            const auto byte = static_cast<unsigned char>(run.gaps[end++]);
            step |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) break;
        }
        const std::uint64_t above = below + step;
        if (inode == below || inode == above) return false;
        if (inode < above) {
            appendGap(gap, inode - below);
            appendGap(gap, above - inode);
            run.gaps.replace(at, end - at, gap);
            ++run.count;
            return true;
        }
        below = above;
        at = end;
    }
    return false;  // not reached: the last gap leads up to the run's last inode, above this one
}

bool FolderIdentities::insert(const FolderIdentity& identity) {
    auto found = std::find_if(devices_.begin(), devices_.end(),
                              [&identity](const Device& d) { return d.device == identity.device; });
    if (found == devices_.end()) {
        devices_.push_back(Device{identity.device, {}});
        found = devices_.end() - 1;
    }
    return insertInode(*found, identity.inode);
}
