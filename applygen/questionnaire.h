// The role questionnaires, as the program flow calls them.
#pragma once

namespace applygen {

// Creates the application file under the role's working name, asks the role's questions and the
// applicant questions, and writes a record per answer.
void RunQuestionnaire(int role);

}  // namespace applygen
