#include "application_file.h"

#include "application_notice.h"
#include "checked_file.h"
#include "exit_steps.h"
#include "node_names.h"
#include "questionnaire.h"

using namespace kuv;

namespace {

File ApplicationFile;
bool Opened = false;

constexpr std::string_view LineEnd = "\r\n";

// DOS closes a program's files however it ends; so does this step, which also leaves the
// state clean for the next run in the same process.
void CloseOnExit() {
  CloseQuietly(ApplicationFile);
  Opened = false;
}

// An earlier application under the working name (its rename skipped or refused) is never
// emptied: it moves to the working name's stem with the first free extension of .001 to .999.
// A directory or a device in the way stays, for the create to fail on as DOS's does.
void KeepEarlierApplication(std::string_view name) {
  if (!FileExists(name)) return;
  std::string_view stem = name.substr(0, name.find('.'));
  for (int number = 1; number <= 999; ++number) {
    ShortString keptAs = MakeShortString(stem);
    Append(keptAs, '.');
    for (int unit : {100, 10, 1}) Append(keptAs, static_cast<char>('0' + number / unit % 10));
    if (RenameIfFree(name, View(keptAs))) {
      ApplicationFate.earlierKeptAs = keptAs;
      return;
    }
  }
  RunTimeError(AccessDenied, name);
}

}  // namespace

void CreateApplicationFile(std::string_view name) {
  if (!Opened) AddExitStep(CloseOnExit);
  CloseQuietly(ApplicationFile);
  ApplicationFate = {};
  ApplicationFate.workingName = NodeWorkingName(name);
  std::string_view workingName = View(ApplicationFate.workingName);
  KeepEarlierApplication(workingName);
  Create(ApplicationFile, workingName);
  ApplicationFate.created = true;
  Opened = true;
}

void WriteRecord(std::string_view label, const ShortString& answer, std::string_view tail) {
  ShortString line = MakeShortString(label);
  Append(line, View(answer));
  Append(line, tail);
  // One write per record: the line and the empty line after it reach the file together.
  char record[255 + 4];
  std::string_view text = View(line);
  size_t length = text.copy(record, text.size());
  for (int i = 0; i < 2; ++i) length += LineEnd.copy(record + length, LineEnd.size());
  Write(ApplicationFile, record, length);
}

void WriteEmptyLine() { Write(ApplicationFile, LineEnd.data(), LineEnd.size()); }

bool ApplicationFileOpened() { return Opened; }

void CloseApplicationFile() {
  if (IsOpen(ApplicationFile)) Close(ApplicationFile);
}
