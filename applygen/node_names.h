// The file names of a door run, where callers on several nodes apply in one folder at once: the
// working file carries the caller's node, and an application whose final name is taken gets a
// numbered one. Both are 8.3 names, for the command interpreter's rename.
#pragma once
#include <string_view>

#include "short_string.h"

// The name with number in its stem: the stem cut short enough for the number's digits (at most
// 7) to follow it within eight characters, then the extension. "ANSIAPP.KUV" with 12 is
// "ANSIAP12.KUV"; "Abcdcour.kuv" with 3 is "Abcdcou3.kuv".
kuv::ShortString NumberedName(std::string_view name, long number);
// The working name of this run: in a door, the name numbered with the caller's node; elsewhere
// the name itself.
kuv::ShortString NodeWorkingName(std::string_view name);
