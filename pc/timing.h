// The PC's two fixed clocks, as exact integer arithmetic on nanoseconds since the machine's epoch.
#pragma once
#include <cstdint>

namespace pc {

using Nanoseconds = int64_t;
inline constexpr Nanoseconds Forever = INT64_MAX;

// floor(x * num / den) for x >= 0, without overflow while num * den fits in 64 bits.
constexpr int64_t MulDiv(int64_t x, int64_t num, int64_t den) {
  return x / den * num + x % den * num / den;
}

// VGA 80x25 text: 28.322 MHz dot clock, 900 dots by 449 lines a frame, 70.0866 Hz. A frame lasts
// 900 * 449 / 28,322,000 s = 202,050,000,000 / 14,161 ns.
inline constexpr int64_t FrameNanosNumerator = 202'050'000'000;
inline constexpr int64_t FrameNanosDenominator = 14'161;
// The 8253 timer at 1,193,182 Hz divided by 65,536: 18.2065 Hz. A tick lasts
// 65,536 / 1,193,182 s = 32,768,000,000,000 / 596,591 ns.
inline constexpr int64_t TickNanosNumerator = 32'768'000'000'000;
inline constexpr int64_t TickNanosDenominator = 596'591;

// Start of frame k: the first moment of its vertical retrace.
constexpr Nanoseconds FrameStart(int64_t k) {
  return MulDiv(k * (FrameNanosNumerator / 10'000'000), 10'000'000, FrameNanosDenominator);
}

// The frame that moment t falls in.
constexpr int64_t FrameAt(Nanoseconds t) {
  int64_t k = MulDiv(t, FrameNanosDenominator, FrameNanosNumerator);
  while (FrameStart(k + 1) <= t) ++k;
  while (k > 0 && FrameStart(k) > t) --k;
  return k;
}

// Moment of timer interrupt k (interrupt 0 is the epoch itself and never fires).
constexpr Nanoseconds TickTime(int64_t k) {
  return MulDiv(k * (TickNanosNumerator / 1'000'000'000), 1'000'000'000, TickNanosDenominator);
}

// Number of timer interrupts that have happened by moment t.
constexpr int64_t TicksBy(Nanoseconds t) {
  // An estimate, made exact by the loops: the exact product would overflow 64 bits.
  auto k =
      static_cast<int64_t>(static_cast<long double>(t) * TickNanosDenominator / TickNanosNumerator);
  while (TickTime(k + 1) <= t) ++k;
  while (k > 0 && TickTime(k) > t) --k;
  return k;
}

constexpr Nanoseconds Milliseconds(int64_t ms) { return ms * 1'000'000; }

}  // namespace pc
