#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "newsview/art_file.h"
#include "newsview/newsview.h"
#include "newsview/tick_timer.h"
#include "pc/key_words.h"
#include "hosts/headless/headless_machine.h"
#include "testing/temporary_folder.h"
#include "toolkit/console.h"

namespace newsview {

using toolkit::KeyWaiting;

namespace {

constexpr uint16_t KeyA = 0x1E61;

std::string RowText(int row, int column = 1, int count = 80) {
  std::string s;
  for (int c = column; c < column + count; ++c) {
    const uint8_t* cell = pc::CellAt(c - 1, row - 1);
    s += cell ? static_cast<char>(cell[0]) : '?';
  }
  return s;
}

bool BlankRow(int row) { return RowText(row).find_first_not_of(' ') == std::string::npos; }

// Each test runs in a fresh directory of its own and writes its art file there.
class NewsviewFlow : public testing::Test {
 protected:
  void WriteArt(const std::string& bytes, const char* name = "1194AOTM.KUV") {
    std::ofstream(name, std::ios::binary) << bytes;
  }

  // What the screen showed as virtual time moved on, sampled at every advance.
  struct Seen {
    std::vector<std::string> phases;
    std::vector<std::string> atMarquee;  // rows 1-24 when the marquee first showed
    uint8_t spinnerAtMarquee = 0;
    std::vector<pc::Nanoseconds> lineTimes;  // when each art line first showed
  };

  // Watches for the phases: the news in the window, the art, the marquee and the farewell.
  void Watch(hosts::HeadlessMachine& host, Seen& seen, int artRows) {
    host.onAdvance = [&seen, artRows](pc::Nanoseconds from, pc::Nanoseconds) {
      auto enter = [&](const std::string& phase) {
        if (seen.phases.empty() || seen.phases.back() != phase) seen.phases.push_back(phase);
      };
      if (RowText(25, 35, 11) == "Hit Any Key") {
        if (seen.atMarquee.empty()) {
          for (int row = 1; row <= 24; ++row) seen.atMarquee.push_back(RowText(row));
          seen.spinnerAtMarquee = static_cast<uint8_t>(RowText(25, 46, 1)[0]);
        }
        enter("marquee");
      } else if (RowText(6, 36, 7) == "Welcome") {
        enter("news");
      } else if (RowText(6, 36, 4) == "WELL") {
        enter("closing");
      } else if (artRows > 0 && RowText(1, 1, 4) == "LINE") {
        enter("art");
        int shown = 0;
        for (int row = 1; row <= artRows && RowText(row, 1, 4) == "LINE"; ++row) ++shown;
        if (shown > static_cast<int>(seen.lineTimes.size())) seen.lineTimes.push_back(from);
      }
    };
  }

