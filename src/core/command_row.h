#pragma once
// The taught commands: one row of TVX.CNF and the table of them.
#include <array>
#include <cstdint>
#include <string>

// One taught command: six text fields, in the order of TVX.CNF.
struct CommandRow {
    std::string fileName;
    std::string commandPart1;
    std::string commandPart2;
    std::string extraCommand;
    std::string extension;
    std::string typeCode;  // "0" MENU ... "4" USE2; "" a blank row
    bool operator==(const CommandRow&) const = default;
};

// One byte, as a kept match holds it.
enum class CommandType : std::uint8_t { menu = 0, move = 1, swap = 2, use1 = 3, use2 = 4 };

inline constexpr int commandRowsInTable = 240;
// Rows 1-240 and the sort's exchange row 241; row 0 is not used.
using CommandTable = std::array<CommandRow, commandRowsInTable + 2>;
