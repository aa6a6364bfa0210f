// Turns a speech script written as plain text into the steps the talking head plays.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tools::scriptc {

enum class Kind { LineStart, Face, MainScreen, Say, Print, Wait };

struct Step {
  Kind kind;
  int number = 0;  // LineStart: row; Face: frame
  int ticks = 0;   // Face: hold; Say: per letter; Wait
  std::string text;
  bool operator==(const Step&) const = default;
};

// Bad input: what() says what is wrong, line is the 1-based line of the source it is about.
struct ScriptError : std::runtime_error {
  ScriptError(int sourceLine, const std::string& message)
      : std::runtime_error(message), line(sourceLine) {}
  int line;
};

std::vector<Step> CompileScript(std::string_view source);

// The steps as the initialiser list of a C++ table of ScriptStep.
std::string TableEntries(const std::vector<Step>& steps);

}  // namespace tools::scriptc
