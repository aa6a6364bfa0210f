// A page can start no process: the one program the programs run, the command interpreter that
// ships beside them, is linked in and carried out here.
#include <string>
#include <vector>

#include "pc/command_interpreter.h"
#include "pc/dos.h"
#include "pc/machine.h"

namespace pc {

int Execute(std::string_view path, std::string_view tail) {
  if (path.empty()) return FileNotFound;
  if (ProgramPath(path) != ShippedCommandInterpreter()) return FileNotFound;
  std::vector<std::string> words = TailWords(tail);
  CurrentHost().ChildStarting();
  std::string message;
  CarryOut(words, message);
  TeletypeWrite(message);
  CurrentHost().ChildEnded();
  return DosOk;
}

}  // namespace pc
