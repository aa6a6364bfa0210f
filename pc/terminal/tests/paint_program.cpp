// Paints the test screen on the terminal host, then, as its argument asks: "keys" shows the key
// words typed (in hex on the last row) until q; "sleep" sleeps until it is stopped; "blink" ends
// while the blinking band is in its dark phase.
#include <cstdio>
#include <string_view>

#include "../../machine.h"
#include "../../user_host.h"
#include "test_screen.h"

namespace {

enum class Mode { Keys, Sleep, Blink };
Mode Chosen = Mode::Keys;

constexpr int EchoRow = 24;

void ShowKeys() {
  int column = 0;
  for (;;) {
    pc::SetCursorPosition(column, EchoRow);
    uint16_t keyword = pc::ReadKey();
    if (keyword == 0x1071) return;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X ", keyword);
    for (int i = 0; i < 5 && column < 80; ++i, ++column) {
      uint8_t* cell = pc::CellAt(column, EchoRow);
      cell[0] = static_cast<uint8_t>(hex[i]);
      cell[1] = 0x0F;
    }
    if (column > 75) column = 0;
  }
}

void EndInDarkPhase() {
  while (pc::FrameAt(pc::Now()) % 32 < 16) pc::WaitRetrace();
  pc::WaitRetrace();
}

void Program() {
  pc::test::PaintTestScreen();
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
  }
  pc::SetCursorPosition(7, 22);
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view mode = argc > 1 ? argv[1] : "keys";
  Chosen = mode == "sleep" ? Mode::Sleep : mode == "blink" ? Mode::Blink : Mode::Keys;
  return pc::RunOnUserHost(Program);
}
