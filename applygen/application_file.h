// The application: its file of records (a label and an answer, each line ended by CR LF), the
// alias prefix its final name is made of, and what became of it.
#pragma once
#include <string_view>

#include "toolkit/checked_file.h"
#include "toolkit/short_string.h"

namespace applygen {

enum class Renaming {
  NotRun,         // the program ended before the rename (a break, a failed file operation)
  Done,           // the file has its final name
  AliasUnusable,  // the alias prefix holds a character the rename command can't carry
  NameTaken,      // a file of the final name was there before
  NoInterpreter,  // the command interpreter could not be started
  Refused,        // the interpreter ran and the file still has its working name
  NotOwnFile,     // the working name held something else than this run's file: nothing was run
  BothNames,      // the interpreter gave the final name and could not take away the working one
  MovedAway,      // the interpreter ran and the file has neither name now
};

// This run's application, empty until the questionnaire creates it; the notice at the end and
// the board's log tell what became of it.
struct ApplicationRecord {
  toolkit::File file;                // open while the questions are answered
  toolkit::ShortString aliasPrefix;  // the first four characters of the alias, or a shorter alias
  toolkit::ShortString workingName;  // empty when no application file was to be created
  bool created = false;          // the file of the working name was created in this run
  toolkit::ShortString finalName;  // the name the rename gave, or was to give
  Renaming renaming = Renaming::NotRun;
  // The name an earlier application was found under, and its new name.
  toolkit::ShortString earlierName;
  toolkit::ShortString earlierKeptAs;
  bool recordTried = false;   // a record was written, or its write failed
  bool removedEmpty = false;  // the run ended before its first record: the file is gone
};
extern ApplicationRecord Application;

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
void WriteRecord(std::string_view label, const toolkit::ShortString& answer,
                 std::string_view tail = {});
void WriteEmptyLine();
// Takes the first four characters of the alias, or the whole of a shorter one.
void KeepAliasPrefix(const toolkit::ShortString& alias);
void CloseApplicationFile();

}  // namespace applygen
