// What became of the application file, told on the terminal once the program has given it back:
// its final name, or the name it kept and why, and where an earlier application under the same
// working name went.
#pragma once
#include <string>
#include <string_view>

#include "short_string.h"

enum class Renaming {
  NotRun,         // the program ended before the rename (a break, a failed file operation)
  Done,           // the file has its final name
  AliasUnusable,  // the alias prefix holds a character the rename command can't carry
  NameTaken,      // a file of the final name was there before
  NoInterpreter,  // the command interpreter could not be started
  Refused,        // the interpreter ran and the file still has its working name
  NotOwnFile,     // the working name held something else than this run's file: nothing was run
};

struct ApplicationNames {
  kuv::ShortString workingName;  // empty when no application file was to be created
  bool created = false;          // the file of the working name was created in this run
  kuv::ShortString finalName;    // the name the rename gave, or was to give
  Renaming renaming = Renaming::NotRun;
  // The new name of an earlier application found under the working name.
  kuv::ShortString earlierKeptAs;
  bool removedEmpty = false;  // the run ended before its first record: the file is gone
};
extern ApplicationNames ApplicationFate;

// The line to print, ending in a line feed; empty when there is nothing to tell (the menu was
// left with Esc). folder is where the files are.
std::string ApplicationNotice(std::string_view folder);
