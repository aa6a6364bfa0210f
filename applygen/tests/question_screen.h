// A fixture for the question screen's stages: a fresh working folder for each test, no
// application yet, the screen, cursor and attribute as the program flow leaves them, and
// scripted keys on the headless host.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "applygen/application_file.h"
#include "pc/key_words.h"
#include "hosts/headless/headless_machine.h"
#include "testing/temporary_folder.h"
#include "toolkit/console.h"

namespace applygen::question_screen {

using pc::BackspaceKey;
using pc::EnterKey;
using pc::LeftKey;

// Key words for the characters typed, then Enter.
inline std::vector<uint16_t> Answer(std::string_view typed) {
  std::vector<uint16_t> keys;
  for (char c : typed) keys.push_back(static_cast<uint8_t>(c));
  keys.push_back(EnterKey);
  return keys;
}

inline std::vector<uint16_t> Answers(std::initializer_list<std::string_view> answers) {
  std::vector<uint16_t> keys;
  for (std::string_view a : answers) {
    std::vector<uint16_t> more = Answer(a);
    keys.insert(keys.end(), more.begin(), more.end());
  }
  return keys;
}

inline std::function<void()> Steps;
inline void ProgramOnQuestionScreen() {
  Application = {};
  toolkit::InitConsole();
  toolkit::SetBackground(0);
  toolkit::SetForeground(15);
  toolkit::ClearScreen();
  toolkit::MoveTo(10, 5);
  Steps();
}

class QuestionScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* comspec = std::getenv("COMSPEC")) savedComspec_ = comspec;
  }
  void TearDown() override {
    if (savedComspec_.empty()) {
      unsetenv("COMSPEC");
    } else {
      setenv("COMSPEC", savedComspec_.c_str(), 1);
    }
  }

  pc::ProgramResult Run(std::function<void()> steps) {
    Steps = std::move(steps);
    return host.Run(ProgramOnQuestionScreen);
  }

  static int Milliseconds(pc::Nanoseconds t) { return static_cast<int>(t / 1'000'000); }

  // Characters of the screen from column first to column last of the row, 1-based.
  static std::string Text(int row, int first, int last) {
    std::string text;
    for (int column = first; column <= last; ++column) text += static_cast<char>(Char(column, row));
    return text;
  }
  static uint8_t Char(int column, int row) {
    return toolkit::ScreenBuffer()[((row - 1) * 80 + column - 1) * 2];
  }
  static uint8_t Attr(int column, int row) {
    return toolkit::ScreenBuffer()[((row - 1) * 80 + column - 1) * 2 + 1];
  }
  static std::string Screen() {
    std::string all;
    for (int row = 1; row <= 25; ++row) all += Text(row, 1, 80) + "\n";
    return all;
  }

  static std::string FileContent(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The names in the working folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::TemporaryFolder folder_;
  hosts::HeadlessMachine host;

 private:
  std::string savedComspec_;
};

}  // namespace applygen::question_screen
