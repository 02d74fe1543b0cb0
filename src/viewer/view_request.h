#pragma once
// The viewer's command line: "tvx --view [--color] [FILE | FOLDER]".
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/console.h"

struct ViewRequest {
    std::string path = ".";  // a screen file, or a folder whose Z-Z.ANS is shown
    bool colour = false;     // colour sequences in the text written to a pipe or file
};

// The request of the words after "--view"; empty, with the reason, when they
// are not one.
std::optional<ViewRequest> parseViewRequest(const std::vector<std::string>& words, std::string& whyNot);

// The host path of the screen file a request names: the path itself, or the
// folder's entry whose name is Z-Z.ANS in any case. Empty, with the reason,
// when there is none.
std::string screenFileOf(const ViewRequest& request, std::string& whyNot);

// Reads the screen file and types it onto the console as DOS would. False,
// with the reason, when it cannot be read.
bool loadScreenFile(const std::string& hostPath, Console& console, std::string& whyNot);
