#include "wire_input.h"

#include "../../pc/cp437.h"

namespace pc {

namespace {

// Telnet's command bytes.
constexpr uint8_t Iac = 255;
constexpr uint8_t Sb = 250;
constexpr uint8_t Se = 240;
constexpr uint8_t Will = 251;
constexpr uint8_t Dont = 254;

constexpr uint8_t Cr = 13;
constexpr uint8_t Lf = 10;

}  // namespace

void WireInput::TakeData(uint8_t byte, std::string& out) {
  // Telnet's Enter is CR NUL or CR LF; a bare LF, from a caller without telnet, is Enter too. A
  // NUL of its own is telnet's no-op, which clients send to keep an idle line alive.
  bool follower = afterCr_ && (byte == 0 || byte == Lf);
  afterCr_ = byte == Cr;
  if (follower || byte == 0) return;
  if (byte == Lf) byte = Cr;
  if (byte >= 0x80) {
    AppendCp437(out, byte);
  } else {
    out += static_cast<char>(byte);
  }
}

void WireInput::Filter(std::string_view bytes, std::string& out) {
  for (char c : bytes) {
    auto byte = static_cast<uint8_t>(c);
    switch (state_) {
      case State::Data:
        if (byte == Iac) {
          state_ = State::Command;
        } else {
          TakeData(byte, out);
        }
        break;
      case State::Command:
        // IAC IAC is the byte 255 itself; WILL, WONT, DO and DONT name an option; SB opens a
        // subnegotiation; every other command is one byte.
        state_ = State::Data;
        if (byte == Iac) {
          TakeData(byte, out);
        } else if (byte >= Will && byte <= Dont) {
          state_ = State::Option;
        } else if (byte == Sb) {
          state_ = State::Subnegotiation;
        }
        break;
      case State::Option:
        state_ = State::Data;
        break;
      case State::Subnegotiation:
        if (byte == Iac) state_ = State::SubnegotiationCommand;
        break;
      case State::SubnegotiationCommand:
        state_ = byte == Se ? State::Data : State::Subnegotiation;
        break;
    }
  }
}

}  // namespace pc
