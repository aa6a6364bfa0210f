/*
 * Compiles a speech script in two passes: SplitPages cuts the source into pages of numbered rows,
 * then CompileScript walks the pages and appends steps to one vector. Each row with text goes
 * through SplitRow, which takes off its rest markup, and then through a fresh LineCompiler, which
 * turns what remains into steps. The compilers share the vector and the last face frame, so the
 * face cycle runs on from row to row while the width count starts anew. Bad input throws
 * ScriptError with its source line, and the steps made so far are lost. TableEntries prints
 * finished steps as C++ initialisers.
 */
#include "tools/scriptc/script_compiler.h"

#include <optional>

namespace tools::scriptc {

namespace {

constexpr int FirstRow = 6;
constexpr int Rows = 8;
constexpr int WindowWidth = 42;
constexpr int WordTicks = 2;
constexpr int QuickTicks = 1;
constexpr int CarriageReturnTicks = 4;
constexpr int BreakHold = 4;
constexpr int DefaultPagePause = 10;

// One row of the window as the source gives it.
struct Line {
  int sourceLine;
  std::string text;  // empty for a row left empty
};

struct Page {
  std::vector<Line> lines;
  int pause = DefaultPagePause;
};

struct Source {
  int wait = 0;
  std::vector<Page> pages;
};

// Takes one to four digits and nothing else, so std::stoi can neither overflow nor stop early at a
// stray character: "20" gives 20, while "", "-1", "5x" and "10000" are refused.
int ParseNumber(std::string_view text, int line, const std::string& what) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != text.npos)
    throw ScriptError(line, what + " needs a number of ticks, not \"" + std::string(text) + "\"");
  return std::stoi(std::string(text));
}

// Puts the page's first text on FirstRow and makes its last row one with text, which CompileScript
// relies on to reach PageEnd. Blank rows between texts stay and keep their place on the screen.
void TrimEmptyEnds(Page& page) {
  while (!page.lines.empty() && page.lines.back().text.empty()) page.lines.pop_back();
  while (!page.lines.empty() && page.lines.front().text.empty())
    page.lines.erase(page.lines.begin());
}

void ClosePage(Source& source, Page& page, int line) {
  TrimEmptyEnds(page);
  if (page.lines.empty()) throw ScriptError(line, "the page before this has no text");
  // Blank rows inside the page count too. Index Rows is the ninth row, so the error points at the
  // first row that does not fit.
  if (page.lines.size() > Rows)
    throw ScriptError(page.lines[Rows].sourceLine,
                      "a page holds 8 rows; this is row " + std::to_string(page.lines.size()));
  source.pages.push_back(page);
  // Also puts the pause back to its default, so that it does not carry over to the next page.
  page = {};
}

Source SplitPages(std::string_view text) {
  Source source;
  Page page;
  int number = 0;
  bool started = false;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == text.npos) end = text.size();
    std::string line(text.substr(at, end - at));
    at = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '#') continue;
    if (line.rfind("{wait", 0) == 0 && line.back() == '}') {
      if (started) throw ScriptError(number, "{wait} stands before the first page's text");
      // In "{wait 20}" the number starts at 6 and is 9 - 7 = 2 characters long. A bare "{wait}"
      // gives an empty number, which ParseNumber refuses.
      source.wait = ParseNumber(line.substr(6, line.size() - 7), number, "{wait}");
      continue;
    }
    if (line.rfind("---", 0) == 0) {
      std::string rest = line.substr(3);
      if (!rest.empty() && rest.rfind(" pause ", 0) != 0)
        throw ScriptError(number, "a page end is \"---\" or \"--- pause <ticks>\"");
      // The pause must be set before ClosePage, which copies the page into the source and resets
      // it.
      page.pause = rest.empty() ? DefaultPagePause : ParseNumber(rest.substr(7), number, "pause");
      ClosePage(source, page, number);
      continue;
    }
    if (!line.empty()) started = true;
    page.lines.push_back({number, line});
  }
  // Trimming first lets blank lines after a final "---" pass; ClosePage would refuse them as a
  // page without text.
  TrimEmptyEnds(page);
  if (!page.lines.empty()) ClosePage(source, page, number);
  if (source.pages.empty()) throw ScriptError(number, "the script has no text");
  return source;
}

// Frames 1 and 2 are the face at rest, 3 and 4 speaking; each change alternates the eyes so the
// face runs 1, 3, 2, 4 while words and gaps alternate.
int NextRestFrame(int last) { return (last == 1 || last == 3) ? 2 : 1; }
// Syllables follow each other without a rest, so they swing between 3 and 4. After rest frame 2 a
// word starts with 4, after rest frame 1 with 3.
int NextSpeakingFrame(int last) { return (last == 1 || last == 4) ? 3 : 4; }

