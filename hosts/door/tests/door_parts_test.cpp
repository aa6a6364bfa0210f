// The door's parts: the drop file, the caller's input, the palette sequences and the ANSI-BBS
// frames as a BBS terminal draws them.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <random>
#include <string>

#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "hosts/door/caller_terminal.h"
#include "hosts/door/drop_file.h"
#include "hosts/door/wire_input.h"
#include "testing/temporary_folder.h"
#include "testing/bbs_client.h"
#include "hosts/stream/frame_encoder.h"
#include "hosts/stream/key_decoder.h"
#include "hosts/stream/palette_sequences.h"

namespace hosts {

using pc::DacBytes;
using pc::DefaultDac;
using pc::ShownScreen;
using testing::TemporaryFolder;

namespace {

std::string Lines(std::initializer_list<const char*> lines, const char* end = "\r\n") {
  std::string text;
  for (const char* line : lines) text += std::string(line) + end;
  return text;
}

TEST(DropFile, GoodFilesAreReadAndBadOnesSayWhichLineAndWhy) {
  const std::string good = Lines(
      {"2", "5", "38400", "Mystic BBS 1.12", "17", "John Smith", "Johnny", "20", "45", "1", "3"});
  struct Case {
    std::string text;
    std::string problem;  // empty for a good file
  } cases[] = {
      {good, ""},
      {Lines({"2", "5", "38400", "Mystic BBS 1.12", "17", "John Smith", "Johnny", "20", "45", "1",
              "3"},
             "\n"),
       ""},
      {good + "extra line of the board's\r\n", ""},
      {Lines({"0", "0", "0", "", "0", "Sysop", "", "255", " 9 ", "4", "1"}), ""},
      {Lines({"2", "5", "38400"}), "it has 3 lines, and a DOOR32.SYS file has 11"},
      {"", "it has 0 lines"},
      {Lines({"3", "5", "38400", "x", "17", "a", "b", "20", "45", "1", "3"}),
       "line 1 (comm type) is 3, and it must be 0 to 2"},
      {Lines({"2", "5", "38400", "x", "17", "a", "b", "20", "abc", "1", "3"}),
       "line 9 (time left in minutes) is \"abc\", which is not a number"},
      {Lines({"2", "5", "38400", "x", "17", "a", "b", "20", "45", "7", "3"}),
       "line 10 (emulation) is 7, and it must be 0 to 4"},
      {Lines({"2", "5", "38400", "x", "17", "a", "b", "20", "45", "1", "-2"}),
       "line 11 (node number) is \"-2\", which is not a number"},
      {Lines({"2", "5", "38400", "x", "17", "a", "b", "20", "45", "1", ""}),
       "line 11 (node number) is \"\", which is not a number"},
      {Lines({"2", "5", "99999999999999999999", "x", "17", "a", "b", "20", "45", "1", "3"}),
       "line 3 (baud rate) is 99999999999999999999, and it must be 0 to 9223372036854775807"},
      {Lines({"2", "5", "38400", "x", "17", "a", "b", "20",
              "4\x1b"
              "5",
              "1", "3"}),
       "line 9 (time left in minutes) is \"4?5\", which is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DropFile file;
    std::string problem;
    bool read = ReadDropFile(c.text, file, problem);
    EXPECT_EQ(read, c.problem.empty()) << problem;
    if (!c.problem.empty()) {
      EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
    }
  }
  DropFile file;
  std::string problem;
  ASSERT_TRUE(ReadDropFile(good, file, problem));
  EXPECT_EQ(file.commType, 2);
  EXPECT_EQ(file.software, "Mystic BBS 1.12");
  EXPECT_EQ(file.realName, "John Smith");
  EXPECT_EQ(file.alias, "Johnny");
  EXPECT_EQ(file.minutesLeft, 45);
  EXPECT_EQ(file.emulation, 1);
  EXPECT_EQ(file.node, 3);
}

// A time left that no number holds is "unlimited", as boards mean it, not a fault.
TEST(DropFile, ATimeTooLongForANumberIsUnlimited) {
  DropFile file;
  std::string problem;
  ASSERT_TRUE(ReadDropFile(Lines({"2", "5", "38400", "x", "17", "a", "b", "20",
                                  "99999999999999999999999", "1", "3"}),
                           file, problem))
      << problem;
  EXPECT_EQ(file.minutesLeft, LONG_MAX);
}

// DOOR.SYS's 52 lines as boards of the PCBoard and Wildcat kind write them, with the caller's
// node on line 4, name on 10, time left on 19, graphics on 20 and alias on 36.
std::vector<std::string> DoorSysLines() {
  return {"COM1:", "38400", "8", "3", "38400", "Y", "Y", "Y", "Y", "John Smith", "Springfield",
          "555-1234", "555-5678", "SECRET", "20", "12", "01/02/27", "2700", "45", "GR", "24", "N",
          "1,2,3", "1", "12/31/99", "17", "Z", "0", "0", "0", "9999", "01/01/70", "C:\\BBS\\",
          "C:\\BBS\\GEN\\", "Sysop", "Johnny", "00:00", "Y", "Y", "Y", "7", "0", "01/01/27",
          "12:00", "11:00", "9999", "0", "0", "0", "None", "0", "0"};
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Each kind of drop file, chosen by its name or, under another name, by its shape, gives the
// caller's name, alias, node, time left and emulation; a line of the wrong kind is named.
TEST(DropFile, DoorSysAndDorinfoAreReadByTheirNameOrShape) {
  std::vector<std::string> full = DoorSysLines();
  std::vector<std::string> shortForm(full.begin(), full.begin() + 20);
  std::vector<std::string> plain = full;
  plain[19] = "NG";
  std::vector<std::string> badGraphics = full;
  badGraphics[19] = "XX";
  const std::string dorinfo = Lines({"The Board", "Sysop", "Person", "COM1", "38400 BAUD,N,8,1",
                                     "0", "JOHN", "SMITH", "Springfield", "1", "20", "45", "-1"});
  struct Case {
    const char* name;
    std::string text;
    DropFileKind kind;
    std::string realName, alias;
    long node, minutes, emulation;
  } cases[] = {
      {"DOOR.SYS", Joined(full), DropFileKind::DoorSys, "John Smith", "Johnny", 3, 45, 1},
      {"door.sys", Joined(shortForm), DropFileKind::DoorSys, "John Smith", "John Smith", 3, 45, 1},
      {"node3.drop", Joined(full), DropFileKind::DoorSys, "John Smith", "Johnny", 3, 45, 1},
      {"DOOR.SYS", Joined(plain), DropFileKind::DoorSys, "John Smith", "Johnny", 3, 45, 0},
      {"DORINFO1.DEF", dorinfo, DropFileKind::DorinfoDef, "JOHN SMITH", "JOHN SMITH", 1, 45, 1},
      {"dorinfo7.def", dorinfo, DropFileKind::DorinfoDef, "JOHN SMITH", "JOHN SMITH", 7, 45, 1},
      {"DORINFOC.DEF", dorinfo, DropFileKind::DorinfoDef, "JOHN SMITH", "JOHN SMITH", 12, 45, 1},
      {"caller.def", dorinfo, DropFileKind::DorinfoDef, "JOHN SMITH", "JOHN SMITH", 1, 45, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DropFileKind kind = DropFileKindOf(c.name, c.text);
    EXPECT_EQ(kind, c.kind);
    DropFile file;
    std::string problem;
    ASSERT_TRUE(ReadDropFile(kind, c.name, c.text, file, problem)) << problem;
    EXPECT_EQ(file.realName, c.realName);
    EXPECT_EQ(file.alias, c.alias);
    EXPECT_EQ(file.node, c.node);
    EXPECT_EQ(file.minutesLeft, c.minutes);
    EXPECT_EQ(file.emulation, c.emulation);
  }
  struct Bad {
    const char* name;
    std::string text;
    std::string problem;
  } bad[] = {
      {"DOOR.SYS", Joined(badGraphics), "line 20 (graphics mode) is \"XX\", and it must be GR, NG"},
      {"DOOR.SYS", Lines({"COM1:", "38400", "8"}),
       "it has 3 lines, and a DOOR.SYS file has at least 20 (the last is the graphics mode)"},
      {"DORINFO1.DEF", Lines({"The Board", "Sysop"}),
       "it has 2 lines, and a DORINFOx.DEF file has at least 12"},
      // A file of no known shape is read as DOOR32.SYS, whose reader says what is wrong.
      {"drop.txt", Lines({"hello"}), "it has 1 line, and a DOOR32.SYS file has 11"},
  };
  for (const Bad& c : bad) {
    SCOPED_TRACE(c.name);
    DropFile file;
    std::string problem;
    EXPECT_FALSE(ReadDropFile(DropFileKindOf(c.name, c.text), c.name, c.text, file, problem));
    EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
  }
}

// Only a plain file is read: a FIFO at the drop file's path (a racer can swap one in) is refused
// at once, without waiting for a writer; a file is named in the problem with the kind it had.
TEST(DropFile, AFifoAtThePathIsRefusedAtOnce) {
  TemporaryFolder folder;
  ASSERT_EQ(mkfifo("DOOR32.SYS", 0600), 0);
  auto start = std::chrono::steady_clock::now();
  DropFile file;
  std::string problem;
  EXPECT_FALSE(LoadDropFile((folder.Path() / "DOOR32.SYS").string(), file, problem));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_NE(problem.find("DOOR32.SYS is not a drop file: it is not a plain file."),
            std::string::npos)
      << problem;
  std::ofstream("DOOR.SYS") << "COM1:\r\n";
  EXPECT_FALSE(LoadDropFile((folder.Path() / "DOOR.SYS").string(), file, problem));
  EXPECT_NE(problem.find("DOOR.SYS is not a good DOOR.SYS file: it has 1 line,"),
            std::string::npos)
      << problem;
}

// Every byte of a literal, NULs included.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

// Telnet's commands go, IAC IAC is 255, every form of Enter is one Enter, CP437 characters become
// their keys.
TEST(WireInput, TelnetAndEnterAndCp437BecomeKeys) {
  struct Case {
    std::vector<std::string> chunks;
    std::vector<uint16_t> keys;
  } cases[] = {
      {{Bytes("a\r\0b")}, {0x1E61, 0x1C0D, 0x3062}},
      {{"a\r", Bytes("\0"), "b"}, {0x1E61, 0x1C0D, 0x3062}},
      {{"a\r\nb\r\r"}, {0x1E61, 0x1C0D, 0x3062, 0x1C0D, 0x1C0D}},
      {{"a\nb"}, {0x1E61, 0x1C0D, 0x3062}},
      {{"\xff\xfb\x01"
        "a\xff\xfd"},
       {0x1E61}},
      {{Bytes("\xff\xfa\x18\x00xterm\xff\xf0"
              "b"),
        "\xff\xf1"
        "c"},
       {0x3062, 0x2E63}},
      {{"\xff\xfa\x18\xff",
        "\xff\x01\xff\xf0"
        "b"},
       {0x3062}},
      {{"\x82\xff\xff"}, {0x82, 0xFF}},
      {{"\x1b[A\x1b[D\x1b", "[C"}, {0x4800, 0x4B00, 0x4D00}},
      // A NUL of its own is telnet's no-op, sent to keep a line alive: no key.
      {{Bytes("a\0\0b"), Bytes("\0")}, {0x1E61, 0x3062}},
  };
  for (const Case& c : cases) {
    WireInput wire;
    KeyDecoder decoder;
    std::vector<KeyEvent> events;
    for (const std::string& chunk : c.chunks) {
      std::string keys;
      std::string replies;
      wire.Filter(chunk, keys, replies);
      // Without telnet nothing is ever answered: a pipe gets no IAC.
      EXPECT_EQ(replies, "");
      decoder.Feed(keys, 0, events);
    }
    std::vector<uint16_t> got;
    for (const KeyEvent& event : events) got.push_back(event.keyword);
    EXPECT_EQ(got, c.keys) << testing::PrintToString(c.chunks);
  }
}

// On telnet the door opens with WILL ECHO, WILL SGA, DO NAWS and DO TTYPE; it answers what it
// takes only where the client did not answer it, refuses what it does not take, asks the
// terminal type once it is offered, and reads the window size.
TEST(WireInput, TelnetNegotiation) {
  WireInput none;
  EXPECT_EQ(none.Opening(), "");
  struct Case {
    std::string from;     // what the client sends after the opening
    std::string replies;  // what the door answers
  } cases[] = {
      // The client's agreement to all four: only the terminal type is asked for.
      {"\xff\xfd\x01\xff\xfd\x03\xff\xfb\x1f\xff\xfb\x18", "\xff\xfa\x18\x01\xff\xf0"},
      // Options the door does not take, offered or asked for: refused.
      {"\xff\xfb\x22\xff\xfd\x05\xff\xfb\x27", "\xff\xfe\x22\xff\xfc\x05\xff\xfe\x27"},
      // Refusals of what the door asked for end there.
      {"\xff\xfe\x01\xff\xfc\x1f", ""},
      // Asked to echo no more once echoing, the door agrees; asked again, it echoes again.
      {"\xff\xfd\x01\xff\xfe\x01\xff\xfd\x01", "\xff\xfc\x01\xff\xfb\x01"},
      // Binary both ways, which the door did not ask for, is agreed to once.
      {Bytes("\xff\xfd\x00\xff\xfb\x00\xff\xfd\x00"), Bytes("\xff\xfb\x00\xff\xfd\x00")},
  };
  for (const Case& c : cases) {
    WireInput telnet(true);
    EXPECT_EQ(telnet.Opening(), "\xff\xfb\x01\xff\xfb\x03\xff\xfd\x1f\xff\xfd\x18");
    std::string keys;
    std::string replies;
    telnet.Filter(c.from, keys, replies);
    EXPECT_EQ(replies, c.replies) << testing::PrintToString(c.from);
    EXPECT_EQ(keys, "");
  }
  // A window of 70 x 20, a width of 255 with its IAC doubled, and keys around them.
  WireInput telnet(true);
  std::string keys;
  std::string replies;
  int columns = 0;
  int rows = 0;
  EXPECT_FALSE(telnet.NewWindowSize(columns, rows));
  telnet.Filter(Bytes("a\xff\xfa\x1f\x00\x46\x00\x14\xff\xf0"
                      "b"),
                keys, replies);
  EXPECT_EQ(keys, "ab");
  ASSERT_TRUE(telnet.NewWindowSize(columns, rows));
  EXPECT_EQ(columns, 70);
  EXPECT_EQ(rows, 20);
  EXPECT_FALSE(telnet.NewWindowSize(columns, rows));
  telnet.Filter(Bytes("\xff\xfa\x1f\x00\xff\xff\x00\x19\xff\xf0"), keys, replies);
  ASSERT_TRUE(telnet.NewWindowSize(columns, rows));
  EXPECT_EQ(columns, 255);
  EXPECT_EQ(rows, 25);
}

// A UTF-8 caller's characters go on as they came, so that a typed é is CP437's é; telnet's
// Interrupt Process and Break are the Ctrl-C they stand for, and Are You There is noted.
TEST(WireInput, Utf8CallersAndTelnetsBreaks) {
  struct Case {
    bool utf8;
    std::string bytes;
    std::vector<KeyEvent::Kind> kinds;
    std::vector<uint16_t> keys;  // the keys' characters
  } cases[] = {
      {true, "\xc3\xa9", {KeyEvent::Kind::Key}, {0x82}},
      {false, "\x82", {KeyEvent::Kind::Key}, {0x82}},
      {false, "a\xff\xf4", {KeyEvent::Kind::Key, KeyEvent::Kind::Break}, {'a'}},
      {false, "\xff\xf3", {KeyEvent::Kind::Break}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    WireInput wire(true);
    wire.SetUtf8(c.utf8);
    KeyDecoder decoder;
    std::string keys;
    std::string replies;
    wire.Filter(c.bytes, keys, replies);
    std::vector<KeyEvent> events;
    decoder.Feed(keys, 0, events);
    std::vector<KeyEvent::Kind> kinds;
    std::vector<uint16_t> characters;
    for (const KeyEvent& event : events) {
      kinds.push_back(event.kind);
      if (event.kind == KeyEvent::Kind::Key) characters.push_back(event.keyword & 0xFF);
    }
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(characters, c.keys);
  }
  WireInput wire(true);
  std::string keys;
  std::string replies;
  EXPECT_FALSE(wire.AskedAreYouThere());
  wire.Filter("\xff\xf6", keys, replies);
  EXPECT_TRUE(wire.AskedAreYouThere());
  EXPECT_FALSE(wire.AskedAreYouThere());
  EXPECT_EQ(keys, "");
}

// The terminal type a telnet client gives settles it; so does a refusal to give one. Without
// telnet there is none to wait for.
TEST(WireInput, TheTerminalTypeIsReadOrRefused) {
  EXPECT_TRUE(WireInput(false).TerminalTypeSettled());
  struct Case {
    std::string from;
    std::string type;
  } cases[] = {
      {Bytes("\xff\xfb\x18\xff\xfa\x18\x00xterm-256color\xff\xf0"), "xterm-256color"},
      {Bytes("\xff\xfa\x18\x00SyncTERM\xff\xf0"), "SyncTERM"},
      {"\xff\xfc\x18", ""},
      {Bytes("\xff\xfa\x18\x00\x1b[2J\xff\xf0"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.from));
    WireInput telnet(true);
    telnet.Opening();
    EXPECT_FALSE(telnet.TerminalTypeSettled());
    std::string keys;
    std::string replies;
    telnet.Filter(c.from, keys, replies);
    EXPECT_TRUE(telnet.TerminalTypeSettled());
    EXPECT_EQ(telnet.TypeOfTerminal(), c.type);
  }
}

// The terminal's type decides its bright colours (iCE colour only for SyncTERM's kind, or where
// the sysop says so; aixterm's for xterm's kind) and, for SyncTERM's kind, its character set.
TEST(CallerTerminal, TheTypeDecidesTheBrightColoursAndTheProbeTheCharacterSet) {
  struct Case {
    const char* type;
    BrightColours bright;
    std::optional<bool> utf8;
  } cases[] = {
      {"", BrightColours::Ice, std::nullopt},
      {"SyncTERM", BrightColours::Ice, false},
      {"syncterm-256color", BrightColours::Ice, false},
      {"xterm-256color", BrightColours::Aixterm, std::nullopt},
      {"tmux-256color", BrightColours::Aixterm, std::nullopt},
      {"linux", BrightColours::Aixterm, std::nullopt},
      {"ANSI", BrightColours::BoldAndBlink, std::nullopt},
      {"vt100", BrightColours::BoldAndBlink, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    TerminalFamily family = FamilyOfTerminal(c.type);
    EXPECT_EQ(BrightColoursFor(family, false), c.bright);
    EXPECT_EQ(BrightColoursFor(family, true), BrightColours::Ice);
    EXPECT_EQ(Utf8ByFamily(family), c.utf8);
  }
  struct Answer {
    std::string input;
    bool taken;
    bool utf8;
    std::string left;
  } answers[] = {
      {"\x1b[2;2R", true, true, ""},
      {"a\x1b[2;3Rb", true, false, "ab"},
      {"\x1b[2;4R", true, false, ""},
      // Shift-F3 is no answer; nor is half of one.
      {"\x1b[1;2R", false, false, "\x1b[1;2R"},
      {"\x1b[2;", false, false, "\x1b[2;"},
  };
  for (const Answer& c : answers) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    std::string input = c.input;
    bool utf8 = false;
    EXPECT_EQ(TakeProbeAnswer(input, utf8), c.taken);
    if (c.taken) {
      EXPECT_EQ(utf8, c.utf8);
    }
    EXPECT_EQ(input, c.left);
  }
  // The probe's glyph is two bytes of UTF-8 with no C1 control among them, which a terminal of
  // eight bits would act on instead of drawing.
  std::string_view probe = Utf8Probe;
  EXPECT_NE(probe.find("\xc3\xa9\x1b[6n"), std::string_view::npos);
  for (char c : probe) EXPECT_FALSE(static_cast<uint8_t>(c) >= 0x80 && static_cast<uint8_t>(c) < 0xA0);
  std::optional<bool> utf8;
  std::string problem;
  EXPECT_TRUE(ReadCharsetOption("UTF8", utf8, problem));
  EXPECT_EQ(utf8, true);
  EXPECT_TRUE(ReadCharsetOption("cp437", utf8, problem));
  EXPECT_EQ(utf8, false);
  EXPECT_FALSE(ReadCharsetOption("latin1", utf8, problem));
}

TEST(PaletteSequences, TheTerminalNamedDecidesTheSequence) {
  struct Case {
    const char* term;
    PaletteControl control;
  } cases[] = {
      {"linux", PaletteControl::LinuxConsole},
      {"xterm", PaletteControl::Osc4},
      {"xterm-16color", PaletteControl::Osc4},
      {"rxvt-unicode", PaletteControl::Osc4},
      {"syncterm", PaletteControl::Osc4},
      {"screen", PaletteControl::None},
      {"screen.xterm-256color", PaletteControl::None},
      {"tmux-256color", PaletteControl::None},
      {"vt100", PaletteControl::None},
      {"dumb", PaletteControl::None},
      {"", PaletteControl::None},
  };
  for (const Case& c : cases) EXPECT_EQ(PaletteControlFor(c.term), c.control) << c.term;
}

// A frame whose cells show every palette index, as foreground and as background.
TerminalFrame EveryIndexShown() {
  TerminalFrame frame;
  for (int i = 0; i < 16; ++i)
    frame.cells[i] = {'x', static_cast<Rgb>(i), static_cast<Rgb>(15 - i)};
  return frame;
}

// Only what changed goes, in each terminal's own words, and the reset ends it.
TEST(PaletteSequences, EntriesGoAsTheyChangeAndTheResetEndsThem) {
  ShownScreen screen;
  uint8_t dac[DacBytes];
  DefaultDac(dac);
  std::copy(dac, dac + DacBytes, screen.dac.begin());
  TerminalFrame frame = EveryIndexShown();
  for (auto [control, first, blueChange, reset] :
       {std::tuple{PaletteControl::Osc4, "\x1b]4;0;rgb:00/00/00\x1b\\",
                   "\x1b]4;4;rgb:00/00/82\x1b\\", "\x1b]104\x1b\\"},
        std::tuple{PaletteControl::LinuxConsole, "\x1b]P0000000", "\x1b]P4000082", "\x1b]R"}}) {
    PaletteSender sender(control);
    std::string out;
    sender.Update(screen, frame, out);
    EXPECT_EQ(out.rfind(first, 0), 0u) << out;
    out.clear();
    sender.Update(screen, frame, out);
    EXPECT_EQ(out, "");
    ShownScreen faded = screen;
    faded.dac[1 * 3 + 2] = 32;  // text colour 1, blue, at palette index 4
    sender.Update(faded, frame, out);
    EXPECT_EQ(out, blueChange);
    out.clear();
    sender.Reset(out);
    EXPECT_EQ(out, reset);
    out.clear();
    sender.Reset(out);
    EXPECT_EQ(out, "");
  }
  std::string none;
  PaletteSender silent;
  silent.Update(screen, frame, none);
  silent.Reset(none);
  EXPECT_EQ(none, "");
}

// A fade over a blank screen sends no entry at all after black's: the entries it changes show in
// no cell. One that a cell comes to show is sent then, in its colour of that moment, and an entry
// a cell stops showing is not followed further.
TEST(PaletteSequences, OnlyEntriesACellShowsAreSent) {
  ShownScreen screen;
  uint8_t dac[DacBytes];
  DefaultDac(dac);
  TerminalFrame blank;
  for (TerminalCell& cell : blank.cells) cell = {' ', 7, 0};
  PaletteSender sender(PaletteControl::Osc4);
  std::string out;
  for (int step = 63; step >= 0; --step) {
    for (int i = 0; i < DacBytes; ++i) screen.dac[i] = static_cast<uint8_t>(dac[i] * step / 63);
    sender.Update(screen, blank, out);
  }
  EXPECT_EQ(out, "\x1b]4;0;rgb:00/00/00\x1b\\");
  out.clear();
  // A yellow letter (text colour 14, palette index 11) in the dark, then lit.
  TerminalFrame letter = blank;
  letter.cells[0] = {'A', 11, 0};
  sender.Update(screen, letter, out);
  EXPECT_EQ(out, "\x1b]4;11;rgb:00/00/00\x1b\\");
  out.clear();
  std::copy(dac, dac + DacBytes, screen.dac.begin());
  sender.Update(screen, blank, out);
  EXPECT_EQ(out, "");
  sender.Update(screen, letter, out);
  EXPECT_EQ(out, "\x1b]4;11;rgb:ff/ff/55\x1b\\");
}

// Every parameter of every SGR sequence in the bytes.
std::vector<std::string> SgrParameters(std::string_view bytes) {
  std::vector<std::string> parameters;
  for (size_t at = bytes.find("\x1b["); at != std::string_view::npos;
       at = bytes.find("\x1b[", at + 1)) {
    size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    if (end == std::string_view::npos || bytes[end] != 'm') continue;
    std::string_view list = bytes.substr(at + 2, end - at - 2);
    for (size_t from = 0; from <= list.size();) {
      size_t semicolon = std::min(list.find(';', from), list.size());
      parameters.emplace_back(list.substr(from, semicolon - from));
      from = semicolon + 1;
    }
  }
  return parameters;
}

// Every glyph on every pair of the 16 colours, bright backgrounds included, then changes and a
// scroll: a BBS terminal draws exactly the frames, from CP437 bytes or UTF-8, with iCE colour or
// aixterm's bright colours.
TEST(BbsFrames, ABbsTerminalDrawsEveryColourPairAndGlyph) {
  for (bool utf8 : {false, true}) {
    for (BrightColours bright : {BrightColours::Ice, BrightColours::Aixterm}) {
      SCOPED_TRACE(testing::Message() << "UTF-8 " << utf8 << " aixterm "
                                      << (bright == BrightColours::Aixterm));
      testing::BbsScreen caller;
      caller.utf8 = utf8;
      caller.Feed(bright == BrightColours::Ice ? "\x1b[?33h\x1b[?7l" : "\x1b[?7l");
      FrameEncoder encoder(FrameForm{ColourDepth::Ansi16, true, true, utf8, bright});
      TerminalFrame frame;
      frame.colourNumbers = true;
      std::mt19937 random(7);
      for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < TerminalColumns * TerminalRows; ++i) {
          auto pair = static_cast<uint32_t>((i + round * 37) % 256);
          frame.cells[i] = {static_cast<uint8_t>(random() % 256), pair % 16, pair / 16};
        }
        // The screen moved up three rows, as text scrolls.
        if (round == 3) {
          std::copy(frame.cells.begin() + 3 * TerminalColumns, frame.cells.end(),
                    frame.cells.begin());
        }
        std::string bytes;
        encoder.Encode(frame, bytes);
        EXPECT_EQ(bytes.find("\x1b[?2026"), std::string::npos);
        EXPECT_EQ(bytes.find(" q"), std::string::npos);
        // Aixterm's colours need no bold and no blink.
        if (bright == BrightColours::Aixterm) {
          for (const std::string& parameter : SgrParameters(bytes))
            ASSERT_TRUE(parameter != "1" && parameter != "5") << parameter;
        }
        caller.Feed(bytes);
        ASSERT_TRUE(caller.unknownSequences.empty()) << caller.unknownSequences[0];
        for (int i = 0; i < TerminalColumns * TerminalRows; ++i) {
          const TerminalCell& cell = frame.cells[i];
          testing::BbsScreen::Cell got = caller.At(i % TerminalColumns, i / TerminalColumns);
          SCOPED_TRACE(testing::Message() << "round " << round << " cell " << i);
          bool blank = cell.character == 0 || cell.character == ' ' || cell.character == 255;
          uint8_t glyph = utf8 ? (cell.character == 0 ? ' ' : cell.character)
                               : testing::GlyphShownFor(cell.character);
          ASSERT_EQ(glyph, got.glyph);
          if (!blank) {
            ASSERT_EQ(PaletteIndexOf(got.foreground), static_cast<int>(cell.foreground));
          }
          if (glyph != 0xDB) {
            ASSERT_EQ(PaletteIndexOf(got.background), static_cast<int>(cell.background));
          }
        }
      }
    }
  }
}

// A caller's terminal that drops the glyphs below 32 and 127 instead of drawing them loses those
// cells and nothing else: every other cell of the row keeps its column, in frames sent whole and
// in frames that change a few cells.
TEST(BbsFrames, ControlRangeGlyphsDroppedByTheCallerShiftNothing) {
  testing::BbsScreen caller;
  caller.dropControls = true;
  caller.Feed("\x1b[?33h\x1b[?7l");
  FrameEncoder encoder(FrameForm{ColourDepth::Ansi16, true, true});
  TerminalFrame frame;
  frame.colourNumbers = true;
  std::string row;
  for (int code : {1, 2, 3, 4, 6, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 29, 30, 31, 127})
    row +=
        std::string{static_cast<char>(code), 'x', static_cast<char>(code), static_cast<char>(code)};
  for (int round = 0; round < 2; ++round) {
    for (int column = 0; column < TerminalColumns; ++column) {
      frame.cells[3 * TerminalColumns + column] = {static_cast<uint8_t>(row[column]), 14, 1};
      // A change in every other cell of the second frame: the letters come as short runs.
      if (round == 1 && column % 2 == 1) frame.cells[3 * TerminalColumns + column].foreground = 13;
    }
    std::string bytes;
    encoder.Encode(frame, bytes);
    caller.Feed(bytes);
    for (int column = 0; column < TerminalColumns; ++column) {
      if (row[column] != 'x') continue;
      SCOPED_TRACE(testing::Message() << "round " << round << " column " << column);
      testing::BbsScreen::Cell got = caller.At(column, 3);
      EXPECT_EQ(got.glyph, 'x');
      EXPECT_EQ(PaletteIndexOf(got.foreground), column % 2 == 1 && round == 1 ? 13 : 14);
    }
  }
}

// No code of a cell reaches the caller as a control the terminal acts on: whatever the caller
// typed and the screen echoes, ENQ, VT, SO, SI, ESC and the rest go as glyphs, and only the
// encoder's own escape sequences, line feeds and carriage returns are controls.
TEST(BbsFrames, NoCellCodeReachesTheCallerAsAControlItActsOn) {
  FrameEncoder encoder(FrameForm{ColourDepth::Ansi16, true, true});
  TerminalFrame frame;
  frame.colourNumbers = true;
  for (int i = 0; i < 256; ++i) frame.cells[i] = {static_cast<uint8_t>(i), 7, 0};
  std::string bytes;
  encoder.Encode(frame, bytes);
  for (size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<uint8_t>(bytes[i]);
    if (b == 0x1B) {
      i = bytes.find_first_of("@ABCDEFGHJKLMPSTXZ`fhlmnqr", i + 2);
      continue;
    }
    for (int control : {0, 5, 7, 8, 9, 11, 12, 14, 15, 0xFF})
      EXPECT_NE(b, control) << "byte " << int{b} << " at " << i;
  }
}

}  // namespace
}  // namespace hosts
