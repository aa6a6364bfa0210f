// The bytes and time of sending a fade frame of a busy screen, against a naive full repaint with
// full colour codes per cell, and of sending one typed letter, whole and from what changed.
#include <benchmark/benchmark.h>

#include <string>

#include "hosts/stream/frame_encoder.h"
#include "hosts/stream/screen_frame.h"
#include "pc/cp437.h"
#include "pc/machine.h"
#include "pc/screen_capture.h"
#include "hosts/headless/headless_machine.h"

namespace hosts {

namespace {

// Colour runs of about six cells and every kind of glyph, as the art screens have.
void PaintBusyScreen() {
  for (int i = 0; i < 80 * 25; ++i) {
    pc::VideoMemory()[i * 2] = static_cast<uint8_t>(0xB0 + (i * 7) % 48);
    pc::VideoMemory()[i * 2 + 1] = static_cast<uint8_t>(((i / 6) * 37) % 128);
  }
}

// One step of a fade to black: the first 64 DAC entries at brightness step/64 of the start.
void SetFadeStep(int step) {
  uint8_t start[pc::DacBytes];
  pc::DefaultDac(start);
  pc::PortOut(pc::DacWriteIndexPort, 0);
  for (int i = 0; i < 64 * 3; ++i)
    pc::PortOut(pc::DacDataPort, static_cast<uint8_t>(start[i] * step / 64));
}

std::string NaiveRepaint(const hosts::TerminalFrame& frame) {
  std::string out = "\x1b[H";
  for (int row = 0; row < hosts::TerminalRows; ++row) {
    for (int column = 0; column < hosts::TerminalColumns; ++column) {
      const hosts::TerminalCell& cell = frame.cells[row * hosts::TerminalColumns + column];
      out += "\x1b[";
      hosts::AppendColourParameters(out, hosts::ColourDepth::TrueColour, cell.foreground, false);
      out += ';';
      hosts::AppendColourParameters(out, hosts::ColourDepth::TrueColour, cell.background, true);
      out += 'm';
      pc::AppendCp437(out, cell.character);
    }
    if (row + 1 < hosts::TerminalRows) out += "\r\n";
  }
  return out;
}

// Every fade step of the busy screen, each sent by send; the bytes a frame are the counter.
template <typename Send>
void FadeFrames(benchmark::State& state, Send send) {
  hosts::HeadlessMachine host;
  PaintBusyScreen();
  hosts::TerminalFrame frame;
  hosts::TerminalFrameOf(pc::CaptureScreen(pc::SteadyFrame), frame);
  send(frame);
  int step = 64;
  size_t total = 0;
  for (auto _ : state) {
    step = step == 1 ? 64 : step - 1;
    SetFadeStep(step);
    hosts::TerminalFrameOf(pc::CaptureScreen(pc::SteadyFrame), frame);
    total += send(frame);
  }
  state.counters["bytes_per_frame"] =
      static_cast<double>(total) / static_cast<double>(state.iterations());
}

void BM_FadeFrame(benchmark::State& state) {
  hosts::FrameEncoder encoder(hosts::ColourDepth::TrueColour);
  std::string bytes;
  FadeFrames(state, [&](const hosts::TerminalFrame& frame) {
    bytes.clear();
    encoder.Encode(frame, bytes);
    benchmark::DoNotOptimize(bytes.data());
    return bytes.size();
  });
}
BENCHMARK(BM_FadeFrame);

void BM_NaiveFullRepaint(benchmark::State& state) {
  FadeFrames(state, [](const hosts::TerminalFrame& frame) {
    std::string bytes = NaiveRepaint(frame);
    benchmark::DoNotOptimize(bytes.data());
    return bytes.size();
  });
}
BENCHMARK(BM_NaiveFullRepaint);

// A letter typed into one cell of the busy screen at each frame, the cursor stepping beside it,
// the frame sent by send from the screen as it is; the bytes a letter are the counter.
template <typename Send>
void TypeLetters(benchmark::State& state, Send send) {
  hosts::HeadlessMachine host;
  PaintBusyScreen();
  pc::SetCursorPosition(10, 12);
  send();
  size_t total = 0;
  uint8_t letter = 'a';
  for (auto _ : state) {
    letter = letter == 'z' ? 'a' : static_cast<uint8_t>(letter + 1);
    uint8_t* cell = pc::CellAt(10, 12);
    cell[0] = letter;
    cell[1] = 0x1E;
    pc::SetCursorPosition(letter % 2 == 0 ? 11 : 10, 12);
    total += send();
  }
  state.counters["bytes_per_letter"] =
      static_cast<double>(total) / static_cast<double>(state.iterations());
}

// Each frame captured, framed and encoded whole.
void BM_TypedLetter(benchmark::State& state) {
  hosts::FrameEncoder encoder(hosts::ColourDepth::TrueColour);
  hosts::TerminalFrame frame;
  std::string bytes;
  TypeLetters(state, [&] {
    hosts::TerminalFrameOf(pc::CaptureScreen(pc::SteadyFrame), frame);
    bytes.clear();
    encoder.Encode(frame, bytes);
    return bytes.size();
  });
}
BENCHMARK(BM_TypedLetter);

// As the stream hosts send it: only what the kept capture says changed is framed and encoded.
void BM_TypedLetterFromChanges(benchmark::State& state) {
  pc::ScreenCapture capture;
  hosts::TerminalFramer framer;
  hosts::FrameEncoder encoder(hosts::ColourDepth::TrueColour);
  hosts::TerminalFrame frame;
  std::string bytes;
  TypeLetters(state, [&] {
    pc::ScreenChanges changes;
    const pc::ShownScreen& screen = capture.Take(pc::SteadyFrame, changes);
    bytes.clear();
    encoder.Encode(frame, framer.Update(screen, changes, frame), bytes);
    return bytes.size();
  });
}
BENCHMARK(BM_TypedLetterFromChanges);

// A frame in which nothing changed: the capture's compare is all it costs.
void BM_UnchangedFrame(benchmark::State& state) {
  hosts::HeadlessMachine host;
  PaintBusyScreen();
  pc::ScreenCapture capture;
  pc::ScreenChanges changes;
  capture.Take(pc::SteadyFrame, changes);
  for (auto _ : state) {
    pc::ScreenChanges none;
    benchmark::DoNotOptimize(capture.Take(pc::SteadyFrame, none).frame);
    if (none.Any()) state.SkipWithError("a frame changed");
  }
}
BENCHMARK(BM_UnchangedFrame);

}  // namespace

}  // namespace hosts

BENCHMARK_MAIN();
