#pragma once
// One check for the double-line frames that several screens draw.
#include <cstdint>

#include <gtest/gtest.h>

#include "platform/terminal/console.h"

// Whether a double-line frame has its corners on the given rows and columns,
// with every border cell in the given attribute.
::testing::AssertionResult hasDoubleFrame(const Console& con, int top, int left, int bottom, int right,
                                          std::uint8_t attr);
