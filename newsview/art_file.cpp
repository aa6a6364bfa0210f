#include "newsview/art_file.h"

#include <cstddef>
#include <cstdint>

#include "toolkit/checked_file.h"
#include "toolkit/ansi_renderer.h"
#include "toolkit/short_string.h"
#include "newsview/tick_timer.h"

namespace newsview {

using toolkit::AnsiRenderer;
using toolkit::Close;
using toolkit::File;
using toolkit::OpenToRead;
using toolkit::Read;
using toolkit::ShortString;

namespace {

constexpr uint8_t CarriageReturn = 13;
constexpr uint8_t LineFeed = 10;
constexpr uint8_t EndOfText = 26;  // Ctrl-Z: nothing after it is art

// The open file and what has been read of it but not yet taken.
struct ArtReader {
  File file;
  uint8_t buffer[128];
  size_t filled = 0;
  size_t taken = 0;
};
ArtReader Reader;

// The next byte, without taking it; false at the end of the file. Every read looks for a break,
// so that no line, however long, keeps the program from ending.
bool PeekByte(uint8_t& byte) {
  if (Reader.taken == Reader.filled) {
    Reader.filled = Read(Reader.file, Reader.buffer, sizeof Reader.buffer);
    Reader.taken = 0;
    if (Reader.filled == 0) return false;
  }
  byte = Reader.buffer[Reader.taken];
  return true;
}

void TakeByte() { ++Reader.taken; }

bool EndOfArt() {
  uint8_t byte;
  return !PeekByte(byte) || byte == EndOfText;
}

// Up to 255 characters before the CR (or Ctrl-Z); the rest of the line, its CR and one LF
// straight after the CR are skipped. A Ctrl-Z is never taken.
void ReadArtLine(ShortString& line) {
  line.length = 0;
  uint8_t byte;
  while (line.length < 255 && PeekByte(byte) && byte != CarriageReturn && byte != EndOfText) {
    Append(line, static_cast<char>(byte));
    TakeByte();
  }
  while (PeekByte(byte) && byte != EndOfText) {
    TakeByte();
    if (byte == CarriageReturn) {
      if (PeekByte(byte) && byte == LineFeed) TakeByte();
      return;
    }
  }
}

}  // namespace

void ShowArtFile(std::string_view path) {
  Reader = {};
  OpenToRead(Reader.file, path);
  // The attributes and the saved cursor carry from line to line, as far as the file goes.
  AnsiRenderer renderer;
  ShortString line;
  while (!EndOfArt()) {
    ResetTicks();
    ReadArtLine(line);
    renderer.RenderLine(line);
    WaitTicks(1);
  }
  Close(Reader.file);
}

}  // namespace newsview
