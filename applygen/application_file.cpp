#include "application_file.h"

#include "application_notice.h"
#include "dos.h"
#include "machine.h"
#include "questionnaire.h"

using namespace kuv;

namespace {

pc::DosFile ApplicationFile;
bool Opened = false;
pc::ExitProcedure PreviousExitStep = nullptr;

constexpr std::string_view LineEnd = "\r\n";

// DOS closes a program's files however it ends; so does this step, which also leaves the
// state clean for the next run in the same process.
void CloseOnExit() {
  pc::ExitStep = PreviousExitStep;
  if (ApplicationFile.descriptor >= 0) pc::CloseFile(ApplicationFile);
  Opened = false;
}

void Write(const char* data, size_t length) {
  int error = pc::WriteFile(ApplicationFile, data, length);
  if (error != pc::DosOk) pc::RunTimeError(error);
}

// An earlier application under the working name (its rename skipped or refused) is never
// emptied: it moves to the working name's stem with the first free extension of .001 to .999.
// A directory or a device in the way stays, for the create to fail on as DOS's does.
void KeepEarlierApplication(std::string_view name) {
  if (!pc::FileExists(name)) return;
  std::string_view stem = name.substr(0, name.find('.'));
  for (int number = 1; number <= 999; ++number) {
    ShortString keptAs = MakeShortString(stem);
    Append(keptAs, '.');
    for (int unit : {100, 10, 1}) Append(keptAs, static_cast<char>('0' + number / unit % 10));
    int error = pc::RenameFile(name, View(keptAs));
    if (error == pc::DosOk) {
      ApplicationFate.earlierKeptAs = keptAs;
      return;
    }
    if (error != pc::FileAlreadyExists) pc::RunTimeError(error);
  }
  pc::RunTimeError(pc::AccessDenied);
}

}  // namespace

void CreateApplicationFile(std::string_view name) {
  if (!Opened) {
    PreviousExitStep = pc::ExitStep;
    pc::ExitStep = CloseOnExit;
  }
  if (ApplicationFile.descriptor >= 0) pc::CloseFile(ApplicationFile);
  ApplicationFate = {};
  ApplicationFate.workingName = MakeShortString(name);
  KeepEarlierApplication(name);
  int error = pc::CreateFile(name, ApplicationFile);
  if (error != pc::DosOk) pc::RunTimeError(error);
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
  Write(record, length);
}

void WriteEmptyLine() { Write(LineEnd.data(), LineEnd.size()); }

bool ApplicationFileOpened() { return Opened; }

void CloseApplicationFile() {
  if (ApplicationFile.descriptor < 0) return;
  int error = pc::CloseFile(ApplicationFile);
  if (error != pc::DosOk) pc::RunTimeError(error);
}
