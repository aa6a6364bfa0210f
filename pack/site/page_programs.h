// The programs the site's one WebAssembly module holds, each started with the arguments its page
// gives it, the first of them the program's name.
#pragma once

void ApplygenOnPage(int argc, char** argv);
void NewsviewOnPage(int argc, char** argv);
