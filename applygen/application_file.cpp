#include "applygen/application_file.h"

#include "toolkit/exit_steps.h"
#include "applygen/node_names.h"

namespace applygen {

using toolkit::AccessDenied;
using toolkit::AddExitStep;
using toolkit::Close;
using toolkit::CloseQuietly;
using toolkit::CreateIfFree;
using toolkit::DeleteQuietly;
using toolkit::Duplicate;
using toolkit::File;
using toolkit::HolderOf;
using toolkit::IsOpen;
using toolkit::Lock;
using toolkit::MakeShortString;
using toolkit::NameHolder;
using toolkit::Renamed;
using toolkit::RenameIfFree;
using toolkit::RunTimeError;
using toolkit::ShortString;
using toolkit::Write;

ApplicationRecord Application;

namespace {

constexpr int AliasPrefixLength = 4;
// A second handle on the application file, locked: while this run lasts no other run moves the
// file aside or takes its name, and the rename can tell the file from whatever else may come to
// hold its name. It stays open after the file is closed, until the program ends.
File Claim;
// Held while the working name is chosen and created.
File FolderNames;

constexpr std::string_view LineEnd = "\r\n";

// DOS closes a program's files however it ends; so does this step, which also leaves the
// state clean for the next run in the same process. An application without a record (the
// applicant left before the first answer) carries nothing and is removed.
void CloseOnExit() {
  CloseQuietly(FolderNames);
  CloseQuietly(Application.file);
  if (FileEmpty(Claim) && IsApplicationFile(View(Application.workingName))) {
    DeleteQuietly(View(Application.workingName));
    Application.removedEmpty = true;
  }
  CloseQuietly(Claim);
}

// An earlier application under the working name (its rename skipped or refused) is never
// emptied: it moves to the working name's stem with the first free extension of .001 to .999.
// So does anything else there (a link, dangling or not, a device): the entry itself moves, and
// nothing is followed. A live run's file stays, and a folder, for the create to fail on as DOS's
// does; an entry that something else removes meanwhile is no longer in the way.
void KeepEarlierApplication(std::string_view name) {
  if (HolderOf(name) != NameHolder::Other) return;
  std::string_view stem = name.substr(0, name.find('.'));
  for (int number = 1; number <= LastNumber; ++number) {
    ShortString keptAs = MakeShortString(stem);
    Append(keptAs, '.');
    for (int unit : {100, 10, 1}) Append(keptAs, static_cast<char>('0' + number / unit % 10));
    switch (RenameIfFree(name, View(keptAs))) {
      case Renamed::Done:
        Application.earlierName = MakeShortString(name);
        Application.earlierKeptAs = keptAs;
        return;
      case Renamed::Gone:
        return;
      case Renamed::NameTaken:
        break;
    }
  }
  RunTimeError(AccessDenied, name);
}

// The node's working name, or else the first numbered one that nothing holds.
void CreateUnderAFreeWorkingName(std::string_view name) {
  ShortString own = NodeWorkingName(name);
  KeepEarlierApplication(View(own));
  for (long number = 0; number <= LastNumber; ++number) {
    ShortString candidate = number == 0 ? own : NumberedWorkingName(name, number);
    if (number > 0 && View(candidate) == View(own)) continue;
    if (CreateIfFree(Application.file, View(candidate))) {
      Application.workingName = candidate;
      return;
    }
  }
  RunTimeError(AccessDenied);
}

}  // namespace

void CreateApplicationFile(std::string_view name) {
  // The claim is open from a create until the exit step closes it: the step is added once a run.
  if (!IsOpen(Claim)) AddExitStep(CloseOnExit);
  CloseQuietly(Application.file);
  CloseQuietly(Claim);
  Application = {};
  Application.workingName = NodeWorkingName(name);
  LockFolderNames(FolderNames);
  CreateUnderAFreeWorkingName(name);
  Duplicate(Application.file, Claim);
  // No other run looks at the new file before this: they look only while they hold the names.
  Lock(Claim);
  CloseQuietly(FolderNames);
  Application.created = true;
}

void WriteRecord(std::string_view label, const ShortString& answer, std::string_view tail) {
  Application.recordTried = true;
  ShortString line = MakeShortString(label);
  Append(line, View(answer));
  Append(line, tail);
  // One write per record: the line and the empty line after it reach the file together.
  char record[255 + 4];
  std::string_view text = View(line);
  size_t length = text.copy(record, text.size());
  for (int i = 0; i < 2; ++i) length += LineEnd.copy(record + length, LineEnd.size());
  Write(Application.file, record, length);
}

void WriteEmptyLine() { Write(Application.file, LineEnd.data(), LineEnd.size()); }

void CloseApplicationFile() {
  if (IsOpen(Application.file)) Close(Application.file);
}

bool IsApplicationFile(std::string_view name) { return IsFileNamed(Claim, name); }

void KeepAliasPrefix(const ShortString& alias) {
  Application.aliasPrefix = {};
  Append(Application.aliasPrefix, View(alias).substr(0, AliasPrefixLength));
}

}  // namespace applygen
