/*
 * Builds file names that carry a number within an eight-character stem, leaving the extension
 * untouched.
 */
#include "applygen/node_names.h"

#include <algorithm>
#include <string>

#include "toolkit/caller.h"

namespace applygen {

using toolkit::CallerNode;
using toolkit::MakeShortString;
using toolkit::ShortString;

namespace {

constexpr size_t StemLength = 8;

ShortString WithDigits(std::string_view name, std::string_view digits) {
  size_t dot = std::min(name.find('.'), name.size());
  // The stem gives up its end to the digits: "DiSTAPP.KuV" with "12" becomes "DiSTAP12.KuV".
  ShortString numbered = MakeShortString(name.substr(0, std::min(dot, StemLength - digits.size())));
  Append(numbered, digits);
  Append(numbered, name.substr(dot));
  return numbered;
}

}  // namespace

ShortString NumberedName(std::string_view name, long number) {
  return WithDigits(name, std::to_string(number));
}

ShortString NumberedWorkingName(std::string_view name, long number) {
  std::string digits = std::to_string(number);
  // Three digits become four: 123 gives "DiST0123.KuV", where NumberedName gives "DiSTA123.KuV".
  if (digits.size() == 3) digits.insert(0, 1, '0');
  return WithDigits(name, digits);
}

// Without a positive node number the name stays as it is.
ShortString NodeWorkingName(std::string_view name) {
  return CallerNode() > 0 ? NumberedWorkingName(name, CallerNode()) : MakeShortString(name);
}

}  // namespace applygen
