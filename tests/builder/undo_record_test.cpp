// The undo record's text and the rule of which content it keeps.
#include <gtest/gtest.h>

#include "builder/undo_record.h"
#include "support/test_machine.h"

namespace {

bool sameRecord(const UndoRecord& a, const UndoRecord& b) {
    if (a.folderDigest != b.folderDigest || a.entries.size() != b.entries.size()) return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        const UndoEntry &x = a.entries[i], &y = b.entries[i];
        if (x.name != y.name || x.existedBefore != y.existedBefore || x.before != y.before || x.lastWritten != y.lastWritten)
            return false;
    }
    return true;
}

}  // namespace

// Any bytes survive the text: line ends, an end-of-file mark, a NUL, a
// "FILE" line inside a batch file, no last line end.
TEST(UndoRecord, TextRoundTripsAnyBytes) {
    UndoRecord r;
    r.folderDigest = bytesDigest("GO.BAT\n");
    r.entries.push_back({"AUTOEXEC.BAT", true, std::string("@echo off\r\nFILE Z-Z.BAT\r\n\x1a\0x", 27), bytesDigest("a")});
    r.entries.push_back({"Z-Z.BAT", false, "", bytesDigest("b")});
    r.entries.push_back({"START.BAT", true, "echo start", bytesDigest("c")});
    r.entries.push_back({"EMPTY.BAT", true, "", bytesDigest("")});
    const std::string text = undoRecordText(r);
    EXPECT_EQ(text.substr(0, 12), "TVX UNDO 1\r\n");
    const std::optional<UndoRecord> back = parseUndoRecord(text);
    ASSERT_TRUE(back);
    EXPECT_TRUE(sameRecord(*back, r));
    const std::optional<UndoRecord> none = parseUndoRecord(undoRecordText(UndoRecord{}));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->entries.empty());
}

TEST(UndoRecord, WhatIsNoRecordIsRefused) {
    const std::string good = "TVX UNDO 1\r\nFOLDER \r\nFILE GO.BAT\r\nWROTE 1:ab\r\nBEFORE 2\r\nhi\r\n";
    ASSERT_TRUE(parseUndoRecord(good));
    for (const std::string& bad : {
             std::string(""),
             std::string("TVX UNDO 2\r\nFOLDER \r\n"),
             std::string("TVX UNDO 1\r\n"),                                           // no folder line
             std::string("TVX UNDO 1\r\nFOLDER \r\nFILE GO.BAT\r\n"),                 // cut short
             std::string("TVX UNDO 1\r\nFOLDER \r\nFILE GO.BAT\r\nWROTE 1:ab\r\nBEFORE 5\r\nhi\r\n"),  // bytes short
             std::string("TVX UNDO 1\r\nFOLDER \r\nFILE GO.BAT\r\nWROTE 1:ab\r\nBEFORE x\r\n"),
             std::string("TVX UNDO 1\r\nFOLDER \r\nFILE ..\\GO.BAT\r\nWROTE 1:ab\r\nBEFORE NONE\r\n"),  // not in its folder
             std::string("TVX UNDO 1\r\nFOLDER \r\nFILE C:GO.BAT\r\nWROTE 1:ab\r\nBEFORE NONE\r\n"),
             good.substr(0, good.size() - 1),
         }) {
        EXPECT_FALSE(parseUndoRecord(bad)) << bad;
    }
}

// The first content that tvx did not write is kept through any number of
// tvx's own rewrites; a hand edit is the user's again; a file deleted since
// keeps what was noted.
TEST(UndoRecord, KeepsTheFirstOriginalAndTheUsersLaterEdits) {
    struct Step {
        const char* what;
        std::optional<std::string> present;
        std::string next;
        bool existedBefore;
        std::string before;
    };
    const std::vector<Step> steps{
        {"first menu, no file before", std::nullopt, "menu 1", false, ""},
        {"tvx's own bytes rewritten", std::string("menu 1"), "menu 2", false, ""},
        {"the screen file deleted to remake it", std::nullopt, "menu 3", false, ""},
        {"edited by hand since", std::string("mine"), "menu 4", true, "mine"},
        {"tvx's again", std::string("menu 4"), "menu 5", true, "mine"},
        {"same bytes once more", std::string("menu 5"), "menu 5", true, "mine"},
    };
    UndoRecord r;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        keepBefore(r, "Z-Z.BAT", s.present, s.next);
        ASSERT_EQ(r.entries.size(), 1u);
        EXPECT_EQ(r.entries[0].existedBefore, s.existedBefore);
        EXPECT_EQ(r.entries[0].before, s.before);
        EXPECT_EQ(r.entries[0].lastWritten, bytesDigest(s.next));
    }
    keepBefore(r, "GO.BAT", std::string("echo go\r\n"), "echo go\r\n\r\nIF EXIST Z-Z.BAT Z-Z\r\n");
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[1].before, "echo go\r\n");
}

