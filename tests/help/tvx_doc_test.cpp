// TVX.DOC, the documentation the help text points to, is a DOS text file:
// CR LF line ends, at most 78 characters a line, plain ASCII.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST(TvxDoc, IsAPrintableDosTextFile) {
    std::ifstream in(std::string(TVX_SOURCE_DIR) + "/TVX.DOC", std::ios::binary);
    ASSERT_TRUE(in) << "TVX.DOC is missing";
    std::ostringstream all;
    all << in.rdbuf();
    const std::string doc = all.str();
    // Keeps size() - 2 from wrapping round on a shorter file.
    ASSERT_GE(doc.size(), 2u);
    EXPECT_EQ(doc.substr(doc.size() - 2), "\r\n");
    std::size_t lineStart = 0, lineNumber = 1;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(doc[i]);
        // Tabs, form feeds and a closing Ctrl-Z (26) fail here too, not just bytes above 126.
        ASSERT_TRUE(c == '\r' || c == '\n' || (c >= 32 && c < 127)) << "line " << lineNumber;
        if (c == '\r') {
            ASSERT_TRUE(i + 1 < doc.size() && doc[i + 1] == '\n') << "lone CR, line " << lineNumber;
            // At the CR, i - lineStart is the line's length without its ending: a line from 0 with
            // its CR at 78 just passes.
            EXPECT_LE(i - lineStart, 78u) << "line " << lineNumber;
        } else if (c == '\n') {
            ASSERT_TRUE(i > 0 && doc[i - 1] == '\r') << "lone LF, line " << lineNumber;
            lineStart = i + 1;
            ++lineNumber;
        }
    }
    // This is a plain substring search, so a topic must stand unbroken on one line and in this
    // exact case.
    for (const char* topic : {"TVX_DRIVE_", "TVX_PATH", "scripts/run", "TVX_SCREEN", "Z-KEY.COM", "TVX.CNF",
                              "TVX.DIR", "DEVICE=C:\\DOS\\ANSI.SYS", "%1 %2 %3 %4", "TYPE TVX.DOC > PRN"})
        EXPECT_NE(doc.find(topic), std::string::npos) << topic;
}
