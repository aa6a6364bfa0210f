// Turns the bytes a terminal sends for keys into BIOS key words.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/timing.h"

namespace hosts {

struct KeyEvent {
  enum class Kind : uint8_t { Key, Break, Suspend };
  Kind kind;
  uint16_t keyword;  // for a Key
};

// A key string the terminal's terminfo entry gives, and the key word it stands for.
struct TerminalKeyString {
  std::string bytes;
  uint16_t keyword;
};

class KeyDecoder {
 public:
  // How long a lone Esc waits for the rest of a sequence.
  static constexpr pc::Nanoseconds EscapeTimeout = pc::Milliseconds(50);

  explicit KeyDecoder(std::vector<TerminalKeyString> terminalKeys = {});

  // The bytes that arrived at the moment now; the events they complete are appended to out.
  void Feed(std::string_view bytes, pc::Nanoseconds now, std::vector<KeyEvent>& out);
  // Ends a sequence whose timeout has passed by now.
  void Expire(pc::Nanoseconds now, std::vector<KeyEvent>& out);
  // When Expire has something to end, or Forever.
  pc::Nanoseconds Deadline() const;

 private:
  // Each appends to out the events that the byte completes: read afresh, within an escape
  // sequence, within a UTF-8 character.
  void AppendEventsOf(uint8_t byte, std::vector<KeyEvent>& out);
  void AppendEventsOfEscaped(uint8_t byte, std::vector<KeyEvent>& out);
  void AppendEventsOfUtf8(uint8_t byte, std::vector<KeyEvent>& out);
  void Complete(std::vector<KeyEvent>& out);

  // Longer than any key sequence; a longer one is noise, kept short and dropped when it ends.
  static constexpr size_t LongestSequence = 32;

  void Keep(uint8_t byte) { pending_[pendingLength_++] = static_cast<char>(byte); }
  uint8_t Pending(size_t at) const { return static_cast<uint8_t>(pending_[at]); }

  std::vector<TerminalKeyString> terminalKeys_;
  // An escape sequence (with its final byte) or a UTF-8 character, not yet complete. A fixed
  // buffer: every byte typed passes through it.
  char pending_[LongestSequence + 1];
  size_t pendingLength_ = 0;
  bool overlong_ = false;
  pc::Nanoseconds lastByte_ = 0;
};

}  // namespace hosts
