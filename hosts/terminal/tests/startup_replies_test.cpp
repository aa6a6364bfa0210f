/*
 * Feeds recorded or hand-made reply bytes to ReadStartupReplies and compares the parsed result,
 * then checks the order of the questions that StartupQuestions sends. The table tests that look at
 * the whole result go through ExpectAnswers; the others read single fields. Each call parses its
 * bytes from the beginning, so the tests share no state and can run in any order. The reply to the
 * device attributes question is what makes a result complete, whichever other answers came before
 * it.
 */
#include "hosts/terminal/startup_replies.h"

#include <gtest/gtest.h>

#include <string>

namespace hosts {
namespace {

// What one parse should give. The tables fill it by position, and two of its neighbouring fields
// are strings, so a change in the field order would still compile while comparing the wrong
// things.
struct Answers {
  bool complete;
  std::string cursorStyle;
  std::string version;
  bool readsBackRgb;
  // Bytes that belong to no reply, in the order they came: x before the style reply and y after it
  // give "xy".
  std::string otherInput;
};

void ExpectAnswers(const std::string& bytes, const Answers& expected, const char* name) {
  // The trace prints the escape bytes readably, and the EXPECT checks carry on after a failure, so
  // one bad row shows all its wrong fields.
  SCOPED_TRACE(testing::Message() << name << ": " << testing::PrintToString(bytes));
  StartupReplies replies = ReadStartupReplies(bytes);
  EXPECT_EQ(replies.complete, expected.complete);
  EXPECT_EQ(replies.cursorStyle, expected.cursorStyle);
  EXPECT_EQ(replies.version, expected.version);
  EXPECT_EQ(replies.readsBackRgb, expected.readsBackRgb);
  EXPECT_EQ(replies.otherInput, expected.otherInput);
}

TEST(StartupReplies, CursorStyleAndDeviceAttributes) {
  struct Case {
    std::string bytes;
    bool complete;
    std::string cursorStyle;
    std::string otherInput;
  };
  const Case cases[] = {
      {"\x1bP1$r2 q\x1b\\\x1b[?62;22c", true, "\x1b[2 q", ""},
      {"\x1bP0$r\x1b\\\x1b[?1;2c", true, "", ""},    // the style request not understood
      {"\x1b[?1;2c", true, "", ""},                  // not answered at all
      {"\x1bP1$r2 q\x1b\\", false, "\x1b[2 q", ""},  // still waiting for the attributes
      {"\x1bP1$r2 q", false, "", ""},                // cut off
      {"x\x1bP1$r14 q\x1b\\y\x1b[?6c", true, "\x1b[14 q", "xy"},
      {"\x1bP1$r2;rm -rf q\x1b\\\x1b[?6c", true, "", ""},  // not a style: never echoed back
  };
  for (const Case& c : cases) {
    // These rows hold no version or pen reply, so those two fields are expected at their defaults;
    // the bytes in the trace tell the rows apart.
    ExpectAnswers(c.bytes, {c.complete, c.cursorStyle, "", false, c.otherInput}, "");
  }
}

// The answers to the whole of the questions, as terminals give them: the pen set is 3;141;59.
TEST(StartupReplies, WhatTerminalsAnswer) {
  struct Case {
    const char* terminal;
    std::string bytes;
    Answers expected;
  };
  // The pen comes back with colons or semicolons, with or without the empty colour space field,
  // and each form counts. 38:5:29 is only a palette index, so it does not. In the row with typed
  // keys, the arrow key ESC [ A starts like the attributes reply but must stay whole in the other
  // input.
  const Case cases[] = {
      {"xterm 379",
       "\x1bP1$r2 q\x1b\\\x1bP>|XTerm(379)\x1b\\\x1bP1$r0;38:2::3:141:59m\x1b\\"
       "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
       {true, "\x1b[2 q", "XTerm(379)", true, ""}},
      {"xterm 379 with direct colour off: the nearest of 256",
       "\x1bP1$r2 q\x1b\\\x1bP>|XTerm(379)\x1b\\\x1bP1$r0;38:5:29m\x1b\\"
       "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
       {true, "\x1b[2 q", "XTerm(379)", false, ""}},
      {"VTE (GNOME Terminal): the pen request refused",
       "\x1bP1$r2 q\x1b\\\x1bP0$r\x1b\\\x1b[?65;1;9c",
       {true, "\x1b[2 q", "", false, ""}},
      {"kitty",
       "\x1bP1$r2 q\x1b\\\x1bP>|kitty(0.26.5)\x1b\\\x1bP1$r38:2:3:141:59m\x1b\\\x1b[?62;c",
       {true, "\x1b[2 q", "kitty(0.26.5)", true, ""}},
      {"foot",
       "\x1bP1$r2 q\x1b\\\x1bP>|foot(1.16.2)\x1b\\\x1bP1$r0;38:2::3:141:59m\x1b\\\x1b[?62;4;22c",
       {true, "\x1b[2 q", "foot(1.16.2)", true, ""}},
      {"WezTerm",
       "\x1bP1$r2 q\x1b\\\x1bP>|WezTerm 20240203-110809-5046fc22\x1b\\"
       "\x1bP1$r0;38;2;3;141;59m\x1b\\\x1b[?65;4;6;18;22;52c",
       {true, "\x1b[2 q", "WezTerm 20240203-110809-5046fc22", true, ""}},
      {"xterm.js: the pen read back as the default",
       "\x1bP1$r2 q\x1b\\\x1bP>|xterm.js(5.5.0)\x1b\\\x1bP1$r0m\x1b\\\x1b[?1;2c",
       {true, "\x1b[2 q", "xterm.js(5.5.0)", false, ""}},
      {"tmux 3.3a", "\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c", {true, "", "tmux 3.3a", false, ""}},
      {"the Linux console: only the attributes", "\x1b[?6c", {true, "", "", false, ""}},
      {"no answer in time", "", {false, "", "", false, ""}},
      {"keys typed between the answers",
       "a\x1bP>|XTerm(379)\x1b\\\x1b[A\x1bP1$r0;38:2::3:141:59m\x1b\\b\x1b[?64;22c\r",
       {true, "", "XTerm(379)", true, "a\x1b[Ab\r"}},
      {"cut off in the version", "\x1bP>|XTerm(37", {false, "", "", false, ""}},
  };
  for (const Case& c : cases) ExpectAnswers(c.bytes, c.expected, c.terminal);
}

// Only the test pen's own colour in one of the forms of 38 (foreground, direct colour) proves it.
TEST(StartupReplies, OnlyTheTestPenReadBackProvesTwentyFourBits) {
  struct Case {
    const char* parameters;
    bool proves;
  };
  // The parameters have to be walked, not searched for 3, 141 and 59. In 38;5;2;38;2;3;141;59 the
  // 5 takes the 2 as its index, and the second 38 starts the real colour. In 38;5;3;141;59 the
  // index is 3, and the numbers after it are separate parameters. 48 sets the background.
  const Case cases[] = {
      {"38:2::3:141:59", true},
      {"38:2:3:141:59", true},
      {"38;2;3;141;59", true},
      {"0;1;38:2:0:3:141:59", true},
      {"38;5;2;38;2;3;141;59", true},
      {"38:2::3:141:60", false},
      {"38:2::3:141", false},
      {"48:2::3:141:59", false},
      {"48;2;3;141;59", false},
      {"38;5;3;141;59", false},
      {"38:5:29", false},
      {"38;2;3;141", false},
      {"38:2::03x:141:59", false},
      {"", false},
      {"0", false},
  };
  for (const Case& c : cases) {
    std::string bytes = std::string("\x1bP1$r") + c.parameters + "m\x1b\\\x1b[?1c";
    EXPECT_EQ(ReadStartupReplies(bytes).readsBackRgb, c.proves) << c.parameters;
  }
  // Refused, or some other setting's answer.
  EXPECT_FALSE(ReadStartupReplies("\x1bP0$r38:2::3:141:59m\x1b\\").readsBackRgb);
  // The final "space q" makes this a cursor style reply, so the colour numbers inside it prove
  // nothing.
  EXPECT_FALSE(ReadStartupReplies("\x1bP1$r38:2::3:141:59 q\x1b\\").readsBackRgb);
}

// The host reads again with each read until the attributes come: a part of the answers never
// ends the wait, nor shows a part of a version.
TEST(StartupReplies, APartOfTheAnswersIsNeverTakenForTheWhole) {
  std::string answers =
      "\x1bP1$r2 q\x1b\\x\x1bP>|XTerm(379)\x1b\\\x1bP1$r0;38:2::3:141:59m\x1b\\\x1b[?64;22c";
  // Cuts at every length from nothing to one byte short. The longest part lacks only the c that
  // ends the attributes reply, and must still be incomplete.
  for (size_t cut = 0; cut < answers.size(); ++cut) {
    StartupReplies part = ReadStartupReplies(answers.substr(0, cut));
    EXPECT_FALSE(part.complete) << cut;
    // The version appears only once its terminator has been read: a cut after "XTerm(37" has to
    // give an empty string.
    EXPECT_TRUE(part.version.empty() || part.version == "XTerm(379)") << cut;
  }
  StartupReplies whole = ReadStartupReplies(answers);
  EXPECT_TRUE(whole.complete);
  EXPECT_EQ(whole.version, "XTerm(379)");
  EXPECT_TRUE(whole.readsBackRgb);
  EXPECT_EQ(whole.otherInput, "x");
}

// The first version has a control character (BEL) before its terminator; the second is printable
// but 200 characters long. Both are dropped whole, not trimmed.
TEST(StartupReplies, AVersionThatIsNotPrintableTextIsNotTaken) {
  EXPECT_EQ(ReadStartupReplies("\x1bP>|XTerm(379)\x07\x1b\\").version, "");
  EXPECT_EQ(ReadStartupReplies("\x1bP>|" + std::string(200, 'x') + "\x1b\\").version, "");
}

TEST(StartupReplies, TheQuestionsSetAndResetTheTestPenAndEndWithTheAttributes) {
  std::string questions = StartupQuestions();
  EXPECT_NE(questions.find("\x1b[>0q"), std::string::npos);
  size_t pen = questions.find("38;2;3;141;59m");
  // Asks for the current pen. It has to stand between setting the test colour and the reset, or
  // the terminal would report some other pen. As find gives the first match, a reset placed before
  // this request fails the test too.
  size_t readBack = questions.find("\x1bP$qm\x1b\\");
  size_t reset = questions.find("\x1b[0m");
  ASSERT_NE(pen, std::string::npos);
  EXPECT_LT(pen, readBack);
  EXPECT_LT(readBack, reset);
  // The attributes question goes last because its reply ends the wait: anything asked after it
  // could be answered when nobody is reading replies any more.
  EXPECT_TRUE(questions.ends_with("\x1b[c"));
}

}  // namespace
}  // namespace hosts
