/*
 * Runs a single "/C REN old new" command on the host's file system, matching names without regard
 * to case as DOS does. CarryOut checks the words and their number, then hands the two names to
 * Rename, which looks both up in the old file's directory before it touches the disk. A refusal
 * comes back as status 1 with its text in message.
 */
#include "pc/command_interpreter.h"

#include <dirent.h>
#include <strings.h>

#include <string_view>

#include "pc/rename_without_replacing.h"

namespace pc {

namespace {

constexpr const char* BadCommand = "Bad command or file name\r\n";
constexpr const char* ParameterMissing = "Required parameter missing\r\n";
constexpr const char* TooManyParameters = "Too many parameters\r\n";
constexpr const char* DuplicateOrNotFound = "Duplicate file name or file not found\r\n";
constexpr const char* InvalidName = "Invalid filename or file not found\r\n";
constexpr const char* BothNames = "Cannot remove the old name: the file now has both names\r\n";

bool SameWord(const std::string& word, const char* command) {
  return strcasecmp(word.c_str(), command) == 0;
}

// The entry of the directory whose name matches without regard to case, as DOS names match.
bool FindEntry(const std::string& dir, const std::string& name, std::string& found) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return false;
  bool matched = false;
  while (dirent* entry = readdir(d)) {
    std::string_view entryName = entry->d_name;
    if (entryName == "." || entryName == "..") continue;
    if (strcasecmp(entry->d_name, name.c_str()) == 0) {
      found = entry->d_name;
      matched = true;
      // An exact spelling ends the search; otherwise the last entry that differs only in case is
      // kept.
      if (found == name) break;
    }
  }
  closedir(d);
  return matched;
}

int Rename(const std::string& oldName, const std::string& newName, std::string& message) {
  std::string path = oldName;
  for (char& c : path)
    if (c == '\\') c = '/';
  auto slash = path.rfind('/');
  // The slash stays with the directory, so "\OLD.TXT" gives "/" and not an empty path.
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string oldBase = slash == std::string::npos ? path : path.substr(slash + 1);
  // The new name must be a bare one: slashes, backslashes and colons are refused, so the file
  // stays in its directory.
  if (!IsValidShortName(newName)) {
    message = InvalidName;
    return 1;
  }
  std::string oldEntry, clash;
  // The old file itself counts as a clash, so changing only the case of a name is refused.
  if (!FindEntry(dir, oldBase, oldEntry) || FindEntry(dir, newName, clash)) {
    message = DuplicateOrNotFound;
    return 1;
  }
  // The old name goes in as the disk spells it, since the typed one may differ in case.
  switch (pc::RenameWithoutReplacing(dir + "/" + oldEntry, dir + "/" + newName)) {
    case pc::RenameResult::Renamed:
      return 0;
    case pc::RenameResult::NotRenamed:
      message = DuplicateOrNotFound;
      return 1;
    case pc::RenameResult::UnderBothNames:
      message = BothNames;
      return 1;
  }
  return 1;
}

}  // namespace

// The split is at the first dot; a second one lands in the extension and is refused there, as in
// "A.B.C".
bool IsValidShortName(const std::string& name) {
  constexpr std::string_view Forbidden = " \"*+,./:;<=>?[\\]|";
  auto dot = name.find('.');
  std::string_view base = std::string_view(name).substr(0, dot);
  std::string_view extension =
      dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot + 1);
  if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
  if (dot != std::string::npos && extension.empty()) return false;
  // The cast keeps bytes from 128 up, negative in a signed char, from counting as control
  // characters.
  for (std::string_view part : {base, extension})
    for (char c : part)
      if (static_cast<unsigned char>(c) < 32 || c == 127 ||
          Forbidden.find(c) != std::string_view::npos)
        return false;
  return true;
}

int CarryOut(const std::vector<std::string>& words, std::string& message) {
  message.clear();
  // Without /C the interpreter would wait for commands; with no console of its own it has none.
  if (words.empty() || !SameWord(words[0], "/C")) return 0;
  if (words.size() < 2) return 0;
  if (!SameWord(words[1], "REN") && !SameWord(words[1], "RENAME")) {
    message = BadCommand;
    return 1;
  }
  // The count includes "/C" and the command, so exactly four words are right.
  if (words.size() < 4) {
    message = ParameterMissing;
    return 1;
  }
  if (words.size() > 4) {
    message = TooManyParameters;
    return 1;
  }
  return Rename(words[2], words[3], message);
}

}  // namespace pc
