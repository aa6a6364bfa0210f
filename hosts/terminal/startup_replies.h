// The terminal's answers to the questions the host asks when it starts.
#pragma once
#include <string>
#include <string_view>

namespace hosts {

struct StartupReplies {
  bool complete = false;    // the device attributes came back: nothing more is coming
  std::string cursorStyle;  // the DECSCUSR sequence that puts the cursor style back, if answered
  std::string version;      // the terminal's name and version (XTVERSION), if answered
  // The terminal read the 24-bit colour of the test pen back as it was set: it keeps 24 bits.
  bool readsBackRgb = false;
  std::string otherInput;  // anything else that arrived: keys typed meanwhile
};

// The bytes the host sends: the cursor style request (DECRQSS), the terminal's name and version
// (XTVERSION), a test pen of a 24-bit colour set, read back (DECRQSS) and reset, then primary
// device attributes, which every terminal answers, and answers after the others: the other
// questions need no timeout of their own. Nothing is written on the screen.
std::string StartupQuestions();

// The answers among the bytes that came so far, which may hold typed keys between them and end
// in the middle of one.
StartupReplies ReadStartupReplies(std::string_view bytes);

}  // namespace hosts
