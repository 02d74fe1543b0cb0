#pragma once
// Which DOSBox configuration file the user's DOSBox reads: the one named, or
// the first that exists of the start folder's own and the per-user files of
// DOSBox 0.74, DOSBox Staging and DOSBox-X.
#include <optional>
#include <string>
#include <vector>

// The places looked at, in order, for a user whose home is home ("" for
// none) and whose XDG_CONFIG_HOME is xdgConfigHome ("" for unset). Relative
// ones are in the folder tvx starts in.
std::vector<std::string> dosboxConfPlaces(const std::string& home, const std::string& xdgConfigHome);

// The first of those places that holds a file; empty for none.
std::optional<std::string> findDosboxConf(const std::string& home, const std::string& xdgConfigHome);

// A host path with the home folder written as "~", as the user writes it.
std::string withTilde(const std::string& path, const std::string& home);
