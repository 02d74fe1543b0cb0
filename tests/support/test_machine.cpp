/*
 * Gives a test a machine of its own: a temporary host folder as drive C, a clock and random
 * numbers that repeat from run to run, and keys the test supplies. The constructor connects these
 * to the program's state. Entering a folder or mapping a drive changes the drive table and then
 * builds the disk anew from it. The host file helpers take paths relative to the root folder,
 * whatever folder is current, and the destructor removes the temporary folders.
 */
#include "support/test_machine.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    // Only blanks at the ends go: for "  A B " the ends are 2 and 4, so three characters are kept.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

Key nextKeyFrom(std::deque<char>& bytes) {
    if (bytes.empty()) return {};
    std::string k(1, bytes.front());
    bytes.pop_front();
    // A zero byte takes the next byte with it as one key: from 0, 'H', 'a' the first call takes
    // two bytes and leaves 'a'. A zero byte at the very end goes alone.
    if (k[0] == '\0' && !bytes.empty()) {
        k += bytes.front();
        bytes.pop_front();
    }
    return Key::ofBytes(k);
}

// The source behind is asked only when the typed keys are used up; without one the empty key is
// returned.
Key TypedAheadKeys::waitKey() {
    const Key k = nextKeyFrom(typed);
    if (!k.none() || !behind) return k;
    return behind->waitKey();
}

Key TypedAheadKeys::pollKey() {
    const Key k = nextKeyFrom(typed);
    if (!k.none() || !behind) return k;
    return behind->pollKey();
}

namespace {

// The keyboard's source on a test machine: the machine's own keys, which
// outlive it.
class MachineKeys : public KeySource {
public:
    explicit MachineKeys(KeySource& keys) : keys_(keys) {}
    Key waitKey() override { return keys_.waitKey(); }
    Key pollKey() override { return keys_.pollKey(); }

private:
    KeySource& keys_;
};

}  // namespace

TestMachine::TestMachine() {
    std::string pattern = (fs::temp_directory_path() / "kalvorin-test-XXXXXX").string();
    // mkdtemp writes the name it made over the X's, so pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    current_ = root_;
    drives_.roots['C' - 'A'] = root_.string();
    drives_.currentDrive = 'C';
    // Comes after the drive table is filled, since the disk is built from it.
    rebuildDisk();
    // The clock ticks on every reading, so that waits for the next second end at once.
    io.secondsOfDay = [tick = 0L]() mutable { return tick++; };
    // The lowest value each time, so that tests can foretell it.
    io.randomBetween = [](int low, int) { return low; };
    state.io = &io;
    io.keyboard.setSource(std::make_unique<MachineKeys>(keys_));
}

TestMachine::~TestMachine() {
    std::error_code ec;
    // Read-only files and folders made by tests must not stop the clean-up.
    for (auto it = fs::recursive_directory_iterator(root_, ec); it != fs::recursive_directory_iterator(); ++it)
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
    // Folders from mapDrive lie outside root_ and need removing one by one; root_ itself is in the
    // table too and is already gone.
    for (const auto& extra : drives_.roots)
        if (!extra.empty() && extra != root_.string()) fs::remove_all(extra, ec);
}

void TestMachine::rebuildDisk() {
    // Taken from current_ here, so a change of folder must be followed by this call.
    drives_.currentHostDir = current_.string();
    io.disk = DosDisk(drives_);
}

fs::path TestMachine::mapDrive(char letter) {
    std::string pattern = (fs::temp_directory_path() / "kalvorin-drive-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    // Drives are indexed from A, so 'D' goes to entry 3; the current drive stays as it was.
    drives_.roots[letter - 'A'] = pattern;
    rebuildDisk();
    return pattern;
}

void TestMachine::enterFolder(const std::string& relative) {
    // Starts from root_ and not from the current folder: entering "A" and then "B" ends in
    // root_/B.
    current_ = root_ / relative;
    fs::create_directories(current_);
    rebuildDisk();
}

void TestMachine::writeHostFile(const std::string& relative, const std::string& bytes) {
    fs::path p = root_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A missing file reads as "", like an empty one; hostFileExists tells them apart.
std::string TestMachine::readHostFile(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool TestMachine::hostFileExists(const std::string& relative) const { return fs::exists(root_ / relative); }

void TestMachine::makeHostFolder(const std::string& relative) { fs::create_directories(root_ / relative); }

std::string TestMachine::rowText(int row) const {
    std::string text;
    for (int c = 1; c <= screenCols; ++c) text += static_cast<char>(io.console.cell(row, c).ch);
    return text;
}

std::uint8_t TestMachine::attrAt(int row, int col) const { return io.console.cell(row, col).attr; }
