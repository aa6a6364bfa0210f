// The one command line the programs give their command interpreter: "/C REN old new".
#pragma once
#include <string>
#include <vector>

// Carries out the words after the program name and returns the exit status; message receives
// what the interpreter prints, CR LF included, empty when all went well.
int CarryOut(const std::vector<std::string>& words, std::string& message);

// A name of one to eight characters with an optional extension of one to three, from the
// characters a DOS directory entry may hold.
bool IsValidShortName(const std::string& name);
