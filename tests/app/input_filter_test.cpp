// SPDX-License-Identifier: Apache-2.0
// The user name and password boxes refuse blanks (and the name a list of
// punctuation), however the text arrives.

#include "form_fixture.h"
#include "support/named_text.h"

namespace kw::test {
namespace {

// Box picks txt1 or txt2; How decides whether the text goes through userEdit with a caret or
// through setText.
enum class Box { Name, Password };
enum class How { Typed, Pasted, ByProgram };

struct FilterCase {
    const char* name;
    Box box;
    std::string before;  // text already in the box (set by the program)
    How how;
    std::string edit;  // the text after the user's edit, or the text the program sets
    // Unused for ByProgram rows, which carry 0.
    int caret;         // where the user's edit leaves the caret
    std::string expected;

    friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }
};

class InputFilterTest : public FormFixture, public ::testing::WithParamInterface<FilterCase> {
protected:
    void SetUp() override { start(); }
};

// In every row the box keeps only the text before the first refused character, for example "ab!cd"
// becomes "ab"; é is refused in the name while ë is kept, and the password box refuses only
// blanks.
const FilterCase kFilterCases[] = {
    {"AmpersandTypedAtTheEnd", Box::Name, "ab", How::Typed, "ab&", 3, "ab"},
    {"BlankTypedInTheName", Box::Name, "ab", How::Typed, "ab ", 3, "ab"},
    {"BlankTypedInThePassword", Box::Password, "pw", How::Typed, "pw ", 3, "pw"},
    {"BangTypedInTheMiddle", Box::Name, "abcd", How::Typed, "ab!cd", 3, "ab"},
    {"PastedNameWithADot", Box::Name, "", How::Pasted, "john.doe", 8, "john"},
    {"PastedPasswordWithABlank", Box::Password, "", How::Pasted, "pass word", 9, "pass"},
    {"AccentedRefusedCharacter", Box::Name, "", How::Pasted, "renée", 6, "ren"},
    {"OtherAccentsStay", Box::Name, "", How::Pasted, "zoë-4@x#\"\\", 11, "zoë-4@x#\"\\"},
    {"EveryListedCharacterIsRefused", Box::Name, "", How::Pasted, "a²&é'(è_çà)=$*ù!:;,<>+.§/?%µ¨£", 40, "a"},
    {"PunctuationIsFineInThePassword", Box::Password, "", How::Typed, "p&s:w.rd", 8, "p&s:w.rd"},
    {"NameSetByTheProgramIsCut", Box::Name, "", How::ByProgram, "john_doe", 0, "john"},
    {"ClearedBoxStaysEmpty", Box::Name, "abc", How::ByProgram, "", 0, ""},
};

TEST_P(InputFilterTest, CutsBackBeforeTheFirstRefusedCharacterWithTheCaretAtTheEnd)
{
    const FilterCase& c = GetParam();
    TextBox& box = c.box == Box::Name ? form->txt1 : form->txt2;
    box.setText(c.before);
    // A program-set text is filtered the same way as a typed or pasted one.
    if (c.how == How::ByProgram)
        box.setText(c.edit);
    else
        box.userEdit(c.edit, c.caret);
    EXPECT_EQ(box.text(), c.expected);
    // The caret is checked only when the filter actually cut the text; it must then sit at the end
    // of what is left.
    if (box.text() != c.edit) {
        EXPECT_EQ(box.selStart(), static_cast<int>(c.expected.size()));
    }
    // Refusals are silent: no message box appears.
    EXPECT_TRUE(platform.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Boxes, InputFilterTest, ::testing::ValuesIn(kFilterCases), CaseName{});

TEST_F(FormFixture, PasswordBoxClearsThePlaceholderWhenItGetsTheFocus)
{
    start();
    // Only the exact lowercase text is treated as the placeholder, so this mixed-case text
    // survives the focus.
    form->txt2.setText("No_data_found");
    form->setFocus(form->txt2);
    EXPECT_EQ(form->txt2.text(), "No_data_found");

    form->setFocus(form->txt1);
    form->txt2.setText("no_data_found");
    form->setFocus(form->txt2);
    // Gaining the focus clears the lowercase placeholder.
    EXPECT_EQ(form->txt2.text(), "");
}

}  // namespace
}  // namespace kw::test
