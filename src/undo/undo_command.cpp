/*
 * Takes a tree back folder by folder. runUndoCommand opens the disk and walks it; undoFolder reads
 * the folder's record and passes each entry to undoFile, which compares the file now on disk with
 * what the record says. Entries not settled gather in kept, which decides whether the record is
 * deleted or rewritten.
 */
#include "undo/undo_command.h"

#include <cstdio>
#include <optional>

#include "builder/batch_hook.h"
#include "builder/undo_record.h"
#include "platform/dosfs/dos_error.h"
#include "undo/menu_tree.h"

namespace {

std::string pathIn(const std::string& dosFolder, std::string_view name) {
    return dosFolder + "\\" + std::string(name);
}

// Gives one file back; what was done, for the report. Entries that are to
// stay in the record are kept.
std::string undoFile(DosDisk& disk, const std::string& dosFolder, const UndoEntry& e, std::vector<UndoEntry>& kept) {
    const std::string path = pathIn(dosFolder, e.name);
    std::optional<std::string> present;
    if (disk.fileExists(path)) present = disk.readFile(path);
    // The digest tells whether the file still has the bytes last written, so the record need not
    // hold a second copy of them.
    if (present && bytesDigest(*present) == e.lastWritten) {
        // Just as tvx left it: back to what it was, or gone when tvx made it.
        if (!e.existedBefore) {
            disk.deleteFile(path);
            return e.name + " removed";
        }
        disk.writeFile(path, e.before);
        return e.name + " given back its earlier bytes";
    }
    if (!present) {
        // A file that was made new and is already gone needs no work and no words in the report.
        if (!e.existedBefore) return "";
        disk.writeFile(path, e.before);
        return e.name + " put back";
    }
    // The earlier bytes are already back, perhaps from a run that stopped before the record was
    // rewritten, so the entry is settled.
    if (e.existedBefore && *present == e.before) return "";
    // Changed since tvx wrote it: the user's own work stays. From a batch
    // file only the hook's lines go, when they are still there as added.
    const std::size_t hook = present->rfind(hookLines);
    // rfind takes the last copy of the hook. The name test keeps the menu's own Z-Z files out of
    // this branch.
    if (e.existedBefore && e.name.rfind("Z-Z.", 0) != 0 && hook != std::string::npos) {
        // Text before and after the hook is joined: "A", hook, "B" becomes "AB". The entry is not
        // kept, so it leaves the record.
        disk.writeFile(path, present->substr(0, hook) + present->substr(hook + hookLines.size()));
        return e.name + " without the hook line (changed since, the rest kept)";
    }
    kept.push_back(e);
    return e.name + " changed since tvx wrote it, left as it is (its earlier bytes stay in Z-Z.UND)";
}

}  // namespace

std::string undoFolder(DosDisk& disk, const std::string& dosFolder, int& problems) {
    const std::string where = disk.absoluteDosPath(dosFolder) + ": ";
    const std::string recordPath = undoRecordPath(dosFolder);
    if (!disk.fileExists(recordPath)) {
        if (disk.fileExists(pathIn(dosFolder, "Z-Z.BAT")) || disk.fileExists(pathIn(dosFolder, "Z-Z.ANS")))
            return where + "a menu without an undo record (one tvx did not make, or whose record is gone), left as it is";
        return "";
    }
    std::optional<UndoRecord> record = parseUndoRecord(disk.readFile(recordPath));
    if (!record) {
        ++problems;
        return where + std::string(undoRecordName) + " is no undo record, left as it is";
    }
    std::vector<UndoEntry> kept;
    std::string done;
    for (const UndoEntry& e : record->entries) {
        std::string what;
        try {
            what = undoFile(disk, dosFolder, e, kept);
        } catch (const DosError& error) {
            ++problems;
            // One failing file does not stop the others; its entry stays so that a later run can
            // try again.
            kept.push_back(e);
            what = e.name + " not given back (" + error.message + ")";
        }
        if (!what.empty()) done += (done.empty() ? "" : ", ") + what;
    }
    try {
        // The record goes last, after the files, so a run cut short still has it to work from.
        if (kept.empty()) {
            disk.deleteFile(recordPath);
            done += std::string(done.empty() ? "" : ", ") + std::string(undoRecordName) + " removed";
        } else {
            // Settled entries drop out here, and a second run meets just the ones left over.
            record->entries = kept;
            disk.writeFile(recordPath, undoRecordText(*record));
        }
    } catch (const DosError& error) {
        ++problems;
        done += std::string(done.empty() ? "" : ", ") + std::string(undoRecordName) + " left (" + error.message + ")";
    }
    return where + done;
}

int runUndoCommand(const std::vector<std::string>& words, const DrivesFinder& findDrives) {
    int status = 0;
    std::optional<DosDisk> disk = diskAtFolder(words, "--undo", status, findDrives);
    if (!disk) return status;
    int records = 0;
    int problems = 0;
    forEachFolder(*disk, ".", [&](const std::string& dosFolder, const std::vector<DosEntry>&) {
        // Counted before undoFolder, which may delete the record.
        records += disk->fileExists(undoRecordPath(dosFolder)) ? 1 : 0;
        const std::string line = undoFolder(*disk, dosFolder, problems);
        if (!line.empty()) std::printf("%s\n", line.c_str());
    });
    if (records == 0)
        std::printf("tvx: no undo record in %s or below, nothing to take back\n", disk->absoluteDosPath(".").c_str());
    std::fflush(stdout);
    return problems > 0 ? 1 : 0;
}
