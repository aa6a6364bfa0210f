// The window host on a private X server: what it shows, the keys it gives, how it ends.
#include "hosts/window/window_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "tools/screenshot/png_file.h"
#include "tools/screenshot/screen_sources.h"
#include "testing/temporary_folder.h"
#include "pc/us_keyboard.h"
#include "hosts/window/window_box.h"
#include "hosts/window/tests/xvfb.h"

namespace hosts {

using pc::Bell;
using pc::CellAt;
using pc::CurrentHost;
using pc::Exit;
using pc::ExitProcedure;
using pc::ExitStep;
using pc::FrameStart;
using pc::KeysWaiting;
using pc::KeyWaiting;
using pc::KeyWordOfText;
using pc::Machine;
using pc::Milliseconds;
using pc::Nanoseconds;
using pc::Now;
using pc::ProgramResult;
using pc::ReadKey;
using pc::SetCursorPosition;
using pc::SetCursorShape;
using pc::UnderlineCursor;
using pc::VideoMemory;
using pc::WaitUntil;

namespace {

window_test::Xvfb* Server = nullptr;

class WindowHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Server = new window_test::Xvfb; }
  static void TearDownTestSuite() {
    delete Server;
    Server = nullptr;
  }
  void SetUp() override {
    if (!Server->Running()) GTEST_SKIP() << Server->Why();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) GTEST_SKIP() << SDL_GetError();
  }
  void TearDown() override { SDL_Quit(); }

  Machine machine;
};

std::function<void()> Steps;
WindowHost& Window() { return static_cast<WindowHost&>(CurrentHost()); }

void Put(int column, int row, uint8_t character, uint8_t attribute) {
  uint8_t* cell = CellAt(column, row);
  cell[0] = character;
  cell[1] = attribute;
}

// Line drawing that joins in the ninth dot, text, a blinking word, the cursor, and rows of solid
// blocks in all sixteen colours whose middles no smoothing can change.
void PaintTestScreen() {
  const char* box[] = {"\xC9\xCD\xCD\xCD\xCB\xCD\xCD\xCD\xBB", "\xBA KuV\xBA 9 \xBA",
                       "\xC8\xCD\xCD\xCD\xCA\xCD\xCD\xCD\xBC"};
  for (int row = 0; row < 3; ++row) {
    for (int i = 0; box[row][i] != 0; ++i)
      Put(2 + i, 1 + row, static_cast<uint8_t>(box[row][i]), 0x1F);
  }
  const char* word = "blink";
  for (int i = 0; word[i] != 0; ++i) Put(20 + i, 2, static_cast<uint8_t>(word[i]), 0xCE);
  for (int row = 10; row < 14; ++row) {
    for (int column = 0; column < 80; ++column)
      Put(column, row, 0xDB, static_cast<uint8_t>(column / 5));
  }
  SetCursorShape(UnderlineCursor);
  SetCursorPosition(3, 20);
}

