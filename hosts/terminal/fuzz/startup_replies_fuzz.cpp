// Any bytes, as a hostile or broken terminal or keys typed at start could send them: the reader
// must never crash, echo back nothing but a cursor style, keep a version of printable text only,
// and never lose a typed byte that is not part of an answer it read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "hosts/terminal/startup_replies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  hosts::StartupReplies replies = hosts::ReadStartupReplies(bytes);
  const std::string& style = replies.cursorStyle;
  if (!style.empty()) {
    if (style.size() < 5 || style.substr(0, 2) != "\x1b[" || !style.ends_with(" q")) std::abort();
    for (char c : style.substr(2, style.size() - 4)) {
      if (c < '0' || c > '9') std::abort();
    }
  }
  for (char c : replies.version) {
    if (c < ' ' || c > '~') std::abort();
  }
  if (replies.otherInput.size() > size) std::abort();
  return 0;
}
