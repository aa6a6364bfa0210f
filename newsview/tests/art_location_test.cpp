#include "newsview/art_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "newsview/art_file.h"
#include "newsview/newsview.h"
#include "pc/key_words.h"
#include "hosts/headless/headless_machine.h"
#include "testing/temporary_folder.h"

namespace newsview {

namespace {

namespace fs = std::filesystem;

// The current folder comes first, as on DOS; the copy beside the program stands in when the
// current folder has none, and an installed system's data folder after it; with none, the bare
// name, for opening to report it missing.
TEST(ArtLocation, CurrentFolderFirstThenBesideTheProgramThenTheDataFolder) {
  testing::TemporaryFolder folder;
  fs::create_directory("program");
  fs::create_directory("data");
  const std::string folders[] = {(folder.Path() / "program").string(),
                                 (folder.Path() / "data").string()};
  const std::string& beside = folders[0];
  const std::string& data = folders[1];
  struct Case {
    const char* what;
    const char* inCurrent;      // the name the art has here, or "dir": a folder of its name
    const char* besideProgram;  // the same beside the program
    const char* inData;         // the same in the data folder
    std::string expected;
  } cases[] = {
      {"in all", "1194aotm.kuv", "1194aotm.kuv", "1194aotm.kuv", "1194aotm.kuv"},
      {"only here, in another case", "1194AOTM.KUV", nullptr, nullptr, "1194aotm.kuv"},
      {"beside the program and in the data folder", nullptr, "1194aotm.kuv", "1194aotm.kuv",
       beside + "/1194aotm.kuv"},
      {"beside the program in another case", nullptr, "1194Aotm.Kuv", nullptr,
       beside + "/1194aotm.kuv"},
      {"a folder here is not the file", "dir", "1194aotm.kuv", nullptr, beside + "/1194aotm.kuv"},
      {"only in the data folder", nullptr, nullptr, "1194aotm.kuv", data + "/1194aotm.kuv"},
      {"a folder beside the program is not the file", nullptr, "dir", "1194aotm.kuv",
       data + "/1194aotm.kuv"},
      {"nowhere", nullptr, nullptr, nullptr, "1194aotm.kuv"},
  };
  // The art of a name in one folder: a file, or with "dir" a folder of the art's name.
  auto put = [](const fs::path& dir, const char* name) {
    if (name == nullptr) return;
    if (std::string_view(name) == "dir") {
      fs::create_directory(dir / ArtFileName);
    } else {
      std::ofstream(dir / name) << "art";
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const fs::path& dir : {fs::path("."), fs::path("program"), fs::path("data")})
      for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename() != "program" && entry.path().filename() != "data")
          fs::remove_all(entry.path());
    put(".", c.inCurrent);
    put("program", c.besideProgram);
    put("data", c.inData);
    EXPECT_EQ(LocateArtFile(ArtFileName, folders), c.expected);
  }
}

// The program shows the file the command line or the lookup chose.
TEST(ArtLocation, TheProgramShowsTheChosenFile) {
  testing::TemporaryFolder folder;
  std::ofstream(ArtFileName) << "NOT THIS\r\n";
  fs::create_directory("other");
  std::ofstream("other/chosen.ans") << "CHOSEN ART\r\n";
  ArtFilePath = "other/chosen.ans";
  hosts::HeadlessMachine host;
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

}  // namespace newsview
