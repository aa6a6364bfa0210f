// The line a door run leaves in the board's log on standard error: when, for which caller, and
// what became of the application, worded for the sysop.
#pragma once
#include <ctime>
#include <string>
#include <string_view>

namespace applygen {

// One line ending in a line feed, for the run that ended at local time now with role chosen (0
// when none was); folder is where the files are. The line ends with how the run ended.
std::string ApplicationLogLine(std::string_view folder, int role, std::time_t now);

}  // namespace applygen
