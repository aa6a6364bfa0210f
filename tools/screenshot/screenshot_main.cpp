// kuv_screenshot: the VGA picture of a screen as a PNG file, drawn as the window host draws it.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/packer/art_source.h"
#include "tools/screenshot/icon_file.h"
#include "pc/key_table.h"
#include "tools/screenshot/png_file.h"
#include "tools/screenshot/screen_sources.h"
#include "pc/us_keyboard.h"
#include "tools/screenshot/ansi_source.h"
#include "applygen/flow.h"
#include "newsview/newsview.h"

namespace tools::screenshot {

namespace {

// Shown for a wrong number of arguments or an unknown mode; a bad value gets a message of its own.
constexpr const char* Usage =
    "usage: kuv_screenshot art <source.ans> <out.png> [--set NAME=value]...\n"
    "       kuv_screenshot ansi <art-file> <out.png>\n"
    "       kuv_screenshot run <applygen|newsview> <milliseconds> <out.png> [--key KEY[@ms]]...\n"
    "       kuv_screenshot icon <applygen|newsview> <milliseconds> <column,row,columns,rows>\n"
    "                      <size> <out.ico>   (with 16 and 32 dots too, where smaller)\n"
    "KEY is Enter, Esc, Tab, Backspace, Space, Up, Down, Left, Right, Home, End, PgUp, PgDn,\n"
    "F1-F10, a key word as 0xHHHH, or one character; without @ms it is typed ahead.\n";

struct NamedKey {
  std::string_view name;
  pc::Key key;
};
constexpr NamedKey NamedKeys[] = {{"Enter", pc::Key::Enter},   {"Esc", pc::Key::Esc},
                                  {"Tab", pc::Key::Tab},       {"Backspace", pc::Key::Backspace},
                                  {"Space", pc::Key::Space},   {"Up", pc::Key::Up},
                                  {"Down", pc::Key::Down},     {"Left", pc::Key::Left},
                                  {"Right", pc::Key::Right},   {"Home", pc::Key::Home},
                                  {"End", pc::Key::End},       {"PgUp", pc::Key::PageUp},
                                  {"PgDn", pc::Key::PageDown}, {"F1", pc::Key::F1},
                                  {"F2", pc::Key::F2},         {"F3", pc::Key::F3},
                                  {"F4", pc::Key::F4},         {"F5", pc::Key::F5},
                                  {"F6", pc::Key::F6},         {"F7", pc::Key::F7},
                                  {"F8", pc::Key::F8},         {"F9", pc::Key::F9},
                                  {"F10", pc::Key::F10}};

// Ends the process, so functions that return a value may finish with a call to it and callers need
// no error path.
[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "kuv_screenshot: %s\n", message.c_str());
  std::exit(1);
}

// Tries the names first, then the six-character hex form, then a single character. Names are
// case-sensitive, and whatever none of the three accepts ends the program.
uint16_t ParseKeyWord(const std::string& key) {
  for (const NamedKey& named : NamedKeys) {
    if (named.name == key) return pc::KeyWord(named.key);
  }
  if (key.size() == 6 && key.starts_with("0x")) {
    try {
      return static_cast<uint16_t>(std::stoul(key.substr(2), nullptr, 16));
    } catch (const std::exception&) {
    }
  }
  if (key.size() == 1) {
    // The cast keeps characters above 127 from turning negative. A key word of 0 counts as no key
    // and falls through to the failure.
    if (uint16_t word = pc::KeyWordOfText(static_cast<unsigned char>(key[0]))) return word;
  }
  Fail("unknown key \"" + key + "\"");
}

// A whole number of at least 0; what it counts is for the message.
long ParseCount(const std::string& text, std::string_view what) {
  size_t used = 0;
  // Stays -1 when stol throws, so empty text, words and numbers too large fail the same check as
  // negative ones. Comparing used with the length refuses trailing characters: 12x uses 2 of 3.
  long count = -1;
  try {
    count = std::stol(text, &used);
  } catch (const std::exception&) {
  }
  if (count < 0 || used != text.size()) {
    Fail("not a number of " + std::string(what) + ": \"" + text + "\"");
  }
  return count;
}

long ParseMilliseconds(const std::string& text) { return ParseCount(text, "milliseconds"); }

TimedKey ParseTimedKey(const std::string& text) {
  size_t at = text.rfind('@');
  // The last @ divides key from time, and one at the very start belongs to the key. So a lone @ is
  // that character typed ahead, and @@500 is the same key at 500 ms.
  if (at == std::string::npos || at == 0) return {0, ParseKeyWord(text)};
  return {pc::Milliseconds(ParseMilliseconds(text.substr(at + 1))),
          ParseKeyWord(text.substr(0, at))};
}

std::string ReadWholeFile(const std::string& path) {
  // Binary mode keeps the line ends and control characters as the art has them.
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path + ": cannot read it");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using Program = void (*)();
Program ProgramNamed(const std::string& name) {
  if (name == "applygen") return applygen::ApplygenProgram;
  if (name == "newsview") return newsview::NewsviewProgram;
  Fail("no program \"" + name + "\" in this build");
}

// The options after the fixed arguments: pairs of --set or --key and a value.
std::vector<std::string> OptionValues(int argc, char** argv, int first, std::string_view option) {
  std::vector<std::string> values;
  for (int i = first; i < argc; i += 2) {
    // Values are taken as they stand, whatever they begin with. An option in last place has no
    // value and is refused like an unknown one.
    if (argv[i] != option || i + 1 >= argc) Fail(std::string("unexpected \"") + argv[i] + "\"");
    values.emplace_back(argv[i + 1]);
  }
  return values;
}

pc::ShownScreen ScreenOfArt(int argc, char** argv) {
  packer::Settings settings;
  for (const std::string& pair : OptionValues(argc, argv, 4, "--set")) {
    // Only the first equals sign divides, so a value may contain more of them; a NAME given twice
    // keeps its last value.
    size_t equals = pair.find('=');
    if (equals == std::string::npos) Fail("--set needs NAME=value, not \"" + pair + "\"");
    settings[pair.substr(0, equals)] = pair.substr(equals + 1);
  }
  try {
    std::string source = ReadWholeFile(argv[2]);
    // Without any --set the fields stay in the art as written; substituting with no settings would
    // refuse a source that has one.
    if (!settings.empty()) source = packer::SubstituteSettings(source, settings);
    return ScreenOfArtSource(source);
  } catch (const packer::PackError& error) {
    Fail(std::string(argv[2]) + ": " + error.what());
  }
}

}  // namespace

