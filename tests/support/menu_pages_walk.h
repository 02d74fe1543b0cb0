#pragma once
// The pages of a folder's menu as a user at the DOS prompt would follow
// them: from Z-Z.BAT through every selection that shows another page, with
// what each page's selections type.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct MenuPage {
    std::vector<std::string> commands;  // each selection's command line, in key order
    std::vector<int> shows;             // the pages its page selections show, in key order
};

// Every page reached from the first (1 for Z-Z.BAT, 2 for Z-Z2.BAT ...); a
// page whose batch file is missing is reached but empty.
std::map<int, MenuPage> walkMenuPages(const std::filesystem::path& folder);
