#include "newsview/art_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "hosts/headless/headless_host.h"
#include "testing/temporary_folder.h"
#include "newsview/art_file.h"
#include "newsview/newsview.h"
#include "pc/key_words.h"

namespace {

namespace fs = std::filesystem;

// The current folder comes first, as on DOS; the copy beside the program stands in when the
// current folder has none; with neither, the bare name, for opening to report it missing.
TEST(ArtLocation, CurrentFolderFirstThenBesideTheProgram) {
  pc::TemporaryFolder folder;
  fs::create_directory("program");
  const std::string beside = (folder.Path() / "program").string();
  struct Case {
    const char* what;
    const char* inCurrent;      // the name the art has here, or "dir": a folder of its name
    const char* besideProgram;  // the same beside the program
    std::string expected;
  } cases[] = {
      {"in both", "1194aotm.kuv", "1194aotm.kuv", "1194aotm.kuv"},
      {"only here, in another case", "1194AOTM.KUV", nullptr, "1194aotm.kuv"},
      {"only beside the program", nullptr, "1194aotm.kuv", beside + "/1194aotm.kuv"},
      {"beside the program in another case", nullptr, "1194Aotm.Kuv", beside + "/1194aotm.kuv"},
      {"a folder here is not the file", "dir", "1194aotm.kuv", beside + "/1194aotm.kuv"},
      {"nowhere", nullptr, nullptr, "1194aotm.kuv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const fs::path& dir : {fs::path("."), fs::path("program")})
      for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename() != "program") fs::remove_all(entry.path());
    if (c.inCurrent != nullptr && std::string_view(c.inCurrent) == "dir") {
      fs::create_directory(ArtFileName);
    } else if (c.inCurrent != nullptr) {
      std::ofstream(c.inCurrent) << "art";
    }
    if (c.besideProgram != nullptr) std::ofstream(fs::path("program") / c.besideProgram) << "art";
    EXPECT_EQ(LocateArtFile(ArtFileName, beside), c.expected);
  }
}

// The program shows the file the command line or the lookup chose.
TEST(ArtLocation, TheProgramShowsTheChosenFile) {
  pc::TemporaryFolder folder;
  std::ofstream(ArtFileName) << "NOT THIS\r\n";
  fs::create_directory("other");
  std::ofstream("other/chosen.ans") << "CHOSEN ART\r\n";
  ArtFilePath = "other/chosen.ans";
  pc::HeadlessHost host;
  host.KeyAt(pc::Milliseconds(5'000), 0x1E61);
  std::string firstRow;
  host.onAdvance = [&firstRow](pc::Nanoseconds, pc::Nanoseconds) {
    const uint8_t* cell = pc::CellAt(0, 0);
    if (firstRow.empty() && cell != nullptr && cell[0] == 'C') {
      for (int column = 0; column < 10; ++column)
        firstRow += static_cast<char>(pc::CellAt(column, 0)[0]);
    }
  };
  pc::ProgramResult result = host.Run(NewsviewProgram);
  ArtFilePath = ArtFileName;
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(firstRow, "CHOSEN ART");
}

}  // namespace
