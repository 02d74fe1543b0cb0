#include "shell/banner.h"

#include <array>
#include <string>
#include <vector>

#include "platform/terminal/console.h"

namespace {

// The banner art, '#' a full block (219) and '.' the light shade (176), kept
// as a picture so that it can be read and changed here.
constexpr std::array<const char*, 9> bannerPicture{
    "..............................................................................",
    ".......##...##...........###...............................##.................",
    ".......##..##.............##..................................................",
    ".......##.##.....#####....##...##...##...#####...##.###...###...##.###........",
    ".......####..........##...##...##...##..##...##..###..##...##...###..##.......",
    ".......##.##.....######...##...##...##..##...##..##........##...##...##.......",
    ".......##..##...##...##...##....##.##...##...##..##........##...##...##.......",
    ".......##...##...######..####....###.....#####...##.......####..##...##.......",
    "..............................................................................",
};

}  // namespace

void drawBanner(Console& con) {
    // Every title shows the same picture: its glyphs are worked out once.
    static const std::vector<std::string> glyphs = [] {
        std::vector<std::string> lines;
        for (std::string line : bannerPicture) {
            for (char& c : line) c = static_cast<char>(c == '#' ? 219 : 176);
            lines.push_back(std::move(line));
        }
        return lines;
    }();
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        con.gotoRowCol(2 + static_cast<int>(i), 2);
        con.print(glyphs[i]);
        con.lineEnd();
    }
}