TEST_F(WindowHostTest, ShowsTheScreenshotToolsPictureOfTheHeadlessScreen) {
  std::vector<uint32_t> enlarged, window;
  int enlargedWidth = 0, enlargedHeight = 0, windowWidth = 0, windowHeight = 0;
  int64_t frame = -1;
  WindowHost host;
  Steps = [&] {
    PaintTestScreen();
    WaitUntil(Now() + Milliseconds(1));
    frame = Window().ShownFrame();
    enlarged = Window().ReadEnlargedPicture(enlargedWidth, enlargedHeight);
    window = Window().ReadWindow(windowWidth, windowHeight);
  };
  ASSERT_EQ(machine.Run(host, Steps).exitCode, 0);

  // The same screen made on the headless host and written by the screenshot tool, at the frame
  // the window showed, so that blink and cursor are in the same phase.
  Picture expected;
  RenderScreen(tools::screenshot::ScreenOfRun(PaintTestScreen, FrameStart(frame), {}), expected);
  testing::TemporaryFolder folder;
  std::string png = (folder.Path() / "window_expected.png").string();
  std::string error;
  ASSERT_TRUE(tools::screenshot::WritePng(png, expected, error)) << error;
  ASSERT_TRUE(tools::screenshot::ReadPng(png, expected, error)) << error;

  IntegerScale scale = WholeScale(ScreenBox(windowWidth, windowHeight));
  ASSERT_EQ(enlargedWidth, PictureWidth * scale.x);
  ASSERT_EQ(enlargedHeight, PictureHeight * scale.y);
  int differences = 0;
  for (int y = 0; y < enlargedHeight; ++y) {
    for (int x = 0; x < enlargedWidth; ++x) {
      uint32_t shown = enlarged[y * enlargedWidth + x] & 0xFFFFFF;
      if (shown != expected.At(x / scale.x, y / scale.y) && differences++ < 5) {
        ADD_FAILURE() << "dot (" << x / scale.x << ", " << y / scale.y << ") shows " << std::hex
                      << shown << " instead of " << expected.At(x / scale.x, y / scale.y);
      }
    }
  }
  EXPECT_EQ(differences, 0);

  // The window shows it as a 4:3 screen; the middle of every solid cell keeps its exact colour.
  Box box = ScreenBox(windowWidth, windowHeight);
  EXPECT_EQ(box.width * 3, box.height * 4);
  for (int row = 10; row < 14; ++row) {
    for (int column = 2; column < 80; column += 5) {
      int x = box.x + (column * 9 + 4) * box.width / PictureWidth;
      int y = box.y + (row * 16 + 8) * box.height / PictureHeight;
      EXPECT_EQ(window[y * windowWidth + x] & 0xFFFFFF, expected.At(column * 9 + 4, row * 16 + 8))
          << "cell " << column << ", " << row;
    }
  }
}

void PushPress(SDL_Keycode key, uint16_t modifiers, const char* text = nullptr,
               bool repeat = false) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.key.keysym.mod = modifiers;
  SDL_PushEvent(&event);
  if (text != nullptr) {
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::strncpy(typed.text.text, text, sizeof typed.text.text - 1);
    SDL_PushEvent(&typed);
  }
}

TEST_F(WindowHostTest, KeysReachTheProgramAsBiosKeyWords) {
  struct Press {
    SDL_Keycode key;
    uint16_t modifiers;
    const char* text;
  };
  // Presses as SDL reports them: a key that types gives its text after its press.
  const Press presses[] = {
      {SDLK_a, 0, "a"},
      {SDLK_a, KMOD_LSHIFT, "A"},
      {SDLK_a, KMOD_LCTRL, nullptr},
      {SDLK_a, KMOD_LALT, "a"},
      {SDLK_RETURN, 0, nullptr},
      {SDLK_ESCAPE, 0, nullptr},
      {SDLK_TAB, KMOD_LSHIFT, nullptr},
      {SDLK_F12, 0, nullptr},
      {SDLK_LEFT, KMOD_LCTRL, nullptr},
      {SDLK_UNKNOWN, 0, "\xC3\xA9x"},  // a composed character and one more, in one text event
      {SDLK_BACKSPACE, 0, nullptr},
  };
  const std::vector<uint16_t> expected = {0x1E61, 0x1E41, 0x1E01, 0x1E00, 0x1C0D, 0x011B,
                                          0x0F00, 0x8600, 0x7300, 0x0082, 0x2D78, 0x0E08};
  std::vector<uint16_t> read;
  WindowHost host;
  Steps = [&] {
    for (const Press& press : presses) PushPress(press.key, press.modifiers, press.text);
    while (read.size() < expected.size()) read.push_back(ReadKey());
    EXPECT_FALSE(KeyWaiting()) << "no key given twice";
  };
  ASSERT_EQ(machine.Run(host, Steps).exitCode, 0);
  EXPECT_EQ(read, expected);
}

bool ExitStepRan = false;
ExitProcedure PreviousExitStep = nullptr;
void NoteExit() {
  ExitStepRan = true;
  ExitStep() = PreviousExitStep;
}

Uint32 PushCloseLater(Uint32, void* way) {
  SDL_Event event{};
  if (way == nullptr) {
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
  } else {
    PushPress(SDLK_c, KMOD_LCTRL);
  }
  return 0;
}

