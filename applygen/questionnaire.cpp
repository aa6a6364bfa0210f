// Placeholder until the questionnaires are built: asks nothing and opens no file.
#include "questionnaire.h"

void RunQuestionnaire(int) {}
bool ApplicationFileOpened() { return false; }
void CloseApplicationFile() {}
void RenameApplicationFile(int) {}
