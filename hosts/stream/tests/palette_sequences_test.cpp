#include "hosts/stream/palette_sequences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pc/machine.h"

namespace hosts {

using pc::DacBytes;
using pc::DefaultDac;
using pc::EntryOfTextColour;
using pc::ShownScreen;

namespace {

// What an update sent is also told as the entries it changed, for a terminal that has the cells
// showing them drawn again.
TEST(PaletteSender, TellsWhichEntriesAnUpdateChanged) {
  ShownScreen screen;
  uint8_t dac[DacBytes];
  DefaultDac(dac);
  std::copy(dac, dac + DacBytes, screen.dac.begin());
  TerminalFrame frame;
  frame.colourNumbers = true;
  for (TerminalCell& cell : frame.cells) cell = {' ', 7, 0};
  frame.cells[0] = {'A', 11, 4};
  frame.cells[1] = {0xDB, 9, 2};  // a full block's background does not show
  PaletteSender sender(PaletteControl::Osc4, true);
  EXPECT_TRUE(sender.DrawnCellsKeepColour());
  EXPECT_FALSE(PaletteSender(PaletteControl::Osc4).DrawnCellsKeepColour());
  std::string out;
  EXPECT_EQ(sender.Update(screen, frame, out), 1 << 0 | 1 << 4 | 1 << 9 | 1 << 11);
  EXPECT_EQ(sender.Update(screen, frame, out), 0);
  ShownScreen faded = screen;
  faded.dac[EntryOfTextColour(14) * 3] = 10;  // text colour 14, yellow, at palette index 11
  out.clear();
  EXPECT_EQ(sender.Update(faded, frame, out), 1 << 11);
  EXPECT_EQ(out, "\x1b]4;11;rgb:28/ff/55\x1b\\");
  EXPECT_EQ(PaletteSender().Update(faded, frame, out), 0);
}

}  // namespace
}  // namespace hosts
