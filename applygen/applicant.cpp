/*
 * Keeps the closing questions as a constant table that one call plays, so wording and order change
 * in the table alone.
 */
#include "applygen/applicant.h"

#include "applygen/question_steps.h"

namespace applygen {

namespace {

// The two-part prompt takes 9 and 10, so later prompts run one ahead: 11 goes with 10.
constexpr Step ApplicantSteps[] = {
    ClearBoth(),
    AskAlias({6, "What is your alias?"}, 6, "Their Alias:       "),
    Ask({7, "What is your Real Name?"}, 7, "Their real Name:   "),
    Ask({8, "What is your Voice Number?"}, 8, "Their Voice Number: "),
    Ask({9, "A board you can be reached"}, {10, "at?"}, 9, "A board he is reached at: "),
    Ask({11, "What Affils do you have?"}, 10, "His Affils:              "),
    Ask({12, "Past groups?"}, 11, "His Past Groups:        "),
    Say({13, "Thanks for taking the time"}, {14, "to fill out this app"}),
};

}  // namespace

void AskApplicantQuestions() { PlaySteps(ApplicantSteps); }

}  // namespace applygen
