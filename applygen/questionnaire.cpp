/*
 * Runs one role's questionnaire; the file is created first, because each answer is written to it
 * as soon as it is given.
 */
#include "applygen/questionnaire.h"

#include "applygen/applicant.h"
#include "applygen/application_file.h"
#include "applygen/panel_effects.h"
#include "applygen/questionnaire_tables.h"

namespace applygen {

void RunQuestionnaire(int role) {
  // Outside 1 to 7, no file is created.
  if (role < 1 || role > RoleCount) return;
  const Questionnaire& questionnaire = Questionnaires[role - 1];
  CreateApplicationFile(questionnaire.workingName);
  PlayOpening(questionnaire.generatorLine, questionnaire.closingPause);
  PlaySteps(questionnaire.steps);
  AskApplicantQuestions();
}

}  // namespace applygen
