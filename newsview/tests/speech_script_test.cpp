/*
 * Checks the two speech scripts as data, without playing them. Pages folds a script into pages of
 * rows for the layout checks, while the other tests walk the raw steps and count chunks, paces and
 * faces. CheckFaces runs over both scripts with the break counts expected of each. Many checks
 * also look at a step's neighbours, so they depend on the order of the steps as well as on their
 * contents.
 */
#include "newsview/speech_script.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace newsview {

namespace {

// Empty text counts as a separator too, while a carriage return does not.
bool IsSeparator(std::string_view text) {
  return text.find_first_not_of(" ,") == std::string_view::npos;
}

struct Page {
  std::vector<int> rows;
  std::vector<std::string> lines;  // what each row shows
};

// The script cut at its MainScreen steps into pages of rows.
std::vector<Page> Pages(SpeechScript script) {
  // One page exists from the start, as no MainScreen step opens the first; nine such steps make
  // ten pages.
  std::vector<Page> pages(1);
  for (const ScriptStep& step : script) {
    if (step.kind == StepKind::MainScreen) pages.emplace_back();
    if (step.kind == StepKind::LineStart) {
      pages.back().rows.push_back(step.number);
      pages.back().lines.emplace_back();
    }
    // A return shows nothing, so it must not lengthen the line. Text goes to the row opened last,
    // so each page needs a LineStart before its first text: back() on an empty vector is
    // undefined.
    if ((step.kind == StepKind::Say || step.kind == StepKind::Print) && step.text != "\r")
      pages.back().lines.back() += step.text;
  }
  return pages;
}

TEST(SpeechScripts, NewsHasItsPagesAndRows) {
  std::vector<Page> pages = Pages(NewsScript);
  ASSERT_EQ(pages.size(), 10u);
  const size_t lines[] = {1, 6, 5, 5, 5, 4, 8, 5, 4, 3};
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE(p + 1);
    ASSERT_EQ(pages[p].rows.size(), lines[p]);
    std::vector<int> rows;
    for (size_t i = 0; i < lines[p]; ++i) rows.push_back(6 + static_cast<int>(i));
    // The eighth page skips row 8, so its five rows end at 11 instead of 10.
    if (p == 7) rows = {6, 7, 9, 10, 11};
    EXPECT_EQ(pages[p].rows, rows);
    // The page's closing blank, typed behind its last line, must stay inside the window too.
    for (const std::string& line : pages[p].lines) EXPECT_LE(line.size(), 42u) << line;
  }
  EXPECT_EQ(NewsScript[0].kind, StepKind::LineStart);
  EXPECT_EQ(NewsScript[1].kind, StepKind::Wait);
  EXPECT_EQ(NewsScript[1].ticks, 20);
}

TEST(SpeechScripts, NewsSaysItsChunksAtTheirPaces) {
  int words = 0, blanks = 0, quickCommas = 0, quickBlanks = 0, pageEnds = 0, returns = 0;
  int twoWordChunks = 0, blankFirstChunks = 0;
  std::vector<int> pageEndTicks;
  for (size_t i = 0; i < NewsScript.size(); ++i) {
    const ScriptStep& step = NewsScript[i];
    if (step.kind != StepKind::Say) continue;
    // The script ends in a Face step, so its last Say stands at size - 2 and is known by its
    // index; the other page ends have a MainScreen step behind them. This case comes first because
    // a closing blank holds longer than the paces below and would otherwise be taken for a word.
    bool endsPage =
        i + 1 == NewsScript.size() - 1 || NewsScript[i + 1].kind == StepKind::MainScreen;
    if (endsPage) {
      ++pageEnds;
      EXPECT_EQ(step.text, " ");
      pageEndTicks.push_back(step.ticks);
    } else if (step.text == "\r") {
      ++returns;
      EXPECT_EQ(step.ticks, 4);
      EXPECT_EQ(NewsScript[i + 1].kind, StepKind::LineStart);
    } else if (step.text == " " && step.ticks == 2) {
      ++blanks;
    } else if (step.text == ", " && step.ticks == 1) {
      ++quickCommas;
    } else if (step.text == " " && step.ticks == 1) {
      ++quickBlanks;
    } else {
      EXPECT_EQ(step.ticks, 2) << step.text;
      EXPECT_FALSE(IsSeparator(step.text)) << step.text;
      ++words;
      // A leading blank is looked for first, so that such a chunk is not counted as two words as
      // well.
      if (step.text.front() == ' ') {
        ++blankFirstChunks;
      } else if (step.text.find(' ') != std::string_view::npos) {
        ++twoWordChunks;
      }
    }
  }
  EXPECT_EQ(words, 311);
  EXPECT_EQ(blanks, 241);
  EXPECT_EQ(quickCommas, 5);
  EXPECT_EQ(quickBlanks, 2);
  EXPECT_EQ(returns, 1);
  EXPECT_EQ(pageEnds, 10);
  // A few chunks hold two words or begin with a blank.
  EXPECT_GE(twoWordChunks, 1);
  EXPECT_GE(blankFirstChunks, 1);
  EXPECT_EQ(pageEndTicks, (std::vector<int>{10, 5, 10, 10, 10, 10, 10, 10, 10, 10}));
  EXPECT_EQ(NewsScript.back().kind, StepKind::Face);
  EXPECT_EQ(NewsScript.back().number, 1);
}

