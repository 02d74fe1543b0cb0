#include <gtest/gtest.h>

#include "workfiles/home_dir.h"

TEST(KeyReaderPath, PlacementByDriveAndHomeDir) {
    struct Case {
        std::string homeDir;
        char drive;
        std::string path;
    };
    const Case cases[] = {
        {"D:\\X\\", 'C', "D:\\X\\Z-KEY.COM"},        // fixed disk: next to HomeDir
        {"\\", 'C', "\\Z-KEY.COM"},                  // fixed disk, root HomeDir
        {"C:\\UTIL\\", 'A', "Z-KEY.COM"},            // diskette off HomeDir: current dir
        {"A:\\BIN\\", 'A', "A:\\BIN\\Z-KEY.COM"},    // diskette holding HomeDir
        {"\\", 'B', "Z-KEY.COM"},
        {"a:\\bin\\", 'A', "Z-KEY.COM"},             // byte for byte: lower case never matches
        {"B:\\", 'B', "B:\\Z-KEY.COM"},
        {"a:\\bin\\", 'Z', "a:\\bin\\Z-KEY.COM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyReaderPath(c.homeDir, c.drive), c.path) << c.homeDir << " on " << c.drive;
}
