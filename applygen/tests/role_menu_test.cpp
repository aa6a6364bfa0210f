/*
 * Runs ChooseRole on the headless host with scripted keys and checks the role it settles on, the
 * key that ended it and the captions on the screen. Choose clears the screen before the menu
 * starts, so captions found afterwards were drawn by ChooseRole, and ExpectCaptions compares them
 * cell by cell with RoleCaptions. The table itself is checked against fixed positions first, since
 * the other tests take it as their measure.
 */
#include "applygen/role_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/key_words.h"
#include "applygen/tests/screen_test_support.h"

namespace applygen {

using toolkit::ClearScreen;
using toolkit::CurrentAttribute;
using toolkit::InitConsole;
using toolkit::MoveTo;
using toolkit::SetBackground;
using toolkit::WriteText;

namespace {

using screen_test::AttrAt;
using screen_test::Cells;
using screen_test::CharAt;
using screen_test::LiveScreen;
using screen_test::TextAt;

// ChooseRole takes both variables by reference: role goes in as the starting role and comes out as
// the chosen one, and lastKey receives the key word that ended the menu.
struct MenuRun {
  int16_t role;
  uint16_t lastKey;
  pc::ProgramResult result;
};

class RoleMenu : public screen_test::InTempDir {
 protected:
  // Starts the menu on the given role on a fresh host and lets it read the keys.
  MenuRun Choose(int16_t role, const std::vector<uint16_t>& keys) {
    // Keys that one case leaves unread must not reach the next.
    host = hosts::HeadlessHost();
    host.TypeAhead(keys);
    MenuRun run{role, 0, {}};
    run.result = host.RunSteps([&] {
      InitConsole();
      SetBackground(0);
      ClearScreen();
      ChooseRole(run.lastKey, run.role);
    });
    return run;
  }