TEST_F(WindowHostTest, ClosingTheWindowOrCtrlCEndsTheProgramLikeCtrlBreak) {
  for (bool ctrlC : {false, true}) {
    SCOPED_TRACE(ctrlC ? "Ctrl-C" : "closing the window");
    ExitStepRan = false;
    WindowHost host;
    Steps = [&] {
      PreviousExitStep = ExitStep();
      ExitStep() = NoteExit;
      // The break arrives while the program sleeps waiting for a key.
      SDL_AddTimer(150, PushCloseLater, ctrlC ? &host : nullptr);
      ReadKey();
      ADD_FAILURE() << "the program went on after the break";
    };
    ProgramResult result = machine.Run(host, Steps);
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_TRUE(result.brokeOff);
    EXPECT_TRUE(ExitStepRan);
    EXPECT_EQ(VideoMemory()[0], '^');
    EXPECT_EQ(VideoMemory()[2], 'C');
    EXPECT_EQ(host.Closed(), !ctrlC);
  }
}

TEST_F(WindowHostTest, KeysBeyondTheKeyboardBufferWaitInsteadOfBeingLost) {
  // A paste of more keys than the buffer holds, typed while the program is busy.
  std::vector<uint16_t> expected;
  for (int i = 0; i < 6000; ++i) expected.push_back(KeyWordOfText(U'a' + i % 26));
  expected.push_back(0x1C0D);
  expected.push_back(KeyWordOfText(U'x'));
  std::vector<uint16_t> read;
  WindowHost host;
  Steps = [&] {
    for (int i = 0; i < 6000; ++i) {
      char text[2] = {static_cast<char>('a' + i % 26), 0};
      PushPress(SDLK_UNKNOWN, 0, text);
    }
    PushPress(SDLK_RETURN, 0);
    PushPress(SDLK_x, 0, "x");
    WaitUntil(Now() + Milliseconds(20));
    EXPECT_LE(KeysWaiting(), 4096);
    // A lost key would leave the reading short: it stops once nothing more comes.
    Nanoseconds lastKey = Now();
    while (read.size() < expected.size() && Now() - lastKey < Milliseconds(500)) {
      if (!KeyWaiting()) {
        WaitUntil(Now() + Milliseconds(5));
        continue;
      }
      read.push_back(ReadKey());
      lastKey = Now();
    }
  };
  ASSERT_EQ(machine.Run(host, Steps).exitCode, 0);
  EXPECT_EQ(read, expected);
}

TEST_F(WindowHostTest, BellSoundsThroughSdlsAudio) {
  // SDL's dummy driver stands in for a sound device.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  WindowHost host;
  Steps = [] { Bell(); };
  ASSERT_EQ(machine.Run(host, Steps).exitCode, 0);
  EXPECT_TRUE(host.PcSpeaker().Open());
  unsetenv("SDL_AUDIODRIVER");
}

TEST_F(WindowHostTest, LastScreenSaysInTheTitleThatAKeyClosesIt) {
  WindowHost host;
  Steps = [] {};
  ASSERT_EQ(machine.Run(host, Steps).exitCode, 0);
  EXPECT_EQ(std::string(SDL_GetWindowTitle(host.Window())), "KuV");
  PushPress(SDLK_x, 0, "x");
  host.ShowUntilDismissed();
  EXPECT_NE(std::string(SDL_GetWindowTitle(host.Window())).find("press a key to close"),
            std::string::npos);
}

int LingerExitCode = 0;
void EndWithAKeyToDismiss() {
  PaintTestScreen();
  // A held key's repeats do not dismiss the last screen; a new press does.
  PushPress(SDLK_x, 0, nullptr, true);
  PushPress(SDLK_x, 0, "x");
  Exit(LingerExitCode);
}

TEST_F(WindowHostTest, RunInWindowKeepsTheLastScreenUntilAKeyAndGivesTheExitCode) {
  LingerExitCode = 3;
  EXPECT_EQ(RunInWindow(machine, EndWithAKeyToDismiss), 3);
  EXPECT_EQ(CellAt(2, 1)[0], 0xC9) << "the screen was painted";
}

}  // namespace
}  // namespace hosts
