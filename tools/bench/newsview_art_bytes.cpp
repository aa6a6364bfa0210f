// The bytes newsview sends to a 24-bit colour terminal of 80x25 while it shows the art of the
// month, against the size of the art file. The real program runs on a pty; its output is cut
// into frames at each end of a synchronized update and followed through a terminal emulator,
// which tells the phases apart: the art phase starts with the blank screen after the news and
// ends before the frame that brings the marquee.
//
// usage: newsview_art_bytes [path/to/newsview] [art file]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "testing/temporary_folder.h"
#include "testing/pty_run.h"

namespace tools::bench {

namespace {

using testing::VirtualTerminal;

constexpr std::string_view FrameEnd = "\x1b[?2026l";

enum class Phase { News, NewsShown, Art, Marquee };
constexpr const char* PhaseNames[] = {"the news", "the news", "the art", "the marquee"};

struct Watch {
  VirtualTerminal screen;
  Phase phase = Phase::News;
  size_t bytes = 0;
  int frames = 0;
  size_t largestFrame = 0;
};

bool Blank(const VirtualTerminal& screen) {
  for (int row = 0; row < 25; ++row)
    if (screen.RowText(row).find_first_not_of(' ') != std::string::npos) return false;
  return true;
}

bool Shows(const VirtualTerminal& screen, int row, std::string_view text) {
  return screen.RowText(row).find(text) != std::string::npos;
}

void ReadFrame(Watch& watch, std::string_view frame) {
  watch.screen.Feed(frame);
  watch.screen.AnswersDue();
  switch (watch.phase) {
    case Phase::News:
      if (Shows(watch.screen, 5, "Welcome")) watch.phase = Phase::NewsShown;
      break;
    case Phase::NewsShown:
      if (Blank(watch.screen)) watch.phase = Phase::Art;
      break;
    case Phase::Art:
      if (Shows(watch.screen, 24, "Hit Any Key")) {
        watch.phase = Phase::Marquee;
        break;
      }
      watch.bytes += frame.size();
      ++watch.frames;
      watch.largestFrame = std::max(watch.largestFrame, frame.size());
      break;
    case Phase::Marquee:
      break;
  }
}

}  // namespace

int Main(int argc, char** argv) {
  std::filesystem::path program = std::filesystem::absolute(argc > 1 ? argv[1] : KUV_NEWSVIEW);
  std::filesystem::path art = std::filesystem::absolute(argc > 2 ? argv[2] : KUV_ART_FILE);
  testing::TemporaryFolder folder;
  std::filesystem::copy_file(art, folder.Path() / "1194aotm.kuv");
  testing::PtyRun run({program.string()}, folder.Path());
  Watch watch;
  std::string pending;
  run.onOutput = [&](std::string_view bytes) {
    pending += bytes;
    for (size_t end; (end = pending.find(FrameEnd)) != std::string::npos;) {
      ReadFrame(watch, std::string_view(pending).substr(0, end + FrameEnd.size()));
      pending.erase(0, end + FrameEnd.size());
    }
  };
  if (!run.PumpUntil([&] { return watch.phase == Phase::Marquee; }, 300000)) {
    std::fprintf(stderr, "newsview_art_bytes: %s stopped in %s\n", program.c_str(),
                 PhaseNames[static_cast<int>(watch.phase)]);
    return 1;
  }
  auto fileSize = std::filesystem::file_size(art);
  std::printf(
      "newsview art phase (%s): %zu bytes in %d frames (largest %zu), art file %ju bytes: "
      "%.1f times its size\n",
      program.c_str(), watch.bytes, watch.frames, watch.largestFrame,
      static_cast<uintmax_t>(fileSize),
      static_cast<double>(watch.bytes) / static_cast<double>(fileSize));
  return 0;
}

}  // namespace tools::bench

int main(int argc, char** argv) { return tools::bench::Main(argc, argv); }
