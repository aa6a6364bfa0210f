// Paints the test screen on the terminal host, then, as its argument asks: "keys" shows the key
// words typed (in hex on the last row) until q; "sleep" sleeps until it is stopped; "blink" ends
// while the blinking band is in its dark phase; "bells" rings 10,000 times at once, then acts as
// "keys"; "count" shows how many keys came and a checksum of them in order until q; "command"
// runs COMSPEC, then acts as "keys".
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>

#include "pc/dos.h"
#include "pc/machine.h"
#include "hosts/user_host.h"
#include "testing/test_screen.h"

namespace hosts {

namespace {

enum class Mode { Keys, Sleep, Blink, Bells, Count, Command };
Mode Chosen = Mode::Keys;

constexpr int EchoRow = 24;

void ShowText(const char* text, int column) {
  for (; *text != '\0' && column < 80; ++text, ++column) {
    uint8_t* cell = pc::CellAt(column, EchoRow);
    cell[0] = static_cast<uint8_t>(*text);
    cell[1] = 0x0F;
  }
}

void ShowKeys() {
  int column = 0;
  for (;;) {
    pc::SetCursorPosition(column, EchoRow);
    uint16_t keyword = pc::ReadKey();
    if (keyword == 0x1071) return;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X ", keyword);
    ShowText(hex, column);
    column += 5;
    if (column > 75) column = 0;
  }
}

// The checksum is FNV-1a over the key words, so that a lost or moved key shows.
void CountKeys() {
  uint32_t count = 0;
  uint32_t checksum = 2166136261u;
  for (uint16_t keyword; (keyword = pc::ReadKey()) != 0x1071;) {
    ++count;
    checksum = (checksum ^ keyword) * 16777619u;
    char text[40];
    std::snprintf(text, sizeof text, "%u keys %08X ", count, checksum);
    ShowText(text, 0);
  }
}

void EndInDarkPhase() {
  while (pc::FrameAt(pc::Now()) % 32 < 16) pc::WaitRetrace();
  pc::WaitRetrace();
}

void Program() {
  testing::PaintTestScreen();
  switch (Chosen) {
    case Mode::Keys:
      ShowKeys();
      break;
    case Mode::Sleep:
      for (int second = 0; second < 120; ++second)
        pc::WaitUntil(pc::Now() + pc::Milliseconds(1000));
      break;
    case Mode::Blink:
      EndInDarkPhase();
      break;
    case Mode::Bells:
      for (int i = 0; i < 10000; ++i) pc::Bell();
      pc::WaitRetrace();
      ShowKeys();
      break;
    case Mode::Count:
      CountKeys();
      break;
    case Mode::Command:
      pc::Execute(pc::GetEnvironment("COMSPEC"), "");
      ShowKeys();
      break;
  }
  pc::SetCursorPosition(7, 22);
}

}  // namespace

int Main(int argc, char** argv) {
  std::string_view mode = argc > 1 ? argv[1] : "keys";
  constexpr std::pair<std::string_view, Mode> Modes[] = {{"sleep", Mode::Sleep},
                                                         {"blink", Mode::Blink},
                                                         {"bells", Mode::Bells},
                                                         {"count", Mode::Count},
                                                         {"command", Mode::Command}};
  for (const auto& [name, value] : Modes)
    if (mode == name) Chosen = value;
  return hosts::RunOnUserHost({}, {Program});
}

}  // namespace hosts

int main(int argc, char** argv) { return hosts::Main(argc, argv); }
