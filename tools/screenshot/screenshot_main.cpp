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

#include "art_source.h"
#include "png_file.h"
#include "screen_sources.h"
#include "us_keyboard.h"
#ifdef KUV_HAVE_ANSI
#include "ansi_source.h"
#endif
#ifdef KUV_HAVE_APPLYGEN
#include "flow.h"
#endif
#ifdef KUV_HAVE_NEWSVIEW
#include "newsview.h"
#endif

namespace {

constexpr const char* Usage =
    "usage: kuv_screenshot art <source.ans> <out.png> [--set NAME=value]...\n"
    "       kuv_screenshot ansi <art-file> <out.png>\n"
    "       kuv_screenshot run <applygen|newsview> <milliseconds> <out.png> [--key KEY[@ms]]...\n"
    "KEY is Enter, Esc, Tab, Backspace, Space, Up, Down, Left, Right, Home, End, PgUp, PgDn,\n"
    "F1-F10, a key word as 0xHHHH, or one character; without @ms it is typed ahead.\n";

struct NamedKey {
  std::string_view name;
  uint16_t keyword;
};
constexpr NamedKey NamedKeys[] = {
    {"Enter", 0x1C0D}, {"Esc", 0x011B},  {"Tab", 0x0F09},  {"Backspace", 0x0E08}, {"Space", 0x3920},
    {"Up", 0x4800},    {"Down", 0x5000}, {"Left", 0x4B00}, {"Right", 0x4D00},     {"Home", 0x4700},
    {"End", 0x4F00},   {"PgUp", 0x4900}, {"PgDn", 0x5100}, {"F1", 0x3B00},        {"F2", 0x3C00},
    {"F3", 0x3D00},    {"F4", 0x3E00},   {"F5", 0x3F00},   {"F6", 0x4000},        {"F7", 0x4100},
    {"F8", 0x4200},    {"F9", 0x4300},   {"F10", 0x4400},
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "kuv_screenshot: %s\n", message.c_str());
  std::exit(1);
}

uint16_t ParseKeyWord(const std::string& key) {
  for (const NamedKey& named : NamedKeys) {
    if (named.name == key) return named.keyword;
  }
  if (key.size() == 6 && key.starts_with("0x")) {
    try {
      return static_cast<uint16_t>(std::stoul(key.substr(2), nullptr, 16));
    } catch (const std::exception&) {
    }
  }
  if (key.size() == 1) {
    if (uint16_t word = pc::KeyWordOfText(static_cast<unsigned char>(key[0]))) return word;
  }
  Fail("unknown key \"" + key + "\"");
}

long ParseMilliseconds(const std::string& text) {
  size_t used = 0;
  long ms = -1;
  try {
    ms = std::stol(text, &used);
  } catch (const std::exception&) {
  }
  if (ms < 0 || used != text.size()) Fail("not a number of milliseconds: \"" + text + "\"");
  return ms;
}

screenshot::TimedKey ParseTimedKey(const std::string& text) {
  size_t at = text.rfind('@');
  if (at == std::string::npos || at == 0) return {0, ParseKeyWord(text)};
  return {pc::Milliseconds(ParseMilliseconds(text.substr(at + 1))),
          ParseKeyWord(text.substr(0, at))};
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path + ": cannot read it");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using Program = void (*)();
Program ProgramNamed(const std::string& name) {
#ifdef KUV_HAVE_APPLYGEN
  if (name == "applygen") return ApplygenProgram;
#endif
#ifdef KUV_HAVE_NEWSVIEW
  if (name == "newsview") return NewsviewProgram;
#endif
  Fail("no program \"" + name + "\" in this build");
}

// The options after the fixed arguments: pairs of --set or --key and a value.
std::vector<std::string> OptionValues(int argc, char** argv, int first, std::string_view option) {
  std::vector<std::string> values;
  for (int i = first; i < argc; i += 2) {
    if (argv[i] != option || i + 1 >= argc) Fail(std::string("unexpected \"") + argv[i] + "\"");
    values.emplace_back(argv[i + 1]);
  }
  return values;
}

pc::ShownScreen ScreenOfArt(int argc, char** argv) {
  packer::Settings settings;
  for (const std::string& pair : OptionValues(argc, argv, 4, "--set")) {
    size_t equals = pair.find('=');
    if (equals == std::string::npos) Fail("--set needs NAME=value, not \"" + pair + "\"");
    settings[pair.substr(0, equals)] = pair.substr(equals + 1);
  }
  try {
    std::string source = ReadWholeFile(argv[2]);
    if (!settings.empty()) source = packer::SubstituteSettings(source, settings);
    return screenshot::ScreenOfArtSource(source);
  } catch (const packer::PackError& error) {
    Fail(std::string(argv[2]) + ": " + error.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) Fail(Usage);
  std::string mode = argv[1];
  pc::ShownScreen screen;
  std::string out;
  if (mode == "art") {
    screen = ScreenOfArt(argc, argv);
    out = argv[3];
  } else if (mode == "ansi" && argc == 4) {
#ifdef KUV_HAVE_ANSI
    try {
      screen = screenshot::ScreenOfAnsiFile(argv[2]);
    } catch (const std::runtime_error& error) {
      Fail(error.what());
    }
    out = argv[3];
#else
    Fail("no ANSI renderer in this build");
#endif
  } else if (mode == "run" && argc >= 5) {
    std::vector<screenshot::TimedKey> keys;
    for (const std::string& key : OptionValues(argc, argv, 5, "--key")) {
      keys.push_back(ParseTimedKey(key));
    }
    screen = screenshot::ScreenOfRun(ProgramNamed(argv[2]),
                                     pc::Milliseconds(ParseMilliseconds(argv[3])), keys);
    out = argv[4];
  } else {
    Fail(Usage);
  }
  pc::Picture picture;
  pc::RenderScreen(screen, picture);
  std::string error;
  if (!screenshot::WritePng(out, picture, error)) Fail(error);
  return 0;
}