// "{rest}" or "{rest N}": a rest frame for a line break, with its hold.
std::optional<int> RestMarkup(const std::string& token, int line) {
  if (token == "{rest}") return BreakHold;
  if (token.rfind("{rest ", 0) == 0 && token.back() == '}')
    return ParseNumber(token.substr(6, token.size() - 7), line, "{rest}");
  return std::nullopt;
}

// A source row with its rest markup taken off: "{rest N}" opening the row sets the hold of the
// line break before it; closing the row it moves the break after it to the row's end.
struct Row {
  std::string text;
  std::optional<int> startHold;
  std::optional<int> endHold;
};

// Markup that RestMarkup does not recognise stays in the text, where Chunks refuses it. "one{rest
// 3}" becomes the text "one" with an endHold of 3.
Row SplitRow(const Line& line) {
  Row row{line.text, std::nullopt, std::nullopt};
  if (row.text.rfind("{rest", 0) == 0) {
    size_t close = row.text.find('}');
    if (close != row.text.npos) {
      row.startHold = RestMarkup(row.text.substr(0, close + 1), line.sourceLine);
      if (row.startHold) row.text.erase(0, close + 1);
    }
  }
  size_t open = row.text.rfind("{rest");
  if (open != row.text.npos && row.text.back() == '}') {
    row.endHold = RestMarkup(row.text.substr(open), line.sourceLine);
    if (row.endHold) row.text.erase(open);
  }
  return row;
}

// Compiles one row. It appends to the caller's vector and moves the caller's frame on, so steps
// that CompileScript pushes between calls keep their order.
class LineCompiler {
 public:
  LineCompiler(std::vector<Step>& steps, int& lastFrame, int sourceLine)
      : steps_(steps), lastFrame_(lastFrame), sourceLine_(sourceLine) {}

  void Face(int frame, int hold) {
    steps_.push_back({Kind::Face, frame, hold, {}});
    lastFrame_ = frame;
  }
  void RestFrame(int hold) { Face(NextRestFrame(lastFrame_), hold); }

  // Looks at one character to choose the chunk's kind; each branch moves at past what it consumed.
  // Bracketed text becomes a single Print step with no face change, and its '_' stays as it is.
  void Chunks(const std::string& s) {
    size_t at = 0;
    if (s.empty()) Fail("the line says nothing");
    while (at < s.size()) {
      char c = s[at];
      if (c == '[') {
        size_t close = s.find(']', at);
        if (close == s.npos) Fail("'[' without its ']'");
        std::string text = s.substr(at + 1, close - at - 1);
        if (text.empty()) Fail("\"[]\" writes nothing");
        Emit({Kind::Print, 0, 0, Checked(text)});
        at = close + 1;
      } else if (c == ' ' || c == '~') {
        Gap(s, at);
      } else if (s.compare(at, 4, "{cr}") == 0) {
        if (at + 4 != s.size()) Fail("{cr} ends a line");
        // The carriage return bypasses Checked, which would refuse it as a control character, and
        // so adds nothing to the width.
        Emit({Kind::Say, 0, CarriageReturnTicks, "\r"});
        at += 4;
      } else if (c == '{') {
        Fail("unknown markup \"" + s.substr(at) +
             "\"; {rest} stands only at a line's start or end");
      } else {
        Word(s, at);
      }
    }
    if (width_ > WindowWidth)
      Fail("the line is " + std::to_string(width_) + " characters long; the window holds " +
           std::to_string(WindowWidth));
  }

  // The blank that ends a page stands still behind its last line, so it needs a cell of the
  // window too; after a carriage return it would land on the screen's left border.
  void PageEnd(int pause) {
    // Works because Chunks has just run: the last step is still the row's own last chunk.
    if (!steps_.empty() && steps_.back().text == "\r")
      Fail("{cr} at a page's last line: the page's closing blank would land in column 1");
    Emit({Kind::Say, 0, pause, Checked(" ")});
    if (width_ > WindowWidth)
      Fail("the line is " + std::to_string(width_ - 1) +
           " characters long, and the page's closing blank makes " + std::to_string(width_) +
           "; a page's last line holds " + std::to_string(WindowWidth - 1));
  }

  [[noreturn]] void Fail(const std::string& message) { throw ScriptError(sourceLine_, message); }

 private:
  std::string Checked(const std::string& text) {
    // Bytes above 127 fail whether char is signed or not: they are either negative or greater than
    // 126.
    for (char c : text)
      if (c < 32 || c > 126) Fail("only printable ASCII characters can be typed");
    width_ += static_cast<int>(text.size());
    return text;
  }