  testing::TemporaryFolder folder_;
};

int LaterStepRuns = 0;
bool TimerBackBeforeLaterStep = false;
void LaterStep() {
  ++LaterStepRuns;
  TimerBackBeforeLaterStep = pc::GetTimerVector() == pc::BiosTimerHandler;
}

// The program, with an exit step of the test's registered before it and checks at its end.
pc::ProgramResult RunNewsview(hosts::HeadlessMachine& host) {
  LaterStepRuns = 0;
  TimerBackBeforeLaterStep = false;
  return host.RunSteps([] {
    pc::ExitStep() = LaterStep;
    NewsviewProgram();
    EXPECT_FALSE(KeyWaiting()) << "a key was left for after the program";
  });
}

TEST_F(NewsviewFlow, FullRunWithAKeyAtTheMarquee) {
  std::string art;
  for (int i = 1; i <= 12; ++i) art += "LINE" + std::to_string(i) + "\x1b[1;32m*\x1b[0m\r\n";
  WriteArt(art +
           "\x1a"
           "SAUCE00 and the rest of a record");
  hosts::HeadlessMachine host;
  host.KeyAt(pc::Milliseconds(200'000), pc::UpKey);  // an extended key: 0, then its scan code
  Seen seen;
  Watch(host, seen, 12);
  pc::ProgramResult result = RunNewsview(host);

  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(result.runTimeError.empty());
  EXPECT_EQ(seen.phases, (std::vector<std::string>{"news", "art", "marquee", "closing"}));
  // A line a tick: each line after the first shows at the timer interrupt after the one before.
  ASSERT_EQ(seen.lineTimes.size(), 12u);
  int64_t second = pc::TicksBy(seen.lineTimes[1]);
  for (size_t i = 1; i < seen.lineTimes.size(); ++i)
    EXPECT_EQ(seen.lineTimes[i], pc::TickTime(second + static_cast<int64_t>(i) - 1)) << i;
  ASSERT_FALSE(seen.atMarquee.empty());
  EXPECT_EQ(seen.spinnerAtMarquee, '-');
  EXPECT_EQ(seen.atMarquee[0].substr(0, 6), "LINE1*");
  EXPECT_EQ(seen.atMarquee[11].substr(0, 7), "LINE12*");
  EXPECT_TRUE(seen.atMarquee[12].find_first_not_of(' ') == std::string::npos);
  // The end: text mode afresh, blank, default colours, the cursor as it was, the timer back.
  EXPECT_EQ(pc::VideoMode(), 3);
  for (int row = 1; row <= 25; ++row) EXPECT_TRUE(BlankRow(row)) << row;
  uint8_t dac[pc::DacBytes];
  pc::DefaultDac(dac);
  EXPECT_EQ(std::memcmp(pc::Dac(), dac, pc::DacBytes), 0);
  EXPECT_EQ(pc::CursorShape(), pc::UnderlineCursor);
  EXPECT_EQ(pc::GetTimerVector(), pc::BiosTimerHandler);
  EXPECT_EQ(LaterStepRuns, 1);
  EXPECT_TRUE(TimerBackBeforeLaterStep);
}

TEST_F(NewsviewFlow, KeysTypedDuringTheNewsEndTheMarqueeAtOnce) {
  WriteArt("LINE\r\n");
  hosts::HeadlessMachine host;
  host.KeyAt(pc::Milliseconds(5'000), KeyA);
  host.KeyAt(pc::Milliseconds(6'000), pc::UpKey);
  Seen seen;
  Watch(host, seen, 1);
  pc::ProgramResult result = RunNewsview(host);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(seen.phases, (std::vector<std::string>{"news", "art", "marquee", "closing"}));
  EXPECT_EQ(seen.spinnerAtMarquee, ' ');  // it ended at its first key test
}

TEST_F(NewsviewFlow, ArtFilesAreCutIntoLinesAsTyped) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> rows;  // the start of rows 1, 2, ... at the marquee
  };
  const std::string longLine(300, 'x');
  const Case cases[] = {
      {"empty", "", {"", ""}},
      {"Ctrl-Z first", "\x1aLINE\r\n", {"", ""}},
      {"Ctrl-Z mid-line",
       "AB\x1a"
       "CD\r\nEF\r\n",
       {"AB", ""}},
      {"no line end at the end", "AB\r\nCD", {"AB", "CD", ""}},
      {"LF alone is a character", "AB\nCD\nEF\n", {"AB", "  CD", "    EF", ""}},
      {"CR alone ends a line, one LF after it",
       "AB\r\r\nCD\r\n\nEF",
       {"AB", "", "CD", "", "EF", ""}},
      {"300 characters",
       longLine + "\r\nNEXT\r\n",
       {std::string(80, 'x'), std::string(80, 'x'), std::string(80, 'x'),
        std::string(15, 'x') + " ", "NEXT", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteArt(c.file);
    hosts::HeadlessMachine host;
    host.KeyAt(pc::Milliseconds(200'000), KeyA);
    Seen seen;
    Watch(host, seen, 0);
    EXPECT_EQ(RunNewsview(host).exitCode, 0);
    ASSERT_EQ(seen.atMarquee.size(), 24u);
    for (size_t row = 0; row < c.rows.size(); ++row) {
      const std::string& expected = c.rows[row];
      if (expected.empty()) {
        EXPECT_TRUE(seen.atMarquee[row].find_first_not_of(' ') == std::string::npos)
            << row + 1 << ": " << seen.atMarquee[row];
      } else {
        EXPECT_EQ(seen.atMarquee[row].substr(0, expected.size()), expected) << row + 1;
      }
    }
  }
}

TEST_F(NewsviewFlow, AFailedArtFileEndsTheProgramWithItsCodeAfterTheNews) {
  struct Case {
    const char* name;
    bool directory;
    int code;
  };
  for (Case c : {Case{"missing", false, 2}, Case{"a directory", true, 5}}) {
    SCOPED_TRACE(c.name);
    if (c.directory) mkdir(ArtFileName, 0755);
    hosts::HeadlessMachine host;
    Seen seen;
    Watch(host, seen, 0);
    pc::ProgramResult result = RunNewsview(host);
    EXPECT_EQ(result.exitCode, c.code);
    EXPECT_NE(result.runTimeError.find(std::to_string(c.code)), std::string::npos);
    EXPECT_EQ(seen.phases, std::vector<std::string>{"news"});
    // The whole news played: its farewell line of the last page stood in the window.
    EXPECT_GT(pc::Now(), pc::Milliseconds(90'000));
    EXPECT_EQ(pc::GetTimerVector(), pc::BiosTimerHandler);
    EXPECT_EQ(LaterStepRuns, 1);
    EXPECT_TRUE(TimerBackBeforeLaterStep);
  }
}

TEST_F(NewsviewFlow, CtrlBreakDuringTheNewsPutsTheTimerBack) {
  WriteArt("LINE\r\n");
  hosts::HeadlessMachine host;
  host.BreakAt(pc::Milliseconds(10'000));
  pc::ProgramResult result = RunNewsview(host);
  EXPECT_TRUE(result.brokeOff);
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_EQ(pc::GetTimerVector(), pc::BiosTimerHandler);
  EXPECT_EQ(LaterStepRuns, 1);
}

}  // namespace

}  // namespace newsview