  // Every caption at its cells in the caption colouring, the selected one on blue.
  static void ExpectCaptions(const Cells& cells, int selected) {
    for (int role = 1; role <= 7; ++role) {
      const RoleCaption& caption = RoleCaptions[role - 1];
      SCOPED_TRACE("caption " + std::to_string(role));
      int n = static_cast<int>(caption.text.size());
      EXPECT_EQ(TextAt(cells, caption.row, caption.column, caption.column + n - 1), caption.text);
      for (int i = 0; i < n; ++i) {
        // The colours mirror from both ends: in a caption of 16 letters, 1 and 16 get colour 4, 2
        // and 15 get 7, and the rest 15. With the background in the high four bits, a selected
        // caption reads 0x14, 0x17 and 0x1F, the others 0x04, 0x07 and 0x0F.
        int foreground = i == 0 || i == n - 1 ? 4 : i == 1 || i == n - 2 ? 7 : 15;
        int background = role == selected ? 1 : 0;
        EXPECT_EQ(AttrAt(cells, caption.column + i, caption.row), background << 4 | foreground)
            << "letter " << i + 1;
      }
    }
  }
};

TEST_F(RoleMenu, CaptionTableStandsWhereTheTitleImageHasItsCaptions) {
  // Column, row and length for each role, with positions counted from 1. Roles 1 to 4 share row 22
  // and roles 5 to 7 row 24.
  const int expected[7][3] = {{2, 22, 16},  {27, 22, 9},  {43, 22, 11}, {59, 22, 12},
                              {14, 24, 15}, {36, 24, 11}, {52, 24, 10}};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(RoleCaptions[i].column, expected[i][0]) << "role " << i + 1;
    EXPECT_EQ(RoleCaptions[i].row, expected[i][1]) << "role " << i + 1;
    EXPECT_EQ(static_cast<int>(RoleCaptions[i].text.size()), expected[i][2]) << "role " << i + 1;
  }
  EXPECT_EQ(RoleCaptions[0].text, "KuV ANSI  ARTIST");
}

TEST_F(RoleMenu, KeysMoveTheHighlightByTheirWholeKeyWord) {
  struct Move {
    int16_t from;
    uint16_t key;
    int16_t to;
  };
  // Left and Right step by one and wrap between 1 and 7. Up and Down both go to 7, or from 7 to 1.
  // The last eight entries must leave the role alone: 0x4B34 and 0x4BE0, for instance, share a
  // high byte and differ in the low one, and neither moves the highlight.
  const std::vector<Move> moves = {
      {1, pc::LeftKey, 7},  {4, pc::LeftKey, 3},   {7, pc::LeftKey, 6}, {1, pc::RightKey, 2},
      {6, pc::RightKey, 7}, {7, pc::RightKey, 1},  {3, pc::DownKey, 7}, {7, pc::DownKey, 1},
      {1, pc::DownKey, 7},  {1, pc::UpKey, 7},     {5, pc::UpKey, 7},   {7, pc::UpKey, 1},
      {3, 0x4B34, 3},       {3, 0x4D36, 3},        {3, 0x4838, 3},      {3, 0x5032, 3},
      {2, 0x0F09, 2},       {2, 0x3B00 /*F1*/, 2}, {2, 'a', 2},         {2, 0x4BE0, 2},
  };
  for (const Move& move : moves) {
    SCOPED_TRACE("role " + std::to_string(move.from) + ", key " + std::to_string(move.key));
    MenuRun run = Choose(move.from, {move.key, pc::EnterKey});
    EXPECT_EQ(run.role, move.to);
    EXPECT_EQ(run.lastKey, pc::EnterKey);
    ExpectCaptions(LiveScreen(), move.to);
  }
}

// Unlike the arrows, the ending keys are matched by their low byte alone: 0x320D ends in 0x0D,
// which is 13, and 0x1A1B in 0x1B, which is 27. The caller still gets the whole word back.
TEST_F(RoleMenu, EndsOnCharacter13Or27WhateverTheScanCode) {
  for (uint16_t key :
       {pc::EnterKey, pc::EscKey, uint16_t{0x320D} /*Ctrl+M*/, uint16_t{0x1A1B} /*Ctrl+[*/}) {
    SCOPED_TRACE(key);
    // Keys after the ending one are never read.
    MenuRun run = Choose(4, {pc::RightKey, key, pc::RightKey, pc::RightKey});
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_EQ(run.lastKey, key);
    // The first Right moves 4 to 5; had the two behind the ending key been read as well, the role
    // would be 7.
    EXPECT_EQ(run.role, 5);
    EXPECT_EQ(CurrentAttribute(), 0x04) << "black background, red foreground on return";
  }
}

TEST_F(RoleMenu, RedrawsAfterEveryKeyAndNotBeforeTheFirst) {
  // Captions spoiled before the menu starts show whether and when it draws.
  host.KeyAt(pc::Milliseconds(100), 'x');
  // The 100 ms between the two keys let the clock move on after the redraw and before the menu
  // ends, which is when the snapshots in between are taken.
  host.KeyAt(pc::Milliseconds(200), pc::EnterKey);
  std::vector<Cells> before, between;
  host.onAdvance = [&](pc::Nanoseconds from, pc::Nanoseconds) {
    (from < pc::Milliseconds(100) ? before : between).push_back(LiveScreen());
  };
  int16_t role = 3;
  uint16_t lastKey = 0;
  host.RunSteps([&] {
    InitConsole();
    SetBackground(0);
    ClearScreen();
    for (const RoleCaption& caption : RoleCaptions) {
      MoveTo(caption.column, caption.row);
      // As many # as the caption has letters, so each of its cells is spoiled and a partial redraw
      // would show.
      WriteText(std::string(caption.text.size(), '#'));
    }
    ChooseRole(lastKey, role);
  });
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(between.empty());
  EXPECT_EQ(CharAt(before.back(), 2, 22), '#');
  // The x moves nothing, so role 3 stays selected, yet all seven captions are whole again as soon
  // as time moves on after it.
  ExpectCaptions(between.front(), 3);
  EXPECT_EQ(lastKey, pc::EnterKey);
}

}  // namespace

}  // namespace applygen
