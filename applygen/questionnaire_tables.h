// The seven role questionnaires, in role order.
#pragma once
#include <span>
#include <string_view>

#include "applygen/question_steps.h"

namespace applygen {

inline constexpr int RoleCount = 7;

struct Questionnaire {
  std::string_view workingName;  // the application file's name until it is renamed
  std::string_view generatorLine;
  bool closingPause;  // 200 ms at the end of the opening
  std::span<const Step> steps;
};

// Role 1 is Questionnaires[0].
extern const Questionnaire Questionnaires[RoleCount];

}  // namespace applygen
