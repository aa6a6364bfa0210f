#include "hosts/terminal/startup_replies.h"

#include <array>
#include <charconv>
#include <vector>

namespace hosts {

namespace {

// The test pen's colour: unlike any palette's, so that a terminal that turns 24-bit colours into
// the nearest of its own never reads it back unchanged.
constexpr std::array<int, 3> TestPen = {3, 141, 59};
// A name and version longer than this is not taken: it is only looked at, never echoed.
constexpr size_t LongestVersion = 80;

bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (size_t at = 0;;) {
    size_t end = text.find(separator, at);
    parts.push_back(text.substr(at, end - at));
    if (end == std::string_view::npos) return parts;
    at = end + 1;
  }
}

bool IsTestPenColour(const std::string_view* components) {
  for (size_t i = 0; i < TestPen.size(); ++i) {
    int value = -1;
    std::string_view text = components[i];
    if (!IsDigits(text) ||
        std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc{}) {
      return false;
    }
    if (value != TestPen[i]) return false;
  }
  return true;
}

// A valid DECRQSS answer for DECSCUSR is "1$r", the style's number, then " q".
bool IsCursorStyleAnswer(std::string_view body) {
  if (body.substr(0, 3) != "1$r" || body.size() < 5 || body.substr(body.size() - 2) != " q") {
    return false;
  }
  return IsDigits(body.substr(3, body.size() - 5));
}

// The DECRQSS answer for SGR, "1$r" and the pen's parameters, then "m", holds the test pen's
// foreground in one of the forms terminals give it: 38:2::r:g:b (a colour space left out),
// 38:2:r:g:b, or 38;2;r;g;b.
bool ReadsBackTestPen(std::string_view body) {
  if (body.substr(0, 3) != "1$r" || body.size() < 4 || body.back() != 'm') return false;
  std::vector<std::string_view> fields = Split(body.substr(3, body.size() - 4), ';');
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].find(':') != std::string_view::npos) {
      std::vector<std::string_view> parts = Split(fields[i], ':');
      if (parts.size() < 5 || parts.size() > 6 || parts[0] != "38" || parts[1] != "2") continue;
      if (IsTestPenColour(&parts[parts.size() - 3])) return true;
      continue;
    }
    if (fields[i] != "38" && fields[i] != "48") continue;
    // The colour's own parameters follow as fields of their own.
    if (i + 1 < fields.size() && fields[i + 1] == "5") {
      i += 2;
    } else if (i + 4 < fields.size() && fields[i + 1] == "2") {
      if (fields[i] == "38" && IsTestPenColour(&fields[i + 2])) return true;
      i += 4;
    }
  }
  return false;
}

// XTVERSION's answer is ">|" and the name and version as printable text.
bool IsVersionAnswer(std::string_view body) {
  if (body.substr(0, 2) != ">|" || body.size() > 2 + LongestVersion) return false;
  for (char c : body.substr(2)) {
    if (c < ' ' || c > '~') return false;
  }
  return true;
}

}  // namespace

std::string StartupQuestions() {
  std::string pen = std::to_string(TestPen[0]) + ';' + std::to_string(TestPen[1]) + ';' +
                    std::to_string(TestPen[2]);
  return "\x1bP$q q\x1b\\\x1b[>0q\x1b[0;38;2;" + pen + "m\x1bP$qm\x1b\\\x1b[0m\x1b[c";
}

StartupReplies ReadStartupReplies(std::string_view bytes) {
  StartupReplies replies;
  size_t i = 0;
  while (i < bytes.size()) {
    std::string_view rest = bytes.substr(i);
    if (rest.substr(0, 2) == "\x1bP") {
      size_t end = rest.find("\x1b\\");
      if (end == std::string_view::npos) break;
      std::string_view body = rest.substr(2, end - 2);
      if (IsCursorStyleAnswer(body)) replies.cursorStyle = "\x1b[" + std::string(body.substr(3));
      if (IsVersionAnswer(body)) replies.version = body.substr(2);
      if (ReadsBackTestPen(body)) replies.readsBackRgb = true;
      i += end + 2;
      continue;
    }
    if (rest.substr(0, 3) == "\x1b[?") {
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

}  // namespace hosts
