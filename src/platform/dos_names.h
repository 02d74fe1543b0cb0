#pragma once
// DOS 8.3 names for host names: names already in 8.3 form keep it, every
// other one gets a "~N" short name that is free in its folder.
#include <string>
#include <string_view>
#include <vector>

// True for the characters a DOS name may hold besides the full stop.
bool isDosNameChar(unsigned char c);
// The host name upper-cased (a-z only) when it is in 8.3 form; "" otherwise.
std::string dosShortForm(std::string_view hostName);
// The "~N" short name for a host name that is not in 8.3 form.
std::string numberedShortName(std::string_view hostName, int n);
// DOS names for the host names of one folder, in the same order. The names
// already in 8.3 form take theirs first (the first in byte order wins a
// collision); the rest get the smallest free ~N in byte order.
std::vector<std::string> assignDosNames(const std::vector<std::string>& hostNames);
// A DOS path component as it is compared with DOS names: a-z upper-cased and
// a trailing full stop (empty extension) dropped.
std::string dosComparable(std::string_view component);
