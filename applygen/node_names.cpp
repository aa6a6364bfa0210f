#include "node_names.h"

#include <algorithm>
#include <string>

#include "caller.h"

using namespace kuv;

namespace {

constexpr size_t StemLength = 8;

}  // namespace

ShortString NumberedName(std::string_view name, long number) {
  size_t dot = std::min(name.find('.'), name.size());
  std::string digits = std::to_string(number);
  ShortString numbered = MakeShortString(name.substr(0, std::min(dot, StemLength - digits.size())));
  Append(numbered, digits);
  Append(numbered, name.substr(dot));
  return numbered;
}

ShortString NodeWorkingName(std::string_view name) {
  return CallerNode() > 0 ? NumberedName(name, CallerNode()) : MakeShortString(name);
}
