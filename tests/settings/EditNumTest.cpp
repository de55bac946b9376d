/*
 * Checks EditNum, a number field that validates text as it is typed. InitField formats Value with
 * formatStr, records that text as LastOkStr, opens the gate that lets later typing be checked, and
 * picks message texts by Langage. After that, each typed text is either kept, set back to
 * LastOkStr or clamped to a limit; the typing raises ValueChange once and a correction once more,
 * so a corrected text counts two. Set places a value directly and raises nothing. The fixture
 * hosts one field in a window and counts ValueChange calls.
 */
#include "program/settings/EditNum.h"
#include "platform/framework/Window.h"
#include "support/UserFixture.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class HostWindow : public fw::Window {
public:
    HostWindow() : fw::Window(fw::Window::Design{}) {}
    EditNum* MakeField() { return Add<EditNum>(u"EF"_s, 10, 10, 90, 22); }
};

class EditNumTest : public fwtest::UserFixture {
protected:
    void SetUp() override
    {
        UserFixture::SetUp();
        window = std::make_unique<HostWindow>();
        ef = window->MakeField();
        // Replaces any handler with a counter, so only these tests' typing is counted.
        ef->ValueChange = [this] { ++valueChanges; };
    }
    void TearDown() override
    {
        window.reset();
        UserFixture::TearDown();
    }
    // The calibration field's settings, at value.
    void Configure(double value)
    {
        ef->Value = value;
        ef->HasMinimum = true;
        ef->MinValue = 50.0;
        ef->HasMaximum = true;
        ef->MaxValue = 200.0;
        ef->formatStr = u"###.0"_s;
        ef->SilentMode = true;
        // InitField comes last so the shown text uses the pattern set just above.
        ef->InitField();
    }

    std::unique_ptr<HostWindow> window;
    EditNum* ef = nullptr;
    int valueChanges = 0;
};

TEST_F(EditNumTest, InitField_ShowsTheFormattedValueWithoutValidatingIt)
{
    Configure(135.0);
    EXPECT_EQ(ef->Text(), u"135.0"_s);
    EXPECT_EQ(ef->LastOkStr, u"135.0"_s);
    EXPECT_TRUE(ef->CanChange);
    // Showing the first value raises no ValueChange.
    EXPECT_EQ(valueChanges, 0);
    EXPECT_EQ(ef->StrEditNumMin, u"This value should be greater than "_s);
    EXPECT_EQ(ef->StrEditNumMax, u"This value should be less than "_s);
    EXPECT_EQ(ef->Warning, u"Warning"_s);
}

TEST_F(EditNumTest, InitField_FrenchOrUnchangedTextsByLangage)
{
    ef->Langage = 1;
    ef->InitField();
    EXPECT_EQ(ef->StrEditNumMin, QString::fromUtf8("Cette valeur doit être supérieure à "));
    EXPECT_EQ(ef->StrEditNumMax, QString::fromUtf8("Cette valeur doit être inférieure à "));
    EXPECT_EQ(ef->Warning, u"Attention"_s);
    // Langage 7 leaves the French texts from the call before.
    ef->Langage = 7;
    ef->InitField();
    EXPECT_EQ(ef->Warning, u"Attention"_s);
}

TEST_F(EditNumTest, GateClosedBeforeInitField_TextStandsUnchecked)
{
    ef->Value = 3.0;
    ef->LastOkStr = u"3"_s;
    // Without InitField the gate stays closed, so the text is neither checked, parsed into Value
    // nor counted.
    ef->Type(u"abc"_s);
    EXPECT_EQ(ef->Text(), u"abc"_s);
    EXPECT_EQ(ef->Value, 3.0);
    EXPECT_EQ(ef->LastOkStr, u"3"_s);
    EXPECT_EQ(valueChanges, 0);
}

// One typing case: the mode and limits to use, the text typed, and the text, value and change
// count expected after it.
struct TypedCase {
    const char* name;
    bool onlyInteger;
    bool limits;
    const char16_t* typed;
    const char16_t* shown;
    double value;
    int valueChanges;
};

class EditNumTyping : public EditNumTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(EditNumTyping, LeavesTextValueAndCountAsExpected)
{
    const TypedCase& c = GetParam();
    Configure(75.0);
    ef->OnlyInteger = c.onlyInteger;
    // Both limits go on or off together; when off, the Configure limits no longer apply.
    ef->HasMinimum = ef->HasMaximum = c.limits;
    ef->Type(QString::fromUtf16(c.typed));
    EXPECT_EQ(ef->Text(), QString::fromUtf16(c.shown));
    EXPECT_DOUBLE_EQ(ef->Value, c.value);
    // Whatever text is left, corrected or not, becomes the new fallback.
    EXPECT_EQ(ef->LastOkStr, ef->Text());
    EXPECT_EQ(valueChanges, c.valueChanges);
}

