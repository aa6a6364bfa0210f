#include "newsview/marquee.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/headless/headless_machine.h"
#include "toolkit/console.h"

namespace newsview {

using toolkit::GetKey;
using toolkit::InitConsole;
using toolkit::KeyWaiting;
using toolkit::MakeShortString;
using toolkit::SetBackground;

namespace {

constexpr uint16_t KeyA = 0x1E61;

struct Picture {
  pc::Nanoseconds at;
  std::string letters;  // the text's characters
  std::vector<int> colours;
  uint8_t spinner;
  uint8_t spinnerAttribute;
};

// The text of RunMarquee at (35, 25) with spinner after it, as it stands.
Picture Take(int length) {
  Picture p{pc::Now(), {}, {}, 0, 0};
  for (int k = 0; k < length; ++k) {
    const uint8_t* cell = pc::CellAt(34 + k, 24);
    p.letters += static_cast<char>(cell[0]);
    p.colours.push_back(cell[1] & 0x0F);
  }
  p.spinner = pc::CellAt(34 + length, 24)[0];
  p.spinnerAttribute = pc::CellAt(34 + length, 24)[1];
  return p;
}

// Runs the marquee with "Hit Any Key", recording the picture at every pause.
std::vector<Picture> RunHitAnyKey(hosts::HeadlessMachine& host, pc::Nanoseconds& returnedAt) {
  std::vector<Picture> pauses;
  // Drawing takes no virtual time, so every pause starts on a multiple of 200 ms; the other
  // advances inside a pause end at timer interrupts.
  host.onAdvance = [&](pc::Nanoseconds from, pc::Nanoseconds) {
    if (from % pc::Milliseconds(200) == 0) pauses.push_back(Take(11));
  };
  host.RunSteps([&] {
    InitConsole();
    SetBackground(0);
    RunMarquee(HitAnyKey);
    returnedAt = pc::Now();
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(GetKey(), 'a');  // the key was left unread
  });
  return pauses;
}

TEST(Marquee, AKeyAlreadyWaitingEndsItBeforeAnythingMoves) {
  hosts::HeadlessMachine host;
  host.TypeAhead({KeyA});
  pc::Nanoseconds returnedAt = -1;
  std::vector<Picture> pauses = RunHitAnyKey(host, returnedAt);
  EXPECT_TRUE(pauses.empty());
  EXPECT_EQ(returnedAt, 0);
  Picture p = Take(11);
  EXPECT_EQ(p.letters, "Hit Any Key");
  EXPECT_EQ(p.colours, std::vector<int>(11, 8));
  EXPECT_EQ(p.spinner, ' ');  // no spinner drawn
}

TEST(Marquee, HighlightRunsForthAndBackWithTheSpinnerTurning) {
  hosts::HeadlessMachine host;
  host.KeyAt(pc::Milliseconds(3300), KeyA);  // during the first pause of the second cycle
  pc::Nanoseconds returnedAt = -1;
  std::vector<Picture> pauses = RunHitAnyKey(host, returnedAt);
  ASSERT_EQ(pauses.size(), 17u);  // 16 pauses a cycle, 200 ms each
  const std::vector<int> first = {8, 1, 9, 15, 9, 1, 8, 8, 8, 8, 8};
  EXPECT_EQ(pauses[0].colours, first);
  EXPECT_EQ(pauses[0].spinner, '-');
  EXPECT_EQ(pauses[0].spinnerAttribute, 14);
  // The centre walks to letter 10, rests there twice, and walks back to letter 2.
  for (size_t i = 0; i < 16; ++i) {
    int centre = i < 7 ? static_cast<int>(i) + 4 : 10 - (static_cast<int>(i) - 7);
    SCOPED_TRACE(i);
    EXPECT_EQ(pauses[i].colours[centre - 1], 15);
    EXPECT_EQ(pauses[i].at, pc::Milliseconds(200 * static_cast<int64_t>(i)));
  }
  const std::vector<int> turned = {9, 15, 9, 1, 8, 8, 8, 8, 8, 8, 8};
  EXPECT_EQ(pauses[15].colours, turned);
  EXPECT_EQ(pauses[16].colours, first);
  // One phase forward a pause going forth (five steps), one back going back (seven steps;
  // six for the last).
  auto phase = [](uint8_t c) {
    return static_cast<int>(std::string("/-\\\xb3").find(static_cast<char>(c)));
  };
  for (size_t i = 1; i < 16; ++i) {
    SCOPED_TRACE(i);
    int turn = i < 7 ? 1 : (i == 7 ? 3 : (i == 15 ? 2 : 3));
    EXPECT_EQ(phase(pauses[i].spinner), (phase(pauses[i - 1].spinner) + turn) % 4);
  }
  // The key came during the pause at 3.2 s and is seen when it ends.
  EXPECT_EQ(returnedAt, pc::Milliseconds(3400));
}

TEST(Marquee, ShortTextSleepsUntilAKeyWaits) {
  hosts::HeadlessMachine host;
  host.KeyAt(pc::Milliseconds(5000), KeyA);
  int advances = 0;
  host.onAdvance = [&](pc::Nanoseconds, pc::Nanoseconds) { ++advances; };
  host.RunSteps([] {
    InitConsole();
    Marquee shortText = HitAnyKey;
    shortText.text = MakeShortString("Hi");
    RunMarquee(shortText);
    EXPECT_EQ(pc::Now(), pc::Milliseconds(5000));
    EXPECT_TRUE(KeyWaiting());
    Picture p = Take(2);
    EXPECT_EQ(p.letters, "Hi");
    EXPECT_EQ(p.colours, std::vector<int>(2, 8));
    EXPECT_EQ(p.spinner, ' ');
  });
  // It sleeps from timer interrupt to timer interrupt, never spinning.
  EXPECT_LE(advances, 5 * 19);
}

}  // namespace

}  // namespace newsview
