#pragma once
// Z-Z.UND, the undo record of a menu folder: for every file that tvx wrote
// or changed there (Z-Z.ANS, Z-Z.BAT, each batch file given the hook line),
// what it held before tvx, and a digest of what tvx last left in it. tvx
// --undo gives those bytes back. The record is a DOS file beside the menu,
// named like it, so the listing never offers it on a menu; it is written
// only through the DOS disk, so never off the drives.
//
// The record keeps the first content of a file that tvx did not write
// itself: a later run that finds tvx's own bytes there keeps the older
// original, so repeated runs neither grow the record nor lose it; a file
// found changed since tvx last wrote it (a hand-edited Z-Z.BAT) is the
// user's again, and its bytes become the ones to give back.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dosfs/dos_disk.h"

inline constexpr std::string_view undoRecordName = "Z-Z.UND";

struct UndoEntry {
    std::string name;         // the file's DOS name in the folder: "Z-Z.BAT"
    bool existedBefore = false;
    std::string before;       // its bytes before tvx, when it existed
    std::string lastWritten;  // the digest of what tvx last left in it
};

struct UndoRecord {
    std::vector<UndoEntry> entries;
    // The digest of the folder's entries when its menu was last made; empty
    // until a menu is made (the hook may come first).
    std::string folderDigest;

    UndoEntry* find(std::string_view name);
};

// A short digest of some bytes (their length and a 64-bit hash), to tell
// tvx's own bytes from others without keeping them.
std::string bytesDigest(std::string_view bytes);
// The digests of several byte strings, each the one bytesDigest gives.
std::vector<std::string> bytesDigests(const std::vector<std::string_view>& pieces);

std::string undoRecordText(const UndoRecord& record);
// The record of a file's bytes; empty when they are not one.
std::optional<UndoRecord> parseUndoRecord(std::string_view bytes);

// Notes, before a file of the record's folder goes from present (nothing:
// absent) to next, what it held, unless the record already holds an older
// content of it that tvx's own bytes have since covered.
void keepBefore(UndoRecord& record, std::string_view name, const std::optional<std::string>& present,
                std::string_view next);
// The same with the digest of next already worked out (bytesDigest(next)).
void keepBefore(UndoRecord& record, std::string_view name, const std::optional<std::string>& present,
                std::string_view next, std::string nextDigest);

// The DOS path of the record of a folder (".", ".\GAMES", "C:\").
std::string undoRecordPath(std::string_view dosFolder);
// The record of a folder: an empty one when it has none yet. Throws DosError
// (an access error) when the file is there but no record.
UndoRecord readUndoRecord(const DosDisk& disk, std::string_view dosFolder);

// The digest of what a menu is made from: the DOS names of the folder's
// entries, leaving out tvx's own files (Z-Z.*, Z-KEY.*, TVX.TMP, TVX.DIR,
// TVX.CNF), so that a later look can tell whether entries came or went.
std::string folderEntriesDigest(const DosDisk& disk, std::string_view dosFolder);
// True for the names that folderEntriesDigest leaves out.
bool isTvxOwnFile(std::string_view dosName);

// The record of a folder brought up to date for writing these files into it
// (a menu pair), ready to be written with them, first. What each file holds
// now is read for the record and noted in it (FileBytes::heldNow), so that
// the write that follows in the same disk step need not read it again.
DosDisk::FileBytes undoRecordBeforeWriting(const DosDisk& disk, std::string_view dosFolder,
                                           std::vector<DosDisk::FileBytes>& files);
// The same for one file changed in place (a batch file given the hook
// line): the record is written whole at once, before the file changes.
void keepBeforeChanging(DosDisk& disk, std::string_view dosFolder, std::string_view name, const std::string& present,
                        std::string_view next);