// The icon of the cells of the program's screen at the moment, for the pages.
int WriteIconOfRun(char** argv) {
  // Runs before the box is checked, because the screen's width in columns is known only from the
  // capture.
  pc::ShownScreen screen =
      ScreenOfRun(ProgramNamed(argv[2]), pc::Milliseconds(ParseMilliseconds(argv[3])), {});
  CellBox box{};
  char end = 0;
  // The extra %c catches text after the fourth number: it makes the result 5 and the box is
  // refused. The bounds are 1-based: on an 80-column screen, 10 columns from column 71 just fit
  // (71 - 1 + 10 = 80), and from 72 they do not.
  if (std::sscanf(argv[4], "%d,%d,%d,%d%c", &box.column, &box.row, &box.columns, &box.rows,
                  &end) != 4 ||
      box.column < 1 || box.row < 1 || box.columns < 1 || box.rows < 1 ||
      box.column - 1 + box.columns > screen.columns || box.row - 1 + box.rows > pc::ScreenRows) {
    Fail(std::string("not cells of the screen: \"") + argv[4] + "\"");
  }
  long size = ParseCount(argv[5], "dots");
  // 256 is the largest side an ICO entry's single byte can stand for, written there as 0.
  if (size < 1 || size > 256) Fail(std::string("an icon is 1 to 256 dots, not ") + argv[5]);
  hosts::Picture picture;
  hosts::RenderScreen(screen, picture);
  // The small sizes a browser's tab and list show, each drawn for its size, and the size asked.
  std::vector<IconImage> images;
  // Sides come out in rising order without repeats: 48 gives 16, 32 and 48; 32 gives 16 and 32; 10
  // gives only itself. Comparing with the last side added is enough, since only the requested size
  // can repeat one.
  for (int side : {16, 32, static_cast<int>(size)}) {
    if (side > size || (!images.empty() && side == images.back().size)) continue;
    images.push_back({side, IconOfCells(picture, box, side)});
  }
  std::string error;
  if (!WriteIcon(argv[6], images, error)) Fail(error);
  return 0;
}

int Main(int argc, char** argv) {
  // Four is the least any mode needs, so argv[1] to argv[3] can be read from here on; modes that
  // take more check for it themselves.
  if (argc < 4) Fail(Usage);
  std::string mode = argv[1];
  if (mode == "icon") {
    if (argc != 7) Fail(Usage);
    return WriteIconOfRun(argv);
  }
  pc::ShownScreen screen;
  std::string out;
  if (mode == "art") {
    screen = ScreenOfArt(argc, argv);
    out = argv[3];
  } else if (mode == "ansi" && argc == 4) {
    // Filesystem errors derive from std::runtime_error, so a failed copy or change of folder is
    // reported here as well.
    try {
      screen = ScreenOfAnsiFile(argv[2]);
    } catch (const std::runtime_error& error) {
      Fail(error.what());
    }
    out = argv[3];
  } else if (mode == "run" && argc >= 5) {
    // Options start at 5, after the mode, program, time and output path. An @ time counts in
    // virtual milliseconds from the start of the run, like the time of the capture.
    std::vector<TimedKey> keys;
    for (const std::string& key : OptionValues(argc, argv, 5, "--key")) {
      keys.push_back(ParseTimedKey(key));
    }
    screen = ScreenOfRun(ProgramNamed(argv[2]), pc::Milliseconds(ParseMilliseconds(argv[3])), keys);
    out = argv[4];
  } else {
    Fail(Usage);
  }
  // The art, ansi and run modes meet here: each has left a captured screen and an output path, and
  // drawing and writing are the same for all three.
  hosts::Picture picture;
  hosts::RenderScreen(screen, picture);
  std::string error;
  if (!WritePng(out, picture, error)) Fail(error);
  return 0;
}

}  // namespace tools::screenshot

int main(int argc, char** argv) { return tools::screenshot::Main(argc, argv); }
