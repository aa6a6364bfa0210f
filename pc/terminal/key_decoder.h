// Turns the bytes a terminal sends for keys into BIOS key words.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../timing.h"

namespace pc {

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
  static constexpr Nanoseconds EscapeTimeout = Milliseconds(50);

  explicit KeyDecoder(std::vector<TerminalKeyString> terminalKeys = {});

  // The bytes that arrived at the moment now; the events they complete are appended to out.
  void Feed(std::string_view bytes, Nanoseconds now, std::vector<KeyEvent>& out);
  // Ends a sequence whose timeout has passed by now.
  void Expire(Nanoseconds now, std::vector<KeyEvent>& out);
  // When Expire has something to end, or Forever.
  Nanoseconds Deadline() const;

 private:
  void Take(uint8_t byte, std::vector<KeyEvent>& out);
  void TakeEscaped(uint8_t byte, std::vector<KeyEvent>& out);
  void TakeUtf8(uint8_t byte, std::vector<KeyEvent>& out);
  void Complete(std::vector<KeyEvent>& out);

  std::vector<TerminalKeyString> terminalKeys_;
  std::string pending_;  // an escape sequence or a UTF-8 character, not yet complete
  bool overlong_ = false;
  Nanoseconds lastByte_ = 0;
};

}  // namespace pc
