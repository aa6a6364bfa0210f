/*
 * Holds the role scripts as constant tables, and the list that joins each to its working file name
 * and opening line. A script plays from top to bottom: prompts run down the left panel from row
 * 11, where the opening leaves the cursor, and an answer is edited in the right panel on the row
 * its step names. Wiping the prompts sends them back to row 6 while the answers stay. The order of
 * the asking steps is the order of the records.
 */
#include "applygen/questionnaire_tables.h"

namespace applygen {

namespace {

// Typed before the first wipe in each script, with a pause of 300 ms to read it. Its 26 characters
// fit the 28 cells a wipe blanks; the end of a longer line would stay on the screen.
constexpr std::string_view ClearingRemark = "Now I Must Clear My Screen";

// The pause with a cell moves the cursor to row 8 first, so it waits where the next remark begins.
// The second wipe needs no pause before it, since the question above has already waited for Enter.
constexpr Step AnsiArtist[] = {
    Ask({11, "How long have you been"}, {12, "drawing ansi?"}, 6,
        "Length of time drawing ansi:   "),
    Say({13, ClearingRemark}),
    PauseFor(300),
    ClearPrompts(),
    Say({6, "Hmm, that long eh? Cool"}),
    PauseFor(350, 10, 8),
    Say({8, "Ok back to business"}),
    Ask({9, "Average amount of work you"}, {10, "can produce a month?"}, 7,
        "amount produced a month:       "),
    Ask({11, "How do you rate your work"}, {12, "(1-10)?"}, 8, "rate (1-10) :                  "),
    Ask({13, "Are you willing to draw"}, {14, "KuV request drawings?"}, 9,
        "willing to draw request:       "),
    ClearPrompts(),
    Ask({6, "What Style do you draw?"}, {7, "(Cartoon/Shaded/Animation)"}, 10,
        "Style  :                       "),
    Ask({8, "What are your strong"}, {9, "points in art?"}, 11, "Strong Points :                "),
    Ask({10, "What are your weak points"}, {11, "in art?"}, 12, "Weak Points  :                  "),
    Say({12, "Ok now for the rest. :>"}),
    PauseFor(350),
};

// A question of one line leaves its second prompt at row 0, which the player skips. The seven
// answers take rows 6 to 12, which is all that a full wipe blanks in the answer panel.
constexpr Step Coder[] = {
    Ask({11, "How long have you been"}, {12, "programming?"}, 6,
        "He's been programming for :       "),
    Ask({13, "How many lang. can you"}, {14, "program in?"}, 7,
        "Number langs. program in :         "),
    Say({15, ClearingRemark}),
    PauseFor(300),
    ClearPrompts(),
    Ask({6, "Which langs. do you"}, {7, "program in?"}, 8, "Langs program in:                  "),
    Ask({8, "Can you draw VGA or ANSI?"}, 9, "Can he draw VGA or ANSI :          "),
    Ask({9, "How do you Rate your work?"}, {10, "(1-10)"}, 10,
        "Rates his work as :               "),
    Ask({11, "What are your Strong"}, {12, "points in your work?"}, 11,
        "Strong points :                     "),
    Ask({13, "What are your weak points?"}, 12, "Weak points  :                      "),
};

// Six answers fill rows 6 to 11, then both panels are wiped and the last one starts again at row
// 6. The wipe clears the screen alone; the six records are written by then.
constexpr Step VgaRipArtist[] = {
    Ask({11, "How long have you been"}, {12, "drawing VGA/RIP?"}, 6, "Drawing VGA/RIP for :     "),
    Ask({13, "Average amount of work you"}, {14, "can produce in a month?"}, 7,
        "Average amount per month:  "),
    Say({15, ClearingRemark}),
    PauseFor(300),
    ClearPrompts(),
    Ask({6, "How do you rate your work?"}, {7, "(1-10)"}, 8, "Rates work as :             "),
    Ask({8, "Are you willing to draw"}, {9, "KuV request drawings?"}, 9,
        "Will to draw request :       "),
    Ask({10, "What Style do you draw?"}, {11, "Cartoon/Freehand/Rendered"}, 10,
        "Style he draws in:            "),
    Ask({12, "What are your strong"}, {13, "points in your art?"}, 11,
        "Strong points are:           "),
    Say({14, "Just a sec clearing."}),
    PauseFor(300),
    ClearBoth(),
    Ask({6, "What are you weak points"}, {7, "in your art?"}, 6, "Weak points are :             "),
    Say({8, "Ok now for the rest of"}, {9, "this app"}),
};

// Prompt and answer rows are counted apart: after the wipe the third question is typed on rows 6
// and 7 but answered on row 8, below the two answers still standing.
constexpr Step Composer[] = {
    Ask({11, "How long have you been"}, {12, "composing?"}, 6, "He has been composing for:    "),
    Ask({13, "Average amount of work you"}, {14, "can produce a month?"}, 7,
        "Average amoount of work per month:  "),
    Say({15, ClearingRemark}),
    PauseFor(300),
    ClearPrompts(),
    Ask({6, "How do you rate your work?"}, {7, "(1-10)"}, 8, "Rates work as :       "),
    Ask({8, "What type of music do you"}, {9, "compose?"}, 9, "type of music composed :  "),
    Ask({10, "What are your strong points"}, {11, "in your work?"}, 10,
        "his strong points are :  "),
    Ask({12, "What are your weak points"}, {13, "in your work?"}, 11, "His weak points are :    "),
    Say({14, "Ok now for the rest"}),
};

// The board's first four records follow one another in the file although remarks come between
// their questions; each is written as soon as it is answered, so a break loses none of them.
constexpr Step DistributionSite[] = {
    Ask({11, "What is your boards name?"}, 6, "Their Boards Name Is:     "),
    Say({12, ClearingRemark}),
    PauseFor(300),
    ClearPrompts(),
    Ask({6, "What is the number to your"}, {7, "board?"}, 7, "Their Boards Number Is:   "),
    PauseFor(500, 10, 8),
    Say({9, "Ahh nice number i"}),
    PauseFor(200),
    // The lower-case "i" is put right in one stroke, then the sentence goes on.
    WriteAt(26, 9, "I "),
    PauseFor(100),
    TypeHere("might call"),
    Say({10, "Their sometime"}),
    PauseFor(400),
    Say({11, "Ok now I'm just going to be"}, {12, "asking you questions"}),
    PauseFor(500),
    ClearPrompts(),
    Ask({6, "If your board has a NUP tell"}, {7, "me what it is. :>"}, 8,
        "Their Boards NUP Is:      "),
    Ask({8, "What is the theme of your"}, {9, "board?"}, 9, "Their Boards Theme Is:    "),
    Ask({10, "What Affils does your"}, {11, "board have?"}, 10, "Their Boards Affils Are:  "),
    AskWithEcho({12, "How many megs is your HD?"}, 11, "Their Total Megs Are:     ", 13),
    Say({14, "Lets clear our screens"}),
    PauseFor(500),
    ClearBoth(),
    Ask({6, "Now why do you want to be"}, {7, "a distro?"}, 6, "Their Reason For Applying: "),
    Say({8, "Hmm ok cool"}),
};

// The distro question has text on both sides of its answer: "5" is recorded as "willing to call 5
// Distro sites", with the blanks between the words coming from the label and the tail.
constexpr Step Courier[] = {
    Ask({11, "Do you have internet"}, {12, "access?"}, 6, "Do they have i-net access:   "),
    Say({13, ClearingRemark}),
    PauseFor(300),
    ClearPrompts(),
    Say({6, "Hmm, that can be good"}),
    PauseFor(350, 10, 8),
    Say({8, "Ok back to business"}),
    Ask({9, "Average amount of time you"}, {10, "can call LD a month?"}, 7,
        "amount ld a month:       "),
    Ask({11, "What speed is your modem?"}, {12, "(ie. 9600,14400)"}, 8,
        "Speed of their modem :    "),
    AskWithTail({13, "How many Distro Sites"}, {14, "are you willing to call"}, 9,
                "willing to call ", " Distro sites"),
    ClearPrompts(),
    Ask({6, "How often will you call"}, {7, "the WHQ?"}, 10,
        "How often they will call WHQ  :          "),
    Say({8, "Ok now for the rest. :>"}),
    PauseFor(350),
};

// Row 9 gets no answer of its own: the rating is on row 8 and the scanner answer on row 10.
constexpr Step SketchArtist[] = {
    Ask({11, "How long have you been"}, {12, "sketching?"}, 6, "Length of time skecthing:   "),
    Say({13, ClearingRemark}),
    PauseFor(300),
    ClearPrompts(),
    Say({6, "Hmm, that's wicked"}),
    PauseFor(350, 10, 8),
    Say({8, "Ok back to business"}),
    Ask({9, "Average amount of work you"}, {10, "can produce a month?"}, 7,
        "amount produced a month:       "),
    Ask({11, "How do you rate your work"}, {12, "(1-10)?"}, 8, "rate (1-10) :                  "),
    ClearPrompts(),
    Ask({6, "Do you have or have"}, {7, "access to a scanner?"}, 10,
        "Scanner access  :                 "),
    Ask({8, "What are your strong"}, {9, "points in art?"}, 11, "Strong Points :                "),
    Ask({10, "What are your weak points"}, {11, "in art?"}, 12, "Weak Points  :                  "),
    Say({12, "Ok now for the rest. :>"}),
    PauseFor(350),
};

}  // namespace

// A role is looked up as entry role - 1, so the order must match the menu's captions: role 5 is
// entry 4, "DiSTAPP.KuV". An eighth entry would not compile, but a missing one would leave an
// empty entry at the end. The steps are only referred to, which holds because the tables above
// live as long as the program.
const Questionnaire Questionnaires[RoleCount] = {
    {"ANSIAPP.KUV", "Ansi App Generator.", true, AnsiArtist},
    {"CODEAPP.KUV", "Coder App Generator.", true, Coder},
    {"VGARIPAP.KUV", "VGA/RiP App Generator.", true, VgaRipArtist},
    {"COMPAPP.KUV", "Composer App Generator.", true, Composer},
    {"DiSTAPP.KuV", "Distro App Generator.", false, DistributionSite},
    {"COURIAPP.KUV", "Courier App Generator.", true, Courier},
    {"SKETCAPP.KUV", "Sketch App Generator.", true, SketchArtist},
};

}  // namespace applygen
