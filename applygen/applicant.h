// The six questions about the applicant that end every questionnaire.
#pragma once

namespace applygen {

// Asks the six questions and writes their records, keeping the alias prefix; the file must be
// open.
void AskApplicantQuestions();

}  // namespace applygen
