#include "cli/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace cli {
namespace {

// No control of either kind reaches the terminal, whether it takes bytes as 8-bit codes or as
// UTF-8; letters of both stay, and what is left of UTF-8 is still UTF-8.
TEST(Printable, ControlsOfEveryKindAreShownAndLettersStay) {
  struct Case {
    const char* what;
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain text", "John Smith", "John Smith"},
      {"C0 and DEL",
       "a\x1b[2J\x07\x7f"
       "b",
       "a?[2J??b"},
      {"C1 bytes: an 8-bit terminal's CSI, OSC, ST, DCS, APC",
       "Jo\x9d"
       "2;LOGTITLE\x9cny\x9b"
       "2J\x90\x9f",
       "Jo?2;LOGTITLE?ny?2J??"},
      {"UTF-8 C1 controls are one escape each",
       "Jo\xc2\x9d"
       "2;T\xc2\x9c"
       "x\xc2\x80",
       "Jo?2;T?x?"},
      {"CP437 letters above the C1 range stay", "\xa0\xa4\xe1", "\xa0\xa4\xe1"},
      {"UTF-8 letters without such a byte stay",
       "J\xc3\xbcrgen Pe\xc3\xb1"
       "a \xe4\xb8\xad",
       "J\xc3\xbcrgen Pe\xc3\xb1"
       "a \xe4\xb8\xad"},
      // D1 9B is a Cyrillic letter in UTF-8, and a letter and CSI to an 8-bit terminal; the
      // euro sign's 82 is BPH there.
      {"a UTF-8 character with a byte of the C1 range",
       "\xd1\x9b"
       "1 \xe2\x82\xac",
       "?1 ?"},
      {"a lead byte without its continuation",
       "\xc2"
       "x\xc3",
       "\xc2"
       "x\xc3"},
      {"an overlong form is bytes, its C1 byte shown", "\xe0\x80\x9b", "\xe0??"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Printable(c.text), c.shown);
  }
}

}  // namespace
}  // namespace cli
