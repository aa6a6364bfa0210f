// The news script's last page announces the art of the month that ships beside newsview; its
// title and artist must be the ones the art's SAUCE record gives.
#include <gtest/gtest.h>

#include <string>

#include "tools/scriptc/script_compiler.h"
#include "testing/file_contents.h"

namespace tools::scriptc {

namespace {

using testing::FileContents;

struct Sauce {
  std::string title, author, group;
};

// The 128-byte record that ANSI editors append to a file; its text fields are padded with
// blanks (or NULs, by some editors).
Sauce ReadSauce(const std::string& file) {
  constexpr size_t RecordSize = 128;
  if (file.size() < RecordSize || file.compare(file.size() - RecordSize, 7, "SAUCE00") != 0)
    return {};
  std::string record = file.substr(file.size() - RecordSize);
  auto field = [&](size_t at, size_t width) {
    std::string text = record.substr(at, width);
    text.erase(text.find_last_not_of(std::string(" \0", 2)) + 1);
    return text;
  };
  return {field(7, 35), field(42, 20), field(62, 20)};
}

// What the script's last page types, its rows joined by blanks.
std::string LastPage(const std::vector<Step>& steps) {
  std::string page;
  for (const Step& step : steps) {
    if (step.kind == Kind::MainScreen) page.clear();
    if (step.kind == Kind::LineStart && !page.empty()) page += ' ';
    if (step.kind == Kind::Say || step.kind == Kind::Print) page += step.text;
  }
  return page;
}

TEST(NewsAnnouncement, NamesTheShippedArtAndItsArtist) {
  Sauce sauce = ReadSauce(FileContents(KUV_ART_FILE));
  ASSERT_FALSE(sauce.title.empty()) << KUV_ART_FILE << " has no SAUCE record with a title";
  ASSERT_FALSE(sauce.author.empty()) << KUV_ART_FILE << " has no artist in its SAUCE record";
  std::string page = LastPage(CompileScript(FileContents(KUV_NEWS_SCRIPT)));
  EXPECT_NE(page.find(sauce.title), std::string::npos) << page;
  EXPECT_NE(page.find("by " + sauce.author), std::string::npos) << page;
}

}  // namespace

}  // namespace tools::scriptc
