#include "hosts/door/wire_input.h"

#include <algorithm>

#include "pc/cp437.h"

namespace hosts {

using pc::AppendCp437;

namespace {

// Telnet's command bytes and the options the door knows.
constexpr uint8_t Iac = 255;
constexpr uint8_t Sb = 250;
constexpr uint8_t Se = 240;
constexpr uint8_t Will = 251;
constexpr uint8_t Wont = 252;
constexpr uint8_t Do = 253;
constexpr uint8_t Dont = 254;
constexpr uint8_t Break = 243;
constexpr uint8_t InterruptProcess = 244;
constexpr uint8_t AreYouThere = 246;
constexpr char CtrlC = 3;
constexpr uint8_t Binary = 0;
constexpr uint8_t Echo = 1;
constexpr uint8_t SuppressGoAhead = 3;
constexpr uint8_t TerminalType = 24;
constexpr uint8_t WindowSize = 31;
constexpr uint8_t TerminalTypeIs = 0;
constexpr uint8_t TerminalTypeSend = 1;
// Longer than any terminal type's name: a longer one is no name the door knows.
constexpr size_t LongestTerminalType = 40;
// Longer than any subnegotiation the door reads: the rest of a longer one is not kept.
constexpr size_t SubnegotiationLimit = 64;

constexpr uint8_t Cr = 13;
constexpr uint8_t Lf = 10;

// The door echoes, sends without go-ahead and in eight bits; it takes the client's window size,
// terminal type, eight bits and the end of go-ahead.
bool OursTaken(uint8_t option) {
  return option == Echo || option == SuppressGoAhead || option == Binary;
}
bool TheirsTaken(uint8_t option) {
  return option == WindowSize || option == TerminalType || option == Binary ||
         option == SuppressGoAhead;
}

void AppendCommand(std::string& out, uint8_t command, uint8_t option) {
  out += static_cast<char>(Iac);
  out += static_cast<char>(command);
  out += static_cast<char>(option);
}

}  // namespace

std::string WireInput::Opening() {
  std::string opening;
  if (!telnet_) return opening;
  for (uint8_t option : {Echo, SuppressGoAhead}) {
    AppendCommand(opening, Will, option);
    oursAsked_[option] = true;
  }
  for (uint8_t option : {WindowSize, TerminalType}) {
    AppendCommand(opening, Do, option);
    theirsAsked_[option] = true;
  }
  return opening;
}

void AppendCallerByte(std::string& out, uint8_t byte, bool utf8) {
  if (byte >= 0x80 && !utf8) {
    AppendCp437(out, byte);
  } else {
    out += static_cast<char>(byte);
  }
}

void WireInput::ReadData(uint8_t byte, std::string& out) {
  // Telnet's Enter is CR NUL or CR LF; a bare LF, from a caller without telnet, is Enter too. A
  // NUL of its own is telnet's no-op, which clients send to keep an idle line alive.
  bool follower = afterCr_ && (byte == 0 || byte == Lf);
  afterCr_ = byte == Cr;
  if (follower || byte == 0) return;
  if (byte == Lf) byte = Cr;
  AppendCallerByte(out, byte, utf8_);
}

// An option is switched only by a request that changes it, and a request the door made is not
// answered when its answer comes: no two ends can loop on one option.
void WireInput::AnswerOption(uint8_t command, uint8_t option, std::string& replies) {
  if (!telnet_) return;
  bool ours = command == Do || command == Dont;
  bool wanted = command == Do || command == Will;
  std::array<bool, 256>& on = ours ? oursOn_ : theirsOn_;
  std::array<bool, 256>& asked = ours ? oursAsked_ : theirsAsked_;
  bool taken = ours ? OursTaken(option) : TheirsTaken(option);
  bool answered = asked[option];
  asked[option] = false;
  if (wanted && !taken) {
    AppendCommand(replies, ours ? Wont : Dont, option);
    return;
  }
  if (!ours && option == TerminalType && !wanted) typeSettled_ = true;
  if (on[option] == wanted) return;
  on[option] = wanted;
  if (!answered)
    AppendCommand(replies, ours ? (wanted ? Will : Wont) : (wanted ? Do : Dont), option);
  if (!ours && wanted && option == TerminalType) {
    replies += static_cast<char>(Iac);
    replies += static_cast<char>(Sb);
    replies += static_cast<char>(TerminalType);
    replies += static_cast<char>(TerminalTypeSend);
    replies += static_cast<char>(Iac);
    replies += static_cast<char>(Se);
  }
}

void WireInput::ReadSubnegotiation() {
  // IAC SB NAWS width(2) height(2) IAC SE: the window in columns and rows, high byte first.
  if (subnegotiation_.size() == 5 && static_cast<uint8_t>(subnegotiation_[0]) == WindowSize) {
    auto byte = [this](size_t i) { return static_cast<uint8_t>(subnegotiation_[i]); };
    windowColumns_ = byte(1) << 8 | byte(2);
    windowRows_ = byte(3) << 8 | byte(4);
    windowReported_ = true;
  }
  // IAC SB TTYPE IS name IAC SE: the name as the client has it, of printable characters.
  auto printable = [](char c) { return c > ' ' && c < 0x7F; };
  if (subnegotiation_.size() >= 2 && static_cast<uint8_t>(subnegotiation_[0]) == TerminalType &&
      static_cast<uint8_t>(subnegotiation_[1]) == TerminalTypeIs) {
    std::string name = subnegotiation_.substr(2);
    if (name.size() <= LongestTerminalType && std::all_of(name.begin(), name.end(), printable))
      terminalType_ = name;
    typeSettled_ = true;
  }
  subnegotiation_.clear();
}

bool WireInput::NewWindowSize(int& columns, int& rows) {
  if (!windowReported_) return false;
  windowReported_ = false;
  columns = windowColumns_;
  rows = windowRows_;
  return true;
}

void WireInput::Filter(std::string_view bytes, std::string& out, std::string& replies) {
  for (char c : bytes) {
    auto byte = static_cast<uint8_t>(c);
    switch (state_) {
      case State::Data:
        if (byte == Iac) {
          state_ = State::Command;
        } else {
          ReadData(byte, out);
        }
        break;
      case State::Command:
        // IAC IAC is the byte 255 itself; WILL, WONT, DO and DONT name an option; SB opens a
        // subnegotiation; every other command is one byte.
        state_ = State::Data;
        if (byte == Iac) {
          ReadData(byte, out);
        } else if (byte >= Will && byte <= Dont) {
          command_ = byte;
          state_ = State::Option;
        } else if (byte == Sb) {
          subnegotiation_.clear();
          state_ = State::Subnegotiation;
        } else if (byte == InterruptProcess || byte == Break) {
          ReadData(CtrlC, out);
        } else if (byte == AreYouThere) {
          areYouThere_ = true;
        }
        break;
      case State::Option:
        AnswerOption(command_, byte, replies);
        state_ = State::Data;
        break;
      case State::Subnegotiation:
        if (byte == Iac) {
          state_ = State::SubnegotiationCommand;
        } else if (subnegotiation_.size() < SubnegotiationLimit) {
          subnegotiation_ += static_cast<char>(byte);
        }
        break;
      case State::SubnegotiationCommand:
        state_ = State::Subnegotiation;
        if (byte == Se) {
          ReadSubnegotiation();
          state_ = State::Data;
        } else if (byte == Iac && subnegotiation_.size() < SubnegotiationLimit) {
          subnegotiation_ += static_cast<char>(Iac);
        }
        break;
    }
  }
}

}  // namespace hosts
