// What a caller's terminal sends over the board's connection, made into what the key decoder
// reads: telnet's commands taken out, Enter however it came as one CR, and CP437 characters as
// the UTF-8 of their glyphs.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

class WireInput {
 public:
  // Appends to out what the bytes give; a command or an Enter cut short goes on in the next call.
  void Filter(std::string_view bytes, std::string& out);

 private:
  void TakeData(uint8_t byte, std::string& out);

  enum class State : uint8_t { Data, Command, Option, Subnegotiation, SubnegotiationCommand };
  State state_ = State::Data;
  bool afterCr_ = false;
};

}  // namespace pc
