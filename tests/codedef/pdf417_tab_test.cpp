// The PDF417 tab against the simulator: a round trip through its own
// controls, its field and whole-tab checks, Teach and "Use code properties"
// over result fixtures, and the two reverts.
#include "family_tab_fixture.h"

#include <QPushButton>
#include "codedef/code_geometry_dialog.h"
#include "codedef/config_code_def_tab3_pdf417.h"

#include "controls/button_draw.h"

namespace vt::test {
namespace {

using vt::sim::CodeFamily;
using Tab = CConfigCodeDefTab3PDF417;

// Adds two helpers to the shared family-tab fixture: Open brings up the PDF417 tab with the
// sensor's current data, and PutResult plants one read result for Teach and UseCodeProperties to
// work over.
struct Pdf417Tab : FamilyTabFixture {
    Tab* Open() {
        OpenConfiguration(CODE_TYPE_PDF417);
        // Entering the tab waits for the sensor's reply to the PDF417 get command, so the edits
        // already hold the sensor's values when Open returns.
        EnterCodeTab(CMD_GET_PDF417_DATA);
        // Drops whatever was recorded while opening, so later checks of prompt.messages() count
        // only what the test itself triggers.
        prompt.clear();
        return CodeTabAs<Tab>();
    }
    // Writes one result record into slot i: the polarity word, the mirror word, then rows and
    // columns in that order in ints3, as Teach reads them below.
    void PutResult(int i, const char* polarity, const char* mirror, int rows, int cols) {
        Pdf417ResultRecord r;
        r.texts0[0].Assign(polarity);
        r.texts0[1].Assign(mirror);
        r.ints3 = {rows, cols};
        // i indexes m_CodeResults directly, so it must stay below that table's size (the loop
        // below fills up to kMaxCodesPerReading).
        state().m_CodeResults[static_cast<std::size_t>(i)] = r;
    }
};

TEST_F(Pdf417Tab, RoundTripThroughItsControls) {
    Tab* tab = Open();
    ASSERT_NE(tab, nullptr);
    // The sensor's items in order; the checks below read index 0 to 3 as columns from/to and rows
    // from/to, 6 as contrast and 11 as the strict-model word.
    QStringList expected = ItemTexts(CodeData(CodeFamily::Pdf417));
    // Tab 2 shows what the sensor keeps.
    EXPECT_EQ(tab->edit(Tab::ColsMin)->text(), expected[0]);
    EXPECT_EQ(tab->edit(Tab::ColsMax)->text(), expected[1]);
    EXPECT_EQ(tab->edit(Tab::RowsMin)->text(), expected[2]);
    EXPECT_EQ(tab->edit(Tab::RowsMax)->text(), expected[3]);
    EXPECT_EQ(tab->edit(Tab::Contrast)->text(), expected[6]);
    // The check box is on exactly when the sensor's word is "yes".
    EXPECT_EQ(tab->strictModel()->isChecked(), expected[11] == "yes");
    EXPECT_EQ(tab->windowTitle(), window->text(1053));
    SaveScreenshot(*codeDefinition, "code_definition_tab2_pdf417");

    // One spin step up, which the expected list mirrors further down as the old number plus one
    // (for example 5 becomes 6).
    ClickSpin(tab->spin(Tab::ColsMin), +1);
    // Each edit is typed and then left for the next control, so its field check runs on leaving,
    // as a user would trigger it.
    TypeAndLeave(tab->edit(Tab::RowsMax), "80", tab->edit(Tab::Contrast));
    TypeAndLeave(tab->edit(Tab::Contrast), "45", tab->polarity());
    // Index 1 of polarity is sent as "light_on_dark" and index 1 of mirror as "yes", as the
    // expected items show after leaving.
    tab->polarity()->setCurrentIndex(1);
    tab->mirror()->setCurrentIndex(1);
    ClickCheck(tab->strictModel());
    // Works the geometry dialog once it opens: width from becomes 3 and the dialog is accepted,
    // which reaches the sensor as item 7.
    prompt.setDialogHandler(DialogHandler<CPDF417CodeGeometry>([](CPDF417CodeGeometry& g) {
        g.widthMin()->setText("3");
        g.accept();
        return g.result();
    }));
    QTest::mouseClick(tab->geometryButton(), Qt::LeftButton);
    // On failure the recorded texts are printed, joined by '|'.
    EXPECT_TRUE(prompt.messages().isEmpty()) << Texts().join('|').toStdString();
    // The simulator's validation flag reads 1 while the tab is still open and 0 once its data has
    // been sent on leaving.
    EXPECT_EQ(state().m_bValidationFailed, 1);

    // Leaving to tab 0 waits for the PDF417 set command, whose data the simulator then holds.
    LeaveToTab0(CMD_SET_PDF417_DATA);
    expected[0] = QString::number(expected[0].toInt() + 1);
    expected[3] = "80";
    expected[4] = "light_on_dark";
    expected[5] = "yes";
    expected[6] = "45";
    expected[7] = "3";
    // The one click toggled the check box, so the word flips whichever way it started.
    expected[11] = expected[11] == "yes" ? "no" : "yes";
    EXPECT_EQ(ItemTexts(CodeData(CodeFamily::Pdf417)), expected);
    EXPECT_EQ(state().m_bValidationFailed, 0);

    // A fresh get reads back what the sensor now keeps, proving the sent values survive the round
    // trip.
    EnterCodeTab(CMD_GET_PDF417_DATA);
    tab = CodeTabAs<Tab>();
    EXPECT_EQ(tab->edit(Tab::ColsMin)->text(), expected[0]);
    EXPECT_EQ(tab->edit(Tab::RowsMax)->text(), "80");
    EXPECT_EQ(tab->edit(Tab::Contrast)->text(), "45");
    EXPECT_EQ(tab->polarity()->currentIndex(), 1);
    EXPECT_EQ(tab->mirror()->currentIndex(), 1);
    EXPECT_EQ(tab->strictModel()->isChecked(), expected[11] == "yes");
}

TEST_F(Pdf417Tab, FieldChecksOnLeavingAndTheWholeTab) {
    Tab* tab = Open();
    // One typed value per field; message is the text number of the refusal expected on leaving.
    struct Case {
        Tab::Field field;
        const char* typed;
        int message;  // 0: accepted
    };
    // Columns are taken from 1 to 30, rows from 3 to 90 and contrast from 1 to 100; each row of
    // cases probes one bound from both sides.
    const Case cases[] = {
        {Tab::ColsMin, "0", 9870},  {Tab::ColsMin, "1", 0},     {Tab::ColsMin, "30", 0},
        {Tab::ColsMin, "31", 9870}, {Tab::ColsMax, "0", 9871},  {Tab::ColsMax, "31", 9871},
        {Tab::RowsMin, "2", 9872},  {Tab::RowsMin, "3", 0},     {Tab::RowsMax, "91", 9873},
        {Tab::RowsMax, "90", 0},    {Tab::Contrast, "0", 9878}, {Tab::Contrast, "101", 9878},
        {Tab::Contrast, "100", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.typed);
        // A refused value must bring this text back.
        const QString before = tab->edit(c.field)->text();
        prompt.clear();
        // Leaving to the check box is what fires the field check.
        TypeAndLeave(tab->edit(c.field), c.typed, tab->strictModel());
        if (c.message == 0) {
            EXPECT_TRUE(prompt.messages().isEmpty());
            EXPECT_EQ(tab->edit(c.field)->text(), c.typed);
            // An accepted value clears the pending-error mark; a refusal sets it and keeps the
            // focus on the field.
            EXPECT_FALSE(tab->errorPending());
        } else {
            ASSERT_EQ(prompt.messages().size(), 1);
            EXPECT_EQ(prompt.messages()[0].text, window->text(c.message));
            // Every refusal carries caption 9860.
            EXPECT_EQ(prompt.messages()[0].caption, window->text(9860));
            EXPECT_EQ(tab->edit(c.field)->text(), before);
            EXPECT_TRUE(tab->edit(c.field)->hasFocus());
            EXPECT_TRUE(tab->errorPending());
        }
    }

    // The whole-tab check resets a bad field to its lower bound without a word.
    struct Whole {
        Tab::Field field;
        const char* text;
        const char* reset;
    };
    // Each entry is a bad text and the text the whole-tab check puts in its place: columns fall
    // back to 1, rows to 3 (RowsMax too) and contrast to 1.
    const Whole resets[] = {{Tab::ColsMin, "0", "1"},
                            {Tab::ColsMax, "31", "1"},
                            {Tab::RowsMin, "2", "3"},
                            {Tab::RowsMax, "91", "3"},
                            {Tab::Contrast, "101", "1"}};
    for (const Whole& w : resets) {
        SCOPED_TRACE(w.text);
        // Every round starts from valid values in all five fields (columns 1 to 30, rows 3 to 90,
        // contrast 30), then spoils exactly one.
        TypeAndLeave(tab->edit(Tab::ColsMin), "1", tab->strictModel());
        for (int f : {Tab::ColsMax, Tab::RowsMin, Tab::RowsMax, Tab::Contrast})
            Put(tab->edit(f), f == Tab::ColsMax    ? "30"
                              : f == Tab::Contrast ? "30"
                              : f == Tab::RowsMin  ? "3"
                                                   : "90");
        Put(tab->edit(w.field), w.text);
        prompt.clear();
        // ValidateInput answers -1 when it refuses the tab.
        EXPECT_EQ(tab->ValidateInput(), -1);
        EXPECT_TRUE(prompt.messages().isEmpty());
        EXPECT_EQ(tab->edit(w.field)->text(), w.reset);
        EXPECT_TRUE(tab->edit(w.field)->hasFocus());
    }
    // From above to: 6071 with the focus on from.
    Put(tab->edit(Tab::ColsMin), "1");
    Put(tab->edit(Tab::Contrast), "30");
    Put(tab->edit(Tab::RowsMin), "50");
    Put(tab->edit(Tab::RowsMax), "40");
    prompt.clear();
    EXPECT_EQ(tab->ValidateInput(), -1);
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages()[0].text, window->text(6071));
    EXPECT_TRUE(tab->edit(Tab::RowsMin)->hasFocus());
    // An empty field is focused, nothing said.
    Put(tab->edit(Tab::RowsMax), "");
    prompt.clear();
    EXPECT_EQ(tab->ValidateInput(), -1);
    EXPECT_TRUE(prompt.messages().isEmpty());
    EXPECT_TRUE(tab->edit(Tab::RowsMax)->hasFocus());
}

TEST_F(Pdf417Tab, TeachAndUseCodePropertiesOverResults) {
    Tab* tab = Open();
    // Polarity reads dark, light, dark, so Teach settles on item 2 ("any"); mirror is "no"
    // throughout, item 0; columns 10, 12, 11 give 10 to 12 and rows 10, 12, 6 give 6 to 12.
    PutResult(0, "dark_on_light", "no", 10, 10);
    PutResult(1, "light_on_dark", "no", 12, 12);
    PutResult(2, "dark_on_light", "no", 6, 11);
    state().m_nReadCount = 3;
    tab->Teach();
    EXPECT_EQ(tab->polarity()->currentIndex(), 2);  // any
    EXPECT_EQ(tab->mirror()->currentIndex(), 0);    // all "no"
    EXPECT_EQ(tab->edit(Tab::ColsMin)->text(), "10");
    EXPECT_EQ(tab->edit(Tab::ColsMax)->text(), "12");
    EXPECT_EQ(tab->edit(Tab::RowsMin)->text(), "6");
    EXPECT_EQ(tab->edit(Tab::RowsMax)->text(), "12");

    // Only result 1 counts here: light_on_dark is item 1 and its 12 columns become both bounds.
    tab->UseCodeProperties(1);
    EXPECT_EQ(tab->polarity()->currentIndex(), 1);
    EXPECT_EQ(tab->edit(Tab::ColsMin)->text(), "12");
    EXPECT_EQ(tab->edit(Tab::ColsMax)->text(), "12");

    // Nothing read: nothing taught.
    state().m_nReadCount = 0;
    Put(tab->edit(Tab::ColsMin), "5");
    tab->Teach();
    EXPECT_EQ(tab->edit(Tab::ColsMin)->text(), "5");

    // More codes than kept: the 100 kept are read, no further.
    for (int i = 0; i < kMaxCodesPerReading; ++i)
        PutResult(i, "dark_on_light", "yes", 3 + i % 80, 1 + i % 30);
    state().m_nReadCount = 150;
    tab->Teach();
    EXPECT_EQ(tab->edit(Tab::ColsMin)->text(), "1");
    EXPECT_EQ(tab->edit(Tab::ColsMax)->text(), "30");
    EXPECT_EQ(tab->edit(Tab::RowsMax)->text(), "82");
    // Every mirror word is "yes", so Teach picks item 1.
    EXPECT_EQ(tab->mirror()->currentIndex(), 1);
}

TEST_F(Pdf417Tab, RevertStandardThenEnhanced) {
    Tab* tab = Open();
    // Each revert posts a get, so the count before lets each wait below look for exactly one more
    // reply.
    const int gets = Count(CMD_GET_PDF417_DATA);
    QTest::mouseClick(tab->revertButton(0), Qt::LeftButton);
    ASSERT_TRUE(WaitHandled(CMD_GET_PDF417_DATA, gets + 1));
    ASSERT_TRUE(Idle());
    // The standard revert reports 6068 and brings contrast 30, polarity item 0 and the simulator's
    // reverted data set 0.
    EXPECT_EQ(Texts(), QStringList{window->text(6068)});
    EXPECT_EQ(tab->edit(Tab::Contrast)->text(), "30");
    EXPECT_EQ(tab->polarity()->currentIndex(), 0);
    EXPECT_EQ(ItemTexts(CodeData(CodeFamily::Pdf417)),
              ItemTexts(vt::sim::revertedCodeData(0, CodeFamily::Pdf417)));

    prompt.clear();
    QTest::mouseClick(tab->revertButton(1), Qt::LeftButton);
    ASSERT_TRUE(WaitHandled(CMD_GET_PDF417_DATA, gets + 2));
    ASSERT_TRUE(Idle());
    // The enhanced revert reports 6069 with contrast 15, polarity item 2 and strict model off.
    EXPECT_EQ(Texts(), QStringList{window->text(6069)});
    EXPECT_EQ(tab->edit(Tab::Contrast)->text(), "15");
    EXPECT_EQ(tab->polarity()->currentIndex(), 2);
    EXPECT_FALSE(tab->strictModel()->isChecked());

    // The mark lives as long as the tab: the next show says it again.
    prompt.clear();
    // A get posted while the simulator is marked busy still ends in the 6069 notice, since the
    // mark stays with the tab.
    state().m_bBusy = 1;
    window->PostSensorCommand(CMD_GET_PDF417_DATA);
    ASSERT_TRUE(WaitHandled(CMD_GET_PDF417_DATA, gets + 3));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Texts(), QStringList{window->text(6069)});
}

TEST_F(Pdf417Tab, UnknownMirrorWordShowsNoAndNoSelectionSendsAny) {
    OpenConfiguration(CODE_TYPE_PDF417);
    // Item 5 carries a mirror word the tab doesn't know; it must show as item 0.
    SetCodeItem(CodeFamily::Pdf417, 5, "sideways");
    EnterCodeTab(CMD_GET_PDF417_DATA);
    Tab* tab = CodeTabAs<Tab>();
    EXPECT_EQ(tab->mirror()->currentIndex(), 0);
    // No selection at all is sent as "any".
    tab->mirror()->setCurrentIndex(-1);
    LeaveToTab0(CMD_SET_PDF417_DATA);
    EXPECT_EQ(CodeData(CodeFamily::Pdf417)[5].asString(), "any");
}

}  // namespace
}  // namespace vt::test
