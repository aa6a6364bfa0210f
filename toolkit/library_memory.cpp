#include "toolkit/library_memory.h"

namespace kuv {

LibraryMemory& Library() { return pc::Running().ProgramMemoryOf<LibraryMemory>(); }

}  // namespace kuv
