/*
 * Sorts terminal input into the style answer, device attributes and typed keys. Nothing is kept
 * between calls, so the caller passes all bytes received so far, and an unfinished sequence at the
 * end is left out until its rest arrives.
 */
#include "startup_replies.h"

namespace pc {

namespace {

// A valid DECRQSS answer for DECSCUSR is "1$r", the style's number, then " q".
bool IsCursorStyleAnswer(std::string_view body) {
  if (body.substr(0, 3) != "1$r" || body.size() < 5 || body.substr(body.size() - 2) != " q") {
    return false;
  }
  for (char c : body.substr(3, body.size() - 5)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

StartupReplies ReadStartupReplies(std::string_view bytes) {
  StartupReplies replies;
  size_t i = 0;
  while (i < bytes.size()) {
    std::string_view rest = bytes.substr(i);
    if (rest.substr(0, 2) == "\x1bP") {
      size_t end = rest.find("\x1b\\");
      if (end == std::string_view::npos) break;
      std::string_view body = rest.substr(2, end - 2);
      // The body 1$r2 q becomes ESC [2 q.
      if (IsCursorStyleAnswer(body)) replies.cursorStyle = "\x1b[" + std::string(body.substr(3));
      i += end + 2;
      continue;
    }
    if (rest.substr(0, 3) == "\x1b[?") {
      // In ESC [?1;2c the scan stops at c, index 6, and 7 bytes are skipped.
      size_t end = 3;
      while (end < rest.size() && (rest[end] < 0x40 || rest[end] > 0x7E)) ++end;
      if (end == rest.size()) break;
      if (rest[end] == 'c') replies.complete = true;
      i += end + 1;
      continue;
    }
    replies.otherInput += rest[0];
    ++i;
  }
  return replies;
}

}  // namespace pc
