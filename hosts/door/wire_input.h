// What a caller's terminal sends over the board's connection, made into what the key decoder
// reads: telnet's commands taken out (telnet's Interrupt Process and Break as the Ctrl-C they
// stand for), Enter however it came as one CR, and a CP437 caller's characters as the UTF-8 of
// their glyphs (a UTF-8 caller's are that already). On a telnet connection it also answers the
// client's negotiation.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace hosts {

// Appends a byte of the caller's characters as the key decoder takes them: a UTF-8 caller's as it
// came, a CP437 caller's as its glyph in UTF-8.
void AppendCallerByte(std::string& out, uint8_t byte, bool utf8);

class WireInput {
 public:
  // With telnet, the door negotiates: it echoes and suppresses go-ahead itself, so that the
  // client sends each key as it is typed and echoes nothing, and it asks for the window size and
  // the terminal type. Without it, nothing is ever answered.
  explicit WireInput(bool telnet = false) : telnet_(telnet) {}

  // What opens the negotiation; empty without telnet.
  std::string Opening();
  // Appends to out what the bytes give, and to replies what answers the client's negotiation; a
  // command or an Enter cut short goes on in the next call.
  void Filter(std::string_view bytes, std::string& out, std::string& replies);
  // The window size the client last reported, once: false when no new report came.
  bool NewWindowSize(int& columns, int& rows);
  // The caller's characters are UTF-8 and go on as they came; CP437 bytes otherwise.
  void SetUtf8(bool utf8) { utf8_ = utf8; }
  // The terminal type the client reported (TTYPE), empty before or without one; settled once it
  // came or the client refused to give one, and from the start without telnet.
  const std::string& TypeOfTerminal() const { return terminalType_; }
  bool TerminalTypeSettled() const { return !telnet_ || typeSettled_; }
  // The client asked whether the door is still there (telnet's AYT), once: true when it did
  // since the last call.
  bool AskedAreYouThere() { return std::exchange(areYouThere_, false); }

 private:
  void ReadData(uint8_t byte, std::string& out);
  void AnswerOption(uint8_t command, uint8_t option, std::string& replies);
  void ReadSubnegotiation();

  enum class State : uint8_t { Data, Command, Option, Subnegotiation, SubnegotiationCommand };
  State state_ = State::Data;
  bool afterCr_ = false;
  bool telnet_;
  bool utf8_ = false;
  bool typeSettled_ = false;
  bool areYouThere_ = false;
  std::string terminalType_;
  uint8_t command_ = 0;
  // Per option: on at our end (we WILL) and at the client's (it WILL), and asked for by us and
  // not yet answered, so that an answer is never answered again.
  std::array<bool, 256> oursOn_{};
  std::array<bool, 256> oursAsked_{};
  std::array<bool, 256> theirsOn_{};
  std::array<bool, 256> theirsAsked_{};
  std::string subnegotiation_;
  int windowColumns_ = 0;
  int windowRows_ = 0;
  bool windowReported_ = false;
};

}  // namespace hosts