// Refused and below-minimum texts fall back to 75.0 and above-maximum text is clamped to 200.0,
// each with two changes; accepted text stays as typed and unformatted, so 50 shows as 50 and not
// 50.0.
INSTANTIATE_TEST_SUITE_P(Cases, EditNumTyping,
                         ::testing::Values(TypedCase{"Accepted", false, true, u"120.5", u"120.5", 120.5, 1},
                                           TypedCase{"NotANumber", false, true, u"75.0x", u"75.0", 75.0, 2},
                                           TypedCase{"IntegerModeRefusesPoint", true, true, u"80.5", u"75.0", 75.0, 2},
                                           TypedCase{"IntegerModeRefusesComma", true, true, u"80,5", u"75.0", 75.0, 2},
                                           TypedCase{"IntegerModeTakesWholeNumber", true, true, u"80", u"80", 80.0, 1},
                                           TypedCase{"BelowMinimumFallsBack", false, true, u"7", u"75.0", 75.0, 2},
                                           TypedCase{"AboveMaximumClamps", false, true, u"250", u"200.0", 200.0, 2},
                                           TypedCase{"EqualToMinimum", false, true, u"50", u"50", 50.0, 1},
                                           TypedCase{"EqualToMaximum", false, true, u"200", u"200", 200.0, 1},
                                           TypedCase{"NoLimitsTakesAnyNumber", false, false, u"-1234.25", u"-1234.25",
                                                     -1234.25, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditNumTest, RefusedText_PutsTheCaretBack)
{
    Configure(75.0);
    // Typed with the caret at 4; after the refused text is set back, the caret returns there.
    ef->Type(u"75.x0"_s, 4);
    EXPECT_EQ(ef->Text(), u"75.0"_s);
    EXPECT_EQ(ef->SelStart(), 4);
}

TEST_F(EditNumTest, OutOfRange_NotSilent_WarnsBeforeCorrecting)
{
    Configure(75.0);
    ef->SilentMode = false;
    // Each expected message is announced before the typing that shows it.
    user->ExpectMessage();
    ef->Type(u"7"_s);
    ASSERT_EQ(user->messages.size(), 1u);
    // The message joins the limit text, the limit in the field's pattern and a period; its title
    // is Warning with an exclamation mark, and it comes before the text is corrected.
    EXPECT_EQ(user->messages[0].text, u"This value should be greater than 50.0."_s);
    EXPECT_EQ(user->messages[0].buttons, 48);
    EXPECT_EQ(user->messages[0].title, u"Warning!"_s);
    EXPECT_EQ(ef->Text(), u"75.0"_s);

    user->ExpectMessage();
    ef->Type(u"250"_s);
    ASSERT_EQ(user->messages.size(), 2u);
    EXPECT_EQ(user->messages[1].text, u"This value should be less than 200.0."_s);
    EXPECT_EQ(ef->Text(), u"200.0"_s);
}

TEST_F(EditNumTest, SilentMode_CorrectsWithoutMessage)
{
    Configure(75.0);
    ef->Type(u"7"_s);
    ef->Type(u"250"_s);
    EXPECT_TRUE(user->messages.empty());
}

// A maximum the pattern cannot show exactly, and a last text that is not a
// number, would set the text back and forth without end.
TEST_F(EditNumTest, NestedCorrections_ComeToRest)
{
    Configure(75.0);
    // 200.04 shows as 200.0, which lies within the maximum, so the text settles while Value stays
    // 200.04.
    ef->MaxValue = 200.04;
    ef->Type(u"300"_s);
    EXPECT_EQ(ef->Text(), u"200.0"_s);
    EXPECT_DOUBLE_EQ(ef->Value, 200.04);

    // A fallback that is not a number is set back once and then left alone.
    ef->LastOkStr = u"junk"_s;
    ef->Type(u"x"_s);
    EXPECT_EQ(ef->Text(), u"junk"_s);
}

TEST_F(EditNumTest, GotFocus_SelectsTheWholeText)
{
    Configure(135.0);
    ef->SetSelStart(2);
    // All five characters of 135.0 are selected from 0, whatever caret was set before.
    ef->Event_GotFocus();
    EXPECT_EQ(ef->SelStart(), 0);
    EXPECT_EQ(ef->SelLength(), 5);
}

TEST_F(EditNumTest, Set_ClampsToTheLimitsAndRaisesNothing)
{
    Configure(75.0);
    ef->Set(250.0);
    EXPECT_EQ(ef->Value, 200.0);
    EXPECT_EQ(ef->Text(), u"200.0"_s);
    // The integer overload clamps too; with a minimum of 50.5 it lands on 51.0 rather than 50.5.
    ef->Set(qint32(10));
    EXPECT_EQ(ef->Value, 50.0);
    EXPECT_EQ(ef->Text(), u"50.0"_s);
    ef->MinValue = 50.5;
    ef->Set(qint32(10));
    EXPECT_EQ(ef->Value, 51.0);
    EXPECT_EQ(valueChanges, 0);
    EXPECT_TRUE(ef->CanChange);
}

TEST_F(EditNumTest, Set_MakesItsTextTheOneARefusedTextFallsBackTo)
{
    Configure(75.0);
    // Set also refreshes LastOkStr, so a refused text falls back to 120.0 and not to the starting
    // 75.0.
    ef->Set(120.0);
    EXPECT_EQ(ef->LastOkStr, u"120.0"_s);
    ef->Type(u"12x"_s);
    EXPECT_EQ(ef->Text(), u"120.0"_s);
    EXPECT_EQ(ef->Value, 120.0);
}

} // namespace
