// The six questions about the applicant that end every questionnaire, and the renaming of the
// application file after the applicant's alias.
#pragma once
#include "short_string.h"

// Asks the six questions and writes their records; the file must be open.
void AskApplicantQuestions();
// The first four characters of the alias, or the whole of a shorter one.
void KeepAliasPrefix(const kuv::ShortString& alias);
void ResetAliasPrefix();
