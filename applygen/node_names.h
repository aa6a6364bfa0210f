// The file names of runs that apply in one folder at once: a door's working file carries the
// caller's node, a run whose working name another live run holds takes a numbered one, and an
// application whose final name is taken gets a numbered one. All are 8.3 names, for the command
// interpreter's rename.
#pragma once
#include <string_view>

#include "toolkit/short_string.h"

namespace applygen {

// The numbers these names are given, 1 up to this: as many as an earlier application's numbered
// extension has (.001 to .999).
inline constexpr int LastNumber = 999;

// The name with number in its stem: the stem cut short enough for the number's digits (at most
// 7) to follow it within eight characters, then the extension. "Abcdcour.kuv" with 3 is
// "Abcdcou3.kuv", with 123 "Abcdc123.kuv".
toolkit::ShortString NumberedName(std::string_view name, long number);
// A working name with a number in it: as NumberedName, but a number of three digits is written
// with four ("ANSIAPP.KUV" with 3 is "ANSIAPP3.KUV", with 12 "ANSIAP12.KUV", with 123
// "ANSI0123.KUV"). A numbered final name of eight characters has a letter for its fifth (its
// number has at most three digits, its alias prefix at most four characters), so no working name
// can ever be one.
toolkit::ShortString NumberedWorkingName(std::string_view name, long number);
// The working name of this run: in a door, the name numbered with the caller's node; elsewhere
// the name itself.
toolkit::ShortString NodeWorkingName(std::string_view name);

}  // namespace applygen
