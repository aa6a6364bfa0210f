// The cost of painting a busy full screen from its packed form.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "toolkit/packed_screen.h"

namespace toolkit {

namespace {

// A full screen of shading that changes colour every few cells: the decoder's hard case.
std::vector<uint8_t> BusyScreen() {
  std::vector<uint8_t> data = {15, 16};
  const uint8_t shades[] = {176, 177, 178, 219};
  for (int row = 0; row < 25; ++row) {
    for (int cell = 0; cell < 80; cell += 4) {
      data.push_back(static_cast<uint8_t>((row + cell) % 16));
      data.push_back(static_cast<uint8_t>(16 + cell % 8));
      data.push_back(26);
      data.push_back(2);
      data.push_back(shades[(row + cell / 4) % 4]);
      data.push_back(shades[cell % 4]);
    }
    data.push_back(24);
  }
  return data;
}

void BM_UnpackFullScreen(benchmark::State& state) {
  std::vector<uint8_t> data = BusyScreen();
  std::array<uint8_t, 4000> screen{};
  for (auto _ : state) {
    UnpackScreen(data, screen.data(), static_cast<uint16_t>(data.size()));
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  state.counters["packed_bytes"] = static_cast<double>(data.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_UnpackFullScreen);

}  // namespace

}  // namespace toolkit

BENCHMARK_MAIN();
