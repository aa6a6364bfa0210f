/*
 * Checks the compiler by comparing whole step lists, frames and ticks included, with lists written
 * by hand through small step builders. Refused scripts are checked by the line and a part of the
 * message that ScriptError carries, and TableEntries by its exact text.
 */
#include "tools/scriptc/script_compiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tools::scriptc::CompileScript;
using tools::scriptc::Kind;
using tools::scriptc::Step;

Step LineStart(int row) { return {Kind::LineStart, row, 0, {}}; }
Step Face(int frame, int hold) { return {Kind::Face, frame, hold, {}}; }
Step Say(std::string text, int ticks) { return {Kind::Say, 0, ticks, std::move(text)}; }

}  // namespace

namespace tools::scriptc {
// GoogleTest finds this through the namespace of Step, so a failed comparison prints steps as
// table rows instead of raw bytes.
void PrintTo(const Step& step, std::ostream* out) { *out << TableEntries({step}); }
}  // namespace tools::scriptc

namespace {

// The face starts at 1, so the opening rest is 2 and "more" speaks with 4. "a_b" stays one piece
// with a blank in it, and both '~' gaps take 1 tick where the plain one takes 2.
TEST(ScriptCompiler, ChunksWordsSyllablesAndGapsThroughTheFrameCycle) {
  std::vector<Step> expected = {
      LineStart(6),      {Kind::Wait, 0, 20, {}},
      Face(2, 1),        Face(4, 1),
      Say("more", 2),    Face(1, 1),
      Say(" ", 2),       Face(3, 1),
      Say("estab", 2),   Face(4, 1),
      Say("lished.", 2), Face(1, 1),
      Say(", ", 1),      Face(3, 1),
      Say("a b", 2),     Face(2, 1),
      Say(" ", 1),       Face(4, 1),
      Say("x", 2),       Say(" ", 10),
      Face(1, 1),
  };
  EXPECT_EQ(CompileScript("# a comment\n{wait 20}\nmore estab|lished.~, a_b~ x\n"), expected);
}

// The rest closing "one" comes before LineStart(7), and row 7 then speaks at once without another
// rest. The "{rest 3}" opening row 9 replaces the usual hold of 4 and follows its LineStart. Print
// leaves the frame at 1, so the gap after it moves to 2.
TEST(ScriptCompiler, LineBreaksPagesPrintAndCarriageReturn) {
  std::vector<Step> steps = CompileScript(
      "one{rest 3}\n"
      "two {cr}\n"
      "\n"
      "{rest 3}[(aside)] three\n"
      "--- pause 5\n"
      "four\n");
  std::vector<Step> expected = {
      LineStart(6),  Face(2, 1),
      Face(4, 1),    Say("one", 2),
      Face(1, 3),  // break at the line's end
      LineStart(7),  Face(3, 1),
      Say("two", 2), Face(2, 1),
      Say(" ", 2),   Say("\r", 4),
      LineStart(9),  // row 8 left empty
      Face(1, 3),    {Kind::Print, 0, 0, "(aside)"},
      Face(2, 1),    Say(" ", 2),
      Face(4, 1),    Say("three", 2),
      Say(" ", 5),   {Kind::MainScreen, 0, 0, {}},
      LineStart(6),  Face(2, 1),
      Face(4, 1),    Say("four", 2),
      Say(" ", 10),  Face(1, 1),
  };
  EXPECT_EQ(steps, expected);
}

TEST(ScriptCompiler, RefusesBadInputNamingTheLine) {
  struct Case {
    std::string source;
    int line;
    std::string says;
  };
  const std::string full(42, 'x');
  const Case cases[] = {
      {"ok\n" + full + "y\n", 2, "43 characters"},
      {full + " a\n", 1, "44 characters"},
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n", 9, "8 rows"},
      {"a  b\n", 1, "two blanks"},
      {"a \n", 1, "ends in a blank"},
      {"a~b\n", 1, "quick gap"},
      {"[open\n", 1, "without its ']'"},
      {"estab|\n", 1, "syllable break"},
      {"a {x}\n", 1, "unknown markup"},
      {"a {rest 3} b\n", 1, "unknown markup"},
      {"one\nlast{rest}\n", 2, "no line follows"},
      // The page's closing blank would stand in column 78, on the window's border.
      {"ok\n" + full + "\n", 2, "closing blank makes 43"},
      {full + "\n\n--- pause 5\nb\n", 1, "closing blank makes 43"},
      {"ok {cr}\n---\nb\n", 1, "column 1"},
      {"caf\xc3\xa9\n", 1, "printable ASCII"},
      {"a\n---\n---\nb\n", 3, "no text"},
      {"a\n--- pause x\n", 2, "number of ticks"},
      {"a\n{wait 3}\n", 2, "before the first page"},
      {"", 1, "no text"},
  };
  // The trace adds the source to each failure, which tells apart cases that share these checks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    try {
      CompileScript(c.source);
      ADD_FAILURE() << "accepted";
    } catch (const tools::scriptc::ScriptError& error) {
      EXPECT_EQ(error.line, c.line);
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
    }
  }
}

// The first row fills all 42 cells; the last has 41 characters, and the closing blank takes the
// 42nd.
TEST(ScriptCompiler, AFullLineStandsAnywhereButAtAPageEnd) {
  const std::string full(42, 'x');
  std::vector<Step> steps = CompileScript(full + "\n" + std::string(41, 'y') + "\n");
  // Guards the indexing below. Index 3 follows LineStart and two Face steps; the last step but one
  // is the closing blank, before the final Face.
  ASSERT_GE(steps.size(), 4u);
  EXPECT_EQ(steps[3], Say(full, 2));
  EXPECT_EQ(steps[steps.size() - 2], Say(" ", 10));
}

// Covers the three escaped characters, and the empty text that is written as {} instead of a
// string.
TEST(ScriptCompiler, TableEntriesEscapeTheText) {
  EXPECT_EQ(tools::scriptc::TableEntries({Say("\r", 4), Say("a\"\\", 2), LineStart(7)}),
            "    {StepKind::Say, 0, 4, \"\\r\"},\n"
            "    {StepKind::Say, 0, 2, \"a\\\"\\\\\"},\n"
            "    {StepKind::LineStart, 7, 0, {}},\n");
}

}  // namespace