TEST(UndoRecord, DigestsTellBytesApart) {
    EXPECT_EQ(bytesDigest("abc"), bytesDigest("abc"));
    EXPECT_NE(bytesDigest("abc"), bytesDigest("abd"));
    EXPECT_NE(bytesDigest(""), bytesDigest(std::string(1, '\0')));
    EXPECT_EQ(bytesDigest("").substr(0, 2), "0:");
}

// The records on users' disks hold these digests: the hash (64-bit FNV-1a)
// must give the same value however its loop takes the bytes, at every
// length around a block of eight or 32 and for bytes from 128 up.
TEST(UndoRecord, DigestsAreTheRecordsOwn) {
    const struct {
        std::string bytes;
        const char* digest;
    } cases[] = {
        {"", "0:cbf29ce484222325"},
        {"a", "1:af63dc4c8601ec8c"},
        {"foobar", "6:85944171f73967e8"},
        {"echo of", "7:b0f077cd92f083ed"},
        {"echo off", "8:991f1d50aeaf8531"},
        {"echo off\r", "9:df640c18d43f64f4"},
        {"echo off\r\ncls\r\ngo", "17:600ed87d5ae28f8b"},
        {std::string("\xff\0\xb0 Z-Z.ANS\x1b[1;1H", 17), "17:4d226d32c6582062"},
    };
    for (const auto& c : cases) EXPECT_EQ(bytesDigest(c.bytes), c.digest) << c.bytes;

    // Around the blocks of 32 too, and with bytes from 128 up inside one
    // (from byte 67 on): fronts of one text.
    const std::string text =
        "echo off\r\ncls\r\nif not exist Z-Z.ans goto 2\r\ngoto 1\r\n:2\r\nTVX 1 A N\r\n\xb0\xdb\x1b[0;37;44m";
    const struct {
        std::size_t length;
        const char* digest;
    } fronts[] = {
        {31, "31:240949b8bdc0a265"}, {32, "32:fc6a8fea6e53c571"}, {33, "33:3cd79b597857da30"},
        {39, "39:1933cdc3660da0d9"}, {40, "40:e0a7590669281542"}, {41, "41:e471a7e4af1c5586"},
        {63, "63:07336a82167220ab"}, {64, "64:ae7e860c23ed4c31"}, {71, "71:0d955e6f9fe450a9"},
    };
    for (const auto& f : fronts) EXPECT_EQ(bytesDigest(text.substr(0, f.length)), f.digest) << f.length;
}

// A folder's digest is that of its DOS names one to a line, in name order,
// the program's own files left out: the records on users' disks hold it.
TEST(UndoRecord, AFoldersDigestIsThatOfItsNamesOneToALine) {
    TestMachine m;
    for (const char* name : {"go.bat", "Long Name.txt", "A.TXT", "Z-Z.ANS", "Z-Z.UND", "TVX.TMP", "sub/x.txt"})
        m.writeHostFile(name, "x");
    EXPECT_EQ(folderEntriesDigest(m.io.disk, "C:\\"), bytesDigest("A.TXT\nGO.BAT\nLONGNA~1.TXT\nSUB\n"));
    EXPECT_EQ(folderEntriesDigest(m.io.disk, "C:\\SUB"), bytesDigest("X.TXT\n"));
}

// A set's digests are taken two at a time side by side: each must be the
// one of its own bytes, whichever of a pair is the longer and however far.
TEST(UndoRecord, DigestsOfASetAreEachFilesOwn) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += static_cast<char>(i * 37 + 11);
    const std::vector<std::vector<std::size_t>> sets = {
        {}, {40}, {0, 0}, {0, 17}, {17, 0}, {15, 16}, {16, 15}, {31, 33}, {64, 64}, {100, 7, 290}, {250, 251, 3, 16},
    };
    for (const auto& lengths : sets) {
        std::vector<std::string_view> pieces;
        for (std::size_t k = 0; k < lengths.size(); ++k) pieces.push_back(std::string_view(text).substr(k, lengths[k]));
        const std::vector<std::string> digests = bytesDigests(pieces);
        ASSERT_EQ(digests.size(), pieces.size());
        for (std::size_t k = 0; k < pieces.size(); ++k)
            EXPECT_EQ(digests[k], bytesDigest(pieces[k])) << lengths.size() << " pieces, piece " << k;
    }
}
