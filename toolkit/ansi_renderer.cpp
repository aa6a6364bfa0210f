#include "toolkit/ansi_renderer.h"

#include <cstring>
#include <string_view>

#include "toolkit/console.h"

namespace toolkit {

namespace {

constexpr char Escape = 27;
constexpr int ParameterSlots = 11;
constexpr int MaxDigits = 5;

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white) to the PC's.
constexpr int AnsiToPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

using Parameters = int8_t[ParameterSlots];

bool HasCharacter(const ShortString& text, int at) { return at < text.length; }
char CharacterAt(const ShortString& text, int at) { return text.text[at]; }

char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The count of the cursor moves: 0 means 1, and a negative slot moves nothing.
void MoveCursor(int8_t count, int columnStep, int rowStep) {
  int steps = count == 0 ? 1 : count;
  for (int i = 0; i < steps; ++i) MoveTo(CursorColumn() + columnStep, CursorRow() + rowStep);
}

void SetCursorPositionFrom(const Parameters p) {
  auto row = static_cast<uint8_t>(p[0] == 0 ? 1 : p[0]);
  auto column = static_cast<uint8_t>(p[1] == 0 ? 1 : p[1]);
  MoveTo(column, row);
}

void ApplyAttribute(AnsiRenderer& renderer, int value) {
  if (value == 0) {
    RestoreNormalAttribute();
    renderer.boldOn = false;
    renderer.blinkOn = false;
  } else if (value == 1) {
    renderer.boldOn = true;
    SetBright();
  } else if (value == 5) {
    renderer.blinkOn = true;
    CurrentAttribute() |= 0x80;
  } else if (value == 7) {
    CurrentAttribute() = static_cast<uint8_t>(((CurrentAttribute() >> 4) & 0x07) |
                                              ((CurrentAttribute() & 0x07) << 4));
  } else if (value == 8) {
    CurrentAttribute() = 0;
  } else if (value >= 30 && value <= 37) {
    int colour = AnsiToPcColour[value - 30];
    SetForeground(renderer.blinkOn ? colour + 16 : colour);
    if (renderer.boldOn) {
      SetBright();
    } else {
      ClearBright();
    }
  } else if (value >= 40 && value <= 47) {
    SetBackground(AnsiToPcColour[value - 40]);
  }
}

// The first slot always counts; a 0 in a later slot ends the list.
void ApplyAttributeList(AnsiRenderer& renderer, const Parameters p) {
  ApplyAttribute(renderer, p[0]);
  for (int slot = 1; slot < ParameterSlots && p[slot] != 0; ++slot)
    ApplyAttribute(renderer, p[slot]);
}

// Up to five digits into one signed byte, taken modulo 256; any further digits are skipped.
int8_t ReadParameter(const ShortString& text, int& at);

// text[at] is the "=" or "?". Leaves at on the character that selects set (H) or reset (L),
// which the caller consumes like any final character.
void InterpretModeSequence(const ShortString& text, int& at, Parameters p) {
  ++at;
  p[0] = ReadParameter(text, at);
  if (!HasCharacter(text, at) || UpperCase(CharacterAt(text, at)) != 'H') return;
  if (p[0] >= 0 && p[0] <= 3) {
    SetVideoMode(p[0]);
  } else if (p[0] >= 4 && p[0] <= 6) {
    SetGraphicsMode(p[0]);
  }
}

int8_t ReadParameter(const ShortString& text, int& at) {
  int value = 0;
  int digits = 0;
  while (HasCharacter(text, at) && CharacterAt(text, at) >= '0' && CharacterAt(text, at) <= '9') {
    if (digits < MaxDigits) {
      value = value * 10 + (CharacterAt(text, at) - '0');
      ++digits;
    }
    ++at;
  }
  return static_cast<int8_t>(static_cast<uint8_t>(value % 256));
}

// Over the text that remains of the line: text[at] is ESC.
void InterpretSequence(AnsiRenderer& renderer, const ShortString& text, int& at) {
  // An ESC that does not open a sequence is dropped; what follows it is read as usual.
  if (!HasCharacter(text, at + 1) || CharacterAt(text, at + 1) != '[') {
    ++at;
    return;
  }
  at += 2;
  Parameters p = {};
  p[0] = ReadParameter(text, at);
  for (int k = 1; k < ParameterSlots && HasCharacter(text, at) && CharacterAt(text, at) == ';';
       ++k) {
    ++at;
    p[k] = ReadParameter(text, at);
  }
  if (!HasCharacter(text, at)) return;
  switch (UpperCase(CharacterAt(text, at))) {
    case 'A':
      MoveCursor(p[0], 0, -1);
      break;
    case 'B':
      MoveCursor(p[0], 0, 1);
      break;
    case 'C':
      MoveCursor(p[0], 1, 0);
      break;
    case 'D':
      MoveCursor(p[0], -1, 0);
      break;
    case 'H':
    case 'F':
      SetCursorPositionFrom(p);
      break;
    case 'J':
      if (p[0] == 2) ClearScreen();
      break;
    case 'K':
      ClearToLineEnd();
      break;
    case 'S':
      renderer.savedColumn = static_cast<uint8_t>(CursorColumn());
      renderer.savedRow = static_cast<uint8_t>(CursorRow());
      break;
    case 'U':
      MoveTo(renderer.savedColumn, renderer.savedRow);
      break;
    case 'M':
      ApplyAttributeList(renderer, p);
      break;
    case '=':
    case '?':
      InterpretModeSequence(text, at, p);
      break;
    default:
      break;
  }
  if (HasCharacter(text, at)) ++at;
}

}  // namespace

void AnsiRenderer::RenderText(ShortString text) {
  int at = 0;
  while (at < text.length) {
    if (text.text[at] == Escape) {
      InterpretSequence(*this, text, at);
      continue;
    }
    // The characters up to the next ESC go out together, through one console checkpoint.
    const void* escape = std::memchr(text.text + at, Escape, static_cast<size_t>(text.length - at));
    int end = escape != nullptr ? static_cast<int>(static_cast<const char*>(escape) - text.text)
                                : text.length;
    WriteText(std::string_view(text.text + at, static_cast<size_t>(end - at)));
    at = end;
  }
}

void AnsiRenderer::RenderLine(ShortString line) {
  RenderText(line);
  WriteLine("");
}

}  // namespace toolkit
