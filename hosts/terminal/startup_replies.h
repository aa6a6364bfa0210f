// The terminal's answers to the questions the host asks when it starts.
#pragma once
#include <string>
#include <string_view>

namespace pc {

struct StartupReplies {
  bool complete = false;    // the device attributes came back: nothing more is coming
  std::string cursorStyle;  // the DECSCUSR sequence that puts the cursor style back, if answered
  std::string otherInput;   // anything else that arrived: keys typed meanwhile
};

// The bytes the host sends: the cursor style request (DECRQSS), then primary device attributes,
// which every terminal answers, so that an unanswered style request need not wait for a timeout.
inline constexpr std::string_view StartupQuestions = "\x1bP$q q\x1b\\\x1b[c";

StartupReplies ReadStartupReplies(std::string_view bytes);

}  // namespace pc
