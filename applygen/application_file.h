// The application file: records of a label and an answer, each line ended by CR LF.
#pragma once
#include <string_view>

#include "short_string.h"

// Creates the file in the current directory; in a door, under the name with the caller's node in
// it (NodeWorkingName), and under the first free numbered working name when another live run
// holds that one. Anything else of that name (in any case) is kept under a numbered extension,
// never emptied or followed. The file stays locked as this run's until the program ends. A
// failure ends the program with the run-time error of its DOS code.
void CreateApplicationFile(std::string_view name);
// The name (in any case) is this run's application file itself, not a link to it or another file.
bool IsApplicationFile(std::string_view name);
// The label, the answer and the tail as one line cut to 255 characters, then an empty line. Each
// record is written through at once, so an application broken off keeps every record so far.
void WriteRecord(std::string_view label, const kuv::ShortString& answer,
                 std::string_view tail = {});
void WriteEmptyLine();
