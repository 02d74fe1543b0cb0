// The number rule of the program's DOS side, as the command table's type
// codes and the answers of the questions are read with it.
#include <gtest/gtest.h>

#include "core/text_helpers.h"

// One digit is read at once, every other text by the whole rule: both
// must give what the rule gives.
TEST(TextHelpers, NumericValueReadsLeadingNumbers) {
    const struct {
        const char* text;
        long value;
    } cases[] = {
        {"", 0},     {"0", 0},   {"4", 4},     {"9", 9},   {"a", 0},   {"-", 0},  {" ", 0},
        {" 3", 3},   {"5 ", 5},  {"-1", -1},   {"+2", 2},  {"1 2", 12}, {"12a", 12}, {"- 7", -7},
        {"x1", 0},   {"07", 7},
    };
    for (const auto& c : cases) EXPECT_EQ(numericValue(c.text), c.value) << '"' << c.text << '"';
}
