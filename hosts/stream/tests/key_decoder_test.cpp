#include "hosts/stream/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hosts {

using pc::Forever;
using pc::Milliseconds;

namespace {

constexpr uint16_t Break = 0xFFFF;    // stands for a Break event in the tables
constexpr uint16_t Suspend = 0xFFFE;  // and this for a Suspend event

std::vector<uint16_t> Words(const std::vector<KeyEvent>& events) {
  std::vector<uint16_t> words;
  for (const KeyEvent& e : events) {
    words.push_back(e.kind == KeyEvent::Kind::Key     ? e.keyword
                    : e.kind == KeyEvent::Kind::Break ? Break
                                                      : Suspend);
  }
  return words;
}

// Feeds the bytes at once, then lets any timeout run out.
std::vector<uint16_t> Decode(KeyDecoder& decoder, std::string_view bytes) {
  std::vector<KeyEvent> events;
  decoder.Feed(bytes, 0, events);
  decoder.Expire(Milliseconds(1000), events);
  return Words(events);
}

struct Case {
  std::string bytes;
  std::vector<uint16_t> words;
};

const std::vector<Case> Cases = {
    // Plain characters carry their US-layout scan codes.
    {"a", {0x1E61}},
    {"A", {0x1E41}},
    {"z1!", {0x2C7A, 0x0231, 0x0221}},
    {" /?`~", {0x3920, 0x352F, 0x353F, 0x2960, 0x297E}},
    {"\\|[{]}", {0x2B5C, 0x2B7C, 0x1A5B, 0x1A7B, 0x1B5D, 0x1B7D}},
    // Control characters.
    {"\x01\x1a\x03", {0x1E01, Suspend, Break}},
    {"\r", {0x1C0D}},
    {"\t", {0x0F09}},
    {"\x7f\x08", {0x0E08, 0x0E08}},
    {"\n", {0x240A}},
    {std::string("\0", 1), {0x0300}},
    // Esc alone, and Alt with a key.
    {"\x1b", {0x011B}},
    {"\x1b"
     "a",
     {0x1E00}},
    {"\x1b"
     "A",
     {0x1E00}},
    {"\x1b"
     "1\x1b=",
     {0x7800, 0x8300}},
    {"\x1b\x7f", {0x0E00}},
    {"\x1b\x1b", {0x011B, 0x011B}},
    {"\x1b[", {0x1A00}},
    {"\x1bO", {0x1800}},
    // Cursor keys, CSI and SS3, with modifiers.
    {"\x1b[A\x1b[B\x1b[C\x1b[D", {0x4800, 0x5000, 0x4D00, 0x4B00}},
    {"\x1bOA\x1bOD\x1bOH\x1bOF", {0x4800, 0x4B00, 0x4700, 0x4F00}},
    {"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {0x4700, 0x4F00, 0x4700, 0x4F00, 0x4700, 0x4F00}},
    {"\x1b[1;5D\x1b[1;5C", {0x7300, 0x7400}},
    {"\x1b[1;3A\x1b[1;2B\x1b[1;6H", {0x9800, 0x5000, 0x7700}},
    {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {0x5200, 0x5300, 0x4900, 0x5100}},
    {"\x1b[5;5~\x1b[3;3~", {0x8400, 0xA300}},
    // Ctrl with Alt gives the Alt key word, as the BIOS does.
    {"\x1b[1;7D\x1b[6;7~\x1b[1;8P", {0x9B00, 0xA100, 0x6800}},
    // Function keys: SS3, CSI with modifiers, tilde codes, the Linux console.
    {"\x1bOP\x1bOQ\x1bOR\x1bOS", {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
    {"\x1b[1;2P\x1b[1;5Q\x1b[1;3R", {0x5400, 0x5F00, 0x6A00}},
    {"\x1bO2P\x1bO5S", {0x5400, 0x6100}},
    {"\x1b[11~\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~",
     {0x3B00, 0x3F00, 0x4000, 0x4400, 0x8500, 0x8600}},
    {"\x1b[15;2~\x1b[21;5~\x1b[24;3~\x1b[23;2~", {0x5800, 0x6700, 0x8C00, 0x8700}},
    {"\x1b[[A\x1b[[B\x1b[[E", {0x3B00, 0x3C00, 0x3F00}},
    {"\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[32~\x1b[33~\x1b[34~",
     {0x5600, 0x5700, 0x5800, 0x5900, 0x5A00, 0x5B00, 0x5C00, 0x5D00}},
    {"\x1b[Z", {0x0F00}},
    {"\x1bOM", {0x1C0D}},
    // Unknown or broken sequences are dropped, and what follows is read afresh.
    {"\x1b[99~x", {0x2D78}},
    {"\x1b[?1;2cq", {0x1071}},
    {"\x1b[1\x1b[A", {0x4800}},
    {"\x1b[200~"
     "ab",
     {0x1E61, 0x3062}},
    // UTF-8 of CP437 glyphs gives their codes; other characters are dropped.
    {"\xc3\xa9", {0x0082}},
    {"\xe2\x96\x88\xe2\x98\xba", {0x00DB, 0x0001}},
    {"\xe2\x82\xac"
     "a",
     {0x1E61}},
    {"\xc3(", {0x0A28}},
    {"\x80\xff"
     "a",
     {0x1E61}},
    {"\xf0\x9f\x98\x80"
     "b",
     {0x3062}},
};

TEST(KeyDecoder, TurnsBytesIntoKeyWords) {
  for (const Case& c : Cases) {
    KeyDecoder decoder;
    EXPECT_EQ(Decode(decoder, c.bytes), c.words) << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoder, SequencesSplitAcrossReadsDecodeTheSame) {
  for (const Case& c : Cases) {
    for (size_t split = 1; split < c.bytes.size(); ++split) {
      KeyDecoder decoder;
      std::vector<KeyEvent> events;
      // The second part comes 10 ms later, well inside the Esc timeout.
      decoder.Feed(std::string_view(c.bytes).substr(0, split), 0, events);
      decoder.Feed(std::string_view(c.bytes).substr(split), Milliseconds(10), events);
      decoder.Expire(Milliseconds(1000), events);
      EXPECT_EQ(Words(events), c.words) << testing::PrintToString(c.bytes) << " split at " << split;
    }
  }
}

TEST(KeyDecoder, EscWaitsItsTimeoutOnTheGivenClock) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  decoder.Feed("\x1b", Milliseconds(100), events);
  EXPECT_EQ(decoder.Deadline(), Milliseconds(150));
  decoder.Expire(Milliseconds(149), events);
  EXPECT_TRUE(events.empty());
  decoder.Expire(Milliseconds(150), events);
  EXPECT_EQ(Words(events), std::vector<uint16_t>{0x011B});
  EXPECT_EQ(decoder.Deadline(), Forever);
}

TEST(KeyDecoder, BytesAfterTheTimeoutAreAKeyOfTheirOwn) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  decoder.Feed("\x1b", 0, events);
  decoder.Feed("[A", Milliseconds(60), events);
  EXPECT_EQ(Words(events), (std::vector<uint16_t>{0x011B, 0x1A5B, 0x1E41}));
}

TEST(KeyDecoder, TerminfoStringsOverrideTheBuiltInMeaning) {
  // A terminal whose Home key sends what others send for F1, and whose F1 is its own string.
  KeyDecoder decoder({{"\x1bOP", 0x4700}, {"\x1b[[Z", 0x3B00}});
  EXPECT_EQ(Decode(decoder, "\x1bOP\x1b[[Z\x1b[A"),
            (std::vector<uint16_t>{0x4700, 0x3B00, 0x4800}));
}

TEST(KeyDecoder, OverlongSequenceIsDroppedWhole) {
  KeyDecoder decoder;
  std::string noise = "\x1b[" + std::string(100, '1') + "~a";
  EXPECT_EQ(Decode(decoder, noise), std::vector<uint16_t>{0x1E61});
}

}  // namespace
}  // namespace hosts
