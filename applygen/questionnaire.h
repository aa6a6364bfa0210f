// The role questionnaires, the application file and its renaming, as the program flow calls them.
#pragma once

// Creates the application file under the role's working name, asks the role's questions and the
// applicant questions, and writes a record per answer.
void RunQuestionnaire(int role);
// The application file was created in this run.
bool ApplicationFileOpened();
void CloseApplicationFile();
// Gives the closed file its final name through the command interpreter; reports nothing.
void RenameApplicationFile(int role);
