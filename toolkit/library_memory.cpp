/*
 * Finds the running program's LibraryMemory afresh on each call, so no reference outlives its
 * program here.
 */
#include "toolkit/library_memory.h"

namespace toolkit {

LibraryMemory& Library() { return pc::Running().ProgramMemoryOf<LibraryMemory>(); }

}  // namespace toolkit
