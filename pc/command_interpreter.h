// DOS's command interpreter, as far as the programs use it: the one command line they give it,
// "/C REN old new". The shipped interpreter (tools/command) and the web page's run it.
#pragma once
#include <string>
#include <vector>

namespace pc {

// Carries out the words after the program name and returns the exit status; message receives
// what the interpreter prints, CR LF included, empty when all went well.
int CarryOut(const std::vector<std::string>& words, std::string& message);

// A name of one to eight characters with an optional extension of one to three, from the
// characters a DOS directory entry may hold.
bool IsValidShortName(const std::string& name);

}  // namespace pc
