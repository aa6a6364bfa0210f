#include "applygen/credit.h"

#include <array>
#include <string_view>

#include "toolkit/console.h"

namespace applygen {

using toolkit::ClearScreen;
using toolkit::DeleteLine;
using toolkit::GetCursorShape;
using toolkit::HiddenCursor;
using toolkit::MoveTo;
using toolkit::Pause;
using toolkit::SetCursorShape;
using toolkit::SetForeground;
using toolkit::WriteChar;
using toolkit::WriteLine;

namespace {

constexpr std::string_view CreditLine = "Coded by: Crimson Lantern";
// Position p of the line (1-based) stands at column 24 + p of row 1.
constexpr int ColumnBeforeLine = 24;

struct Flight {
  int position;
  uint8_t character;
  uint8_t colour;
};

constexpr size_t FlightCount = [] {
  size_t count = 0;
  for (char c : CreditLine) count += c != ' ';
  return count;
}();

// The letters, taken alternately from the left and the right end of the line towards its middle;
// blanks never fly. The colour brightens with the flight number.
constexpr std::array<Flight, FlightCount> Flights = [] {
  std::array<Flight, FlightCount> flights{};
  int left = 0;
  int right = static_cast<int>(CreditLine.size()) - 1;
  for (size_t n = 0; n < FlightCount; ++n) {
    int& end = n % 2 == 0 ? left : right;
    int step = n % 2 == 0 ? 1 : -1;
    while (CreditLine[end] == ' ') end += step;
    uint8_t colour = n < 10 ? 1 : n < 18 ? 9 : 15;
    flights[n] = {end + 1, static_cast<uint8_t>(CreditLine[end]), colour};
    end += step;
  }
  return flights;
}();

constexpr uint16_t FlightPause = 5;
constexpr uint16_t SweepPause = 50;

// One letter of the line in its place; a line write, so the cursor ends on row 2 and nothing
// scrolls.
void WriteLetter(int position, int colour) {
  SetForeground(colour);
  MoveTo(ColumnBeforeLine + position, 1);
  WriteLine(CreditLine.substr(position - 1, 1));
}

}  // namespace

void ShowCredit() {
  uint16_t shape = GetCursorShape();
  SetCursorShape(HiddenCursor);
  ClearScreen();
  // Each letter climbs by two rows a step; deleting its row takes it away again, as the rows
  // below it are blank.
  for (const Flight& flight : Flights) {
    for (int row = 23; row >= 1; row -= 2) {
      MoveTo(ColumnBeforeLine + flight.position, row);
      SetForeground(flight.colour);
      WriteChar(flight.character);
      Pause(FlightPause);
      if (row > 1) DeleteLine();
    }
  }
  ClearScreen();
  SetForeground(8);
  MoveTo(ColumnBeforeLine + 1, 1);
  WriteLine(CreditLine);
  constexpr int length = static_cast<int>(CreditLine.size());
  // Yellow from left to right with a red trail, then white back with the grey restored.
  for (int i = 1; i <= length + 1; ++i) {
    if (i > 1) WriteLetter(i - 1, 4);
    if (i <= length) WriteLetter(i, 14);
    Pause(SweepPause);
  }
  for (int i = length - 1; i >= 1; --i) {
    WriteLetter(i + 1, 8);
    WriteLetter(i, 15);
    Pause(SweepPause);
  }
  WriteLetter(1, 8);
  SetCursorShape(shape);
}

}  // namespace applygen
