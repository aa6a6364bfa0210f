// The bytes and time of sending a one-row scroll of a busy screen, as the art renderer makes
// when its text reaches the bottom row: every row moves up and a new one comes in below.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "hosts/stream/frame_encoder.h"
#include "hosts/stream/screen_frame.h"
#include "pc/machine.h"
#include "hosts/headless/headless_machine.h"

namespace hosts {

namespace {

constexpr int RowBytes = hosts::TerminalColumns * 2;

// Line n of an endless busy picture: colour runs of about six cells, every kind of block glyph,
// and no two neighbouring lines alike, so that nothing of a row is left in place by a scroll.
void PaintLine(int row, int n) {
  for (int column = 0; column < hosts::TerminalColumns; ++column) {
    int i = n * hosts::TerminalColumns + column;
    uint8_t* cell = pc::CellAt(column, row);
    cell[0] = static_cast<uint8_t>(0xB0 + (i * 7) % 48);
    cell[1] = static_cast<uint8_t>(((i / 6) * 37 + n * 11) % 128);
  }
}

void BM_ScrollOneRow(benchmark::State& state) {
  hosts::HeadlessMachine host;
  for (int row = 0; row < hosts::TerminalRows; ++row) PaintLine(row, row);
  hosts::FrameEncoder encoder(hosts::ColourDepth::TrueColour);
  hosts::TerminalFrame frame;
  std::string bytes;
  hosts::TerminalFrameOf(pc::CaptureScreen(pc::SteadyFrame), frame);
  encoder.Encode(frame, bytes);
  int next = hosts::TerminalRows;
  size_t total = 0;
  for (auto _ : state) {
    std::memmove(pc::CellAt(0, 0), pc::CellAt(0, 1), (hosts::TerminalRows - 1) * RowBytes);
    PaintLine(hosts::TerminalRows - 1, next++);
    hosts::TerminalFrameOf(pc::CaptureScreen(pc::SteadyFrame), frame);
    bytes.clear();
    encoder.Encode(frame, bytes);
    benchmark::DoNotOptimize(bytes.data());
    total += bytes.size();
  }
  state.counters["bytes_per_frame"] =
      static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScrollOneRow);

}  // namespace

}  // namespace hosts
