/*
 * Runs one role's questionnaire from file creation to the applicant questions; a role outside 1 to
 * 7 returns before a file is created.
 */
#include "questionnaire.h"

#include "applicant.h"
#include "application_file.h"
#include "panel_effects.h"
#include "questionnaire_tables.h"

void RunQuestionnaire(int role) {
  if (role < 1 || role > RoleCount) return;
  const Questionnaire& questionnaire = Questionnaires[role - 1];
  CreateApplicationFile(questionnaire.workingName);
  PlayOpening(questionnaire.generatorLine, questionnaire.closingPause);
  PlaySteps(questionnaire.steps);
  AskApplicantQuestions();
}