  void Emit(const Step& step) { steps_.push_back(step); }

  // On entry s[at] is ' ' or '~'; on return at stands on the next chunk. "~, " is typed as ", " at
  // the quick pace, while a comma without '~' belongs to its word.
  void Gap(const std::string& s, size_t& at) {
    bool quick = s[at] == '~';
    std::string text;
    if (quick) {
      ++at;
      if (at < s.size() && s[at] == ',') text += s[at++];
      if (at >= s.size() || s[at] != ' ')
        Fail("'~' marks a quick gap: \"word~ next\" or \"word~, next\"");
    }
    text += s[at++];
    if (at >= s.size()) Fail("the line ends in a blank");
    if (s[at] == ' ') Fail("two blanks in a row; write '_' for a blank inside a chunk");
    RestFrame(1);
    Emit({Kind::Say, 0, quick ? QuickTicks : WordTicks, Checked(text)});
  }

  // A word up to the next gap or markup, cut into pieces at '|'; '_' is a blank in a piece.
  void Word(const std::string& s, size_t& at) {
    std::string piece;
    auto flush = [&] {
      if (piece.empty()) Fail("a syllable break '|' needs letters on both sides");
      Face(NextSpeakingFrame(lastFrame_), 1);
      Emit({Kind::Say, 0, WordTicks, Checked(piece)});
      piece.clear();
    };
    while (at < s.size() && s[at] != ' ' && s[at] != '~' && s[at] != '[' && s[at] != '{') {
      char c = s[at++];
      if (c == '|') {
        flush();
      } else {
        piece += c == '_' ? ' ' : c;
      }
    }
    flush();
  }

  std::vector<Step>& steps_;
  int& lastFrame_;
  int sourceLine_;
  int width_ = 0;
};

// Checked lets only printable ASCII through and "\r" is the one control character emitted, so
// these three escapes are enough for compiled steps.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\r') {
      out += "\\r";
    } else {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

std::vector<Step> CompileScript(std::string_view text) {
  Source source = SplitPages(text);
  std::vector<Step> steps;
  int lastFrame = 1;  // the main screen shows the face at rest
  for (size_t p = 0; p < source.pages.size(); ++p) {
    const Page& page = source.pages[p];
    steps.push_back({Kind::LineStart, FirstRow, 0, {}});
    if (p == 0 && source.wait > 0) steps.push_back({Kind::Wait, 0, source.wait, {}});
    bool breakDone = false;  // the previous row ended with the break's rest frame
    for (size_t r = 0; r < page.lines.size(); ++r) {
      const Line& line = page.lines[r];
      // An empty row emits nothing, but r still counts it, so the next text lands one row lower.
      // breakDone also survives it.
      if (line.text.empty()) continue;
      Row row = SplitRow(line);
      LineCompiler compiler(steps, lastFrame, line.sourceLine);
      if (r > 0) steps.push_back({Kind::LineStart, FirstRow + static_cast<int>(r), 0, {}});
      if (breakDone && row.startHold) compiler.Fail("the line break before this already rests");
      // A line break rests for BreakHold unless the row gives its own hold; a page's first row has
      // no break before it and rests for 1. After an endHold the face already rests, so no second
      // frame is added.
      if (!breakDone) compiler.RestFrame(row.startHold.value_or(r == 0 ? 1 : BreakHold));
      compiler.Chunks(row.text);
      breakDone = row.endHold.has_value();
      bool lastLine = r + 1 == page.lines.size();
      if (breakDone) {
        if (lastLine) compiler.Fail("{rest} at a page's last line: no line follows");
        compiler.RestFrame(*row.endHold);
      }
      if (lastLine) compiler.PageEnd(page.pause);
    }
    if (p + 1 < source.pages.size()) {
      steps.push_back({Kind::MainScreen, 0, 0, {}});
      // The next page starts from the main screen again, so the cycle must restart from its
      // resting face.
      lastFrame = 1;
    } else {
      steps.push_back({Kind::Face, 1, 1, {}});
    }
  }
  return steps;
}

std::string TableEntries(const std::vector<Step>& steps) {
  // Indexed by the value of Kind, so the names must stay in the order of the enum.
  static const char* const names[] = {"LineStart", "Face", "MainScreen", "Say", "Print", "Wait"};
  std::string out;
  for (const Step& step : steps) {
    out += "    {StepKind::" + std::string(names[static_cast<int>(step.kind)]) + ", " +
           std::to_string(step.number) + ", " + std::to_string(step.ticks) + ", " +
           (step.text.empty() ? std::string("{}") : Quoted(step.text)) + "},\n";
  }
  return out;
}

}  // namespace tools::scriptc
