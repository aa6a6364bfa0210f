// Starts the real programs from the pack on a pseudo-terminal, as a user at a terminal would, and
// measures the time from fork and exec to the first byte and to the first frame, and the memory
// resident (VmRSS) once the start screen is up and the program waits.
#include <benchmark/benchmark.h>
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "testing/pty_run.h"

namespace tools::start_bench {

namespace {

using Clock = std::chrono::steady_clock;

// A frame is sent inside synchronized-update marks.
constexpr std::string_view FrameStart = "\x1b[?2026h";

// The pack folder measured: this build's, or another one's (KUV_BENCH_PACK) to compare against.
std::string PackDir() {
  const char* other = std::getenv("KUV_BENCH_PACK");
  return other != nullptr && *other != '\0' ? other : KUV_PACK_DIR;
}

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

long ResidentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

struct Start {
  double firstByte = -1;
  double firstFrame = -1;
  long resident = -1;
};

// Runs the program until its output has been quiet for settle after the first frame (the start
// screen is up and the program waits), answering the terminal's queries meanwhile.
Start StartOnce(const std::string& program, std::chrono::milliseconds settle) {
  Start start;
  auto forked = Clock::now();
  testing::PtyRun run({program}, {PackDir(), {{"KUV_HOST", "terminal"}}, {}});
  std::string seen;
  auto lastOutput = forked;
  run.onOutput = [&](std::string_view bytes) {
    lastOutput = Clock::now();
    if (start.firstByte < 0) start.firstByte = Milliseconds(lastOutput - forked);
    if (start.firstFrame >= 0) return;
    seen.append(bytes);
    if (seen.find(FrameStart) != std::string::npos)
      start.firstFrame = Milliseconds(lastOutput - forked);
  };
  bool settled = run.PumpUntil(
      [&] { return start.firstFrame >= 0 && Clock::now() - lastOutput >= settle; }, 10000);
  if (settled) start.resident = ResidentKilobytes(run.Pid());
  return start;
}

void ProgramStart(benchmark::State& state, const char* name, int settleMilliseconds) {
  std::string program = PackDir() + "/" + name;
  double firstByte = 0;
  double firstFrame = 0;
  long resident = 0;
  for (auto _ : state) {
    Start start = StartOnce(program, std::chrono::milliseconds(settleMilliseconds));
    if (start.firstFrame < 0 || start.resident < 0) {
      state.SkipWithError("the program showed no frame, or did not settle");
      return;
    }
    state.SetIterationTime(start.firstFrame / 1000);
    firstByte += start.firstByte;
    firstFrame += start.firstFrame;
    resident = std::max(resident, start.resident);
  }
  auto runs = static_cast<double>(state.iterations());
  state.counters["first_byte_ms"] = firstByte / runs;
  state.counters["first_frame_ms"] = firstFrame / runs;
  state.counters["max_rss_kB"] = static_cast<double>(resident);
}

}  // namespace

// applygen settles at its role menu once the title has faded in; newsview is caught while its
// first page speaks, between two words.
BENCHMARK_CAPTURE(ProgramStart, applygen_menu, "applygen", 400)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(ProgramStart, newsview_start, "newsview", 40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace tools::start_bench

BENCHMARK_MAIN();
