// Two applicants at two terminals, applying in one folder for one role at the same time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "testing/temporary_folder.h"
#include "testing/pty_run.h"
#include "testing/file_contents.h"

namespace applygen {

namespace {

using testing::FileContents;

using testing::PtyRun;

// The courier's keys for the alias, cut after the given number of Enters (the role's being the
// first), and the rest.
std::pair<std::string, std::string> CourierKeys(const std::string& alias, int enters) {
  std::string keys;
  for (int i = 0; i < 5; ++i) keys += "\x1b[C";
  keys += "\r";
  for (std::string answer : {"yes", "20 hours", "14400", "3", "daily", "ALIAS", "John Smith",
                             "555-1234", "The Board", "none", "ACiD"})
    keys += (answer == "ALIAS" ? alias : answer) + "\r";
  size_t cut = 0;
  for (int i = 0; i < enters; ++i) cut = keys.find('\r', cut) + 1;
  return {keys.substr(0, cut), keys.substr(cut)};
}

std::string GoldenFor(const std::string& alias) {
  std::string golden = FileContents(KUV_TEST_DATA "/role6.kuv");
  golden.replace(golden.find("Abcdefg"), 7, alias);
  return golden;
}

// The second starts while the first answers, and they answer in turns: each application is
// whole, under its own applicant's name, and each is told its own.
TEST(TwoApplicants, OnOneWorkingNameNeverCross) {
  testing::TemporaryFolder folder;
  auto [firstStart, firstRest] = CourierKeys("Abcdefg", 3);
  auto [secondStart, secondRest] = CourierKeys("Bcdefgh", 2);
  PtyRun first({KUV_PROGRAM}, folder.Path());
  ASSERT_TRUE(first.WaitForText(21, "KuV ANSI  ARTIST", 10000));
  first.Type(firstStart);
  ASSERT_TRUE(first.WaitForText(8, "Average amount of time you", 60000)) << first.vt.RowText(8);
  PtyRun second({KUV_PROGRAM}, folder.Path());
  ASSERT_TRUE(second.WaitForText(21, "KuV ANSI  ARTIST", 10000));
  second.Type(secondStart);
  ASSERT_TRUE(second.WaitForText(11, "access?", 60000)) << second.vt.RowText(11);
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "COURIAPP.KUV"));
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "COURIAP1.KUV"));
  first.Type(firstRest);
  second.Type(secondRest);
  EXPECT_EQ(first.Finish(300000), 0);
  EXPECT_EQ(second.Finish(300000), 0);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Abcdcour.kuv", "Bcdecour.kuv"}));
  EXPECT_EQ(FileContents(folder.Path() / "Abcdcour.kuv"), GoldenFor("Abcdefg"));
  EXPECT_EQ(FileContents(folder.Path() / "Bcdecour.kuv"), GoldenFor("Bcdefgh"));
  for (auto [run, name] : {std::pair{&first, "Abcdcour.kuv"}, std::pair{&second, "Bcdecour.kuv"}}) {
    bool told = false;
    for (int row = 0; row < 25; ++row)
      told |= run->vt.RowText(row).find("Your application is " + std::string(name)) !=
              std::string::npos;
    EXPECT_TRUE(told) << name;
  }
}

}  // namespace

}  // namespace applygen