TEST(SpeechScripts, NewsPrintsOneRemarkOnTheSixthPage) {
  int prints = 0;
  int page = 1;
  for (size_t i = 0; i < NewsScript.size(); ++i) {
    const ScriptStep& step = NewsScript[i];
    if (step.kind == StepKind::MainScreen) ++page;
    if (step.kind != StepKind::Print) continue;
    ++prints;
    EXPECT_EQ(page, 6);
    EXPECT_EQ(step.text.size(), 21u);
    EXPECT_EQ(step.text.front(), '(');
    EXPECT_EQ(step.text.back(), ')');
    // The first thing on the page's second row, after its rest frame.
    ASSERT_GE(i, 2u);
    EXPECT_EQ(NewsScript[i - 1].kind, StepKind::Face);
    EXPECT_EQ(NewsScript[i - 2].kind, StepKind::LineStart);
    EXPECT_EQ(NewsScript[i - 2].number, 7);
  }
  EXPECT_EQ(prints, 1);
}

// Speaking frames before words, rest frames before gaps, a still rest frame at every line
// break, and the face running 1, 3, 2, 4.
void CheckFaces(SpeechScript script, int lineBreaks, int breaksAtLineEnd, int holdThree) {
  int cycleSteps = 0, faces = 0, breaks = 0, atEnd = 0, threes = 0, last = 1;
  for (size_t i = 0; i < script.size(); ++i) {
    const ScriptStep& step = script[i];
    // Each page takes up the cycle afresh, as if frame 1 had just been shown.
    if (step.kind == StepKind::MainScreen) last = 1;
    // Row 6 opens a page, so only the rows below it are breaks: the news has 46 rows on 10 pages,
    // which leaves 36.
    if (step.kind == StepKind::LineStart && step.number > 6) {
      ++breaks;
      const ScriptStep& before = script[i - 1];
      const ScriptStep& after = script[i + 1];
      // The rest frame may stand on either side of the LineStart; one in front is taken first and
      // counted in atEnd. Both neighbours are read by index, so a break can be neither the first
      // nor the last step.
      const ScriptStep& rest = before.kind == StepKind::Face ? before : after;
      if (before.kind == StepKind::Face) ++atEnd;
      ASSERT_EQ(rest.kind, StepKind::Face) << i;
      EXPECT_LE(rest.number, 2);
      EXPECT_GE(rest.ticks, 3);
      if (rest.ticks == 3) ++threes;
    }
    if (step.kind != StepKind::Face) continue;
    ++faces;
    // Indexed by the frame shown last: 1 leads to 3, 3 to 2, 2 to 4 and 4 to 1. Slot 0 is only
    // padding.
    const int next[] = {0, 3, 4, 2, 1};
    if (step.number == next[last]) ++cycleSteps;
    last = step.number;
    if (i + 1 < script.size() && script[i + 1].kind == StepKind::Say) {
      bool gap = IsSeparator(script[i + 1].text);
      EXPECT_EQ(step.number <= 2, gap) << i << " " << script[i + 1].text;
      EXPECT_EQ(step.ticks, 1);
    }
  }
  EXPECT_EQ(breaks, lineBreaks);
  EXPECT_EQ(atEnd, breaksAtLineEnd);
  EXPECT_EQ(threes, holdThree);
  // More than nine tenths, in whole numbers: of 47 faces at least 43 must follow the cycle, since
  // 430 is above 423 and 420 is not.
  EXPECT_GT(cycleSteps * 10, faces * 9) << "the face should nearly always follow 1, 3, 2, 4";
}

TEST(SpeechScripts, NewsFaceFollowsItsCycleAndRestsAtLineBreaks) {
  CheckFaces(NewsScript, 36, 7, 2);
}

TEST(SpeechScripts, ClosingIsThreeCapitalLinesOfFarewell) {
  std::vector<Page> pages = Pages(ClosingScript);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].rows, (std::vector<int>{6, 7, 8}));
  for (const std::string& line : pages[0].lines)
    for (char c : line) EXPECT_FALSE(std::islower(static_cast<unsigned char>(c))) << line;
  ASSERT_GE(ClosingScript.size(), 4u);
  EXPECT_EQ(ClosingScript[1].kind, StepKind::Face);
  EXPECT_EQ(ClosingScript[1].number, 2);
  EXPECT_EQ(ClosingScript[2].number, 4);
  EXPECT_EQ(ClosingScript[3].text, "WELL");
  int says = 0, words = 0, blanks = 0, faces = 0;
  for (const ScriptStep& step : ClosingScript) {
    if (step.kind == StepKind::Face) ++faces;
    if (step.kind != StepKind::Say) continue;
    ++says;
    if (step.text == " " && step.ticks == 2) ++blanks;
    if (!IsSeparator(step.text)) ++words;
  }
  // The says add up to 23 words, 20 blanks of 2 ticks and the closing pause, whose 10 ticks keep
  // it out of the blanks.
  EXPECT_EQ(says, 44);
  EXPECT_EQ(words, 23);
  EXPECT_EQ(blanks, 20);
  EXPECT_EQ(faces, 47);
  const ScriptStep& pause = ClosingScript[ClosingScript.size() - 2];
  EXPECT_EQ(pause.text, " ");
  EXPECT_EQ(pause.ticks, 10);
  EXPECT_EQ(ClosingScript.back().kind, StepKind::Face);
  EXPECT_EQ(ClosingScript.back().number, 1);
  CheckFaces(ClosingScript, 2, 0, 0);
}

}  // namespace

}  // namespace newsview
