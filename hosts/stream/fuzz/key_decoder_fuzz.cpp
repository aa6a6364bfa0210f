// Random bytes in random pieces at random moments: the decoder must never crash, never keep a
// sequence past its timeout, and never give a key word for a byte it dropped as noise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "hosts/stream/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hosts::KeyDecoder decoder;
  // Kept from input to input with its room: a long input would grow it anew each time.
  static std::vector<hosts::KeyEvent> events;
  events.clear();
  pc::Nanoseconds now = 0;
  size_t i = 0;
  while (i < size) {
    // Each piece starts with a control byte: its length and the time since the last piece.
    uint8_t control = data[i++];
    size_t length = std::min<size_t>(control & 15, size - i);
    now += pc::Milliseconds(control >> 4) * 8;
    decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + i), length), now, events);
    i += length;
    if (decoder.Deadline() != pc::Forever &&
        decoder.Deadline() > now + hosts::KeyDecoder::EscapeTimeout) {
      std::abort();
    }
  }
  decoder.Expire(now + hosts::KeyDecoder::EscapeTimeout, events);
  if (decoder.Deadline() != pc::Forever) std::abort();
  for (const hosts::KeyEvent& e : events) {
    if (e.kind == hosts::KeyEvent::Kind::Key && e.keyword == 0xFFFF) std::abort();
  }
  return 0;
}
