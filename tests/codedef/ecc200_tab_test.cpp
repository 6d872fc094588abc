// The Data Matrix tab through its controls against the simulated sensor:
// the round trip of its settings, the field checks, revert, Teach and Read
// code.
#include "codedef_fixture.h"
#include "real_click.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

#include "codedef/code_geometry_dialog.h"
#include "codedef/config_code_def_tab3_ecc200.h"
#include "controls/button_draw.h"
#include "controls/num_spin_ctrl.h"
#include "core/code_types.h"

namespace vt::test {
namespace {

using Field = CConfigCodeDefTab3ECC200::Field;

struct Ecc200Tab : CodeDefinitionFixture {
    // Switches by setting the tab bar's index directly rather than by a click at the tab's place,
    // then lets the queued events run so the page reacts before the next step.
    void ClickTab(int tab) {
        tabs().tabBar()->setCurrentIndex(tab);
        QApplication::processEvents();
    }
    // Configuration 1 as Data Matrix, on tab 2 with the sensor's settings shown.
    void OpenTab() {
        // Each entry into tab 2 sends one ECC200 get, so waiting for the count to pass the value
        // taken before the click is how the test knows the code tab has been filled from the
        // sensor.
        OpenConfiguration(CODE_TYPE_ECC200);
        const int gets = Count(CMD_GET_ECC200_DATA);
        ClickTab(2);
        ASSERT_TRUE(WaitHandled(CMD_GET_ECC200_DATA, gets + 1));
        ASSERT_TRUE(Idle());
        // The code tab is rebuilt on each entry into tab 2, so the pointer must be fetched again
        // after every entry; a failed cast means the page made a tab of another family.
        tab = dynamic_cast<CConfigCodeDefTab3ECC200*>(codeDefinition->codeTab());
        ASSERT_NE(tab, nullptr);
        // Clears whatever the opening showed, so later Texts() checks see only the messages the
        // test itself provokes.
        prompt.clear();
    }
    QLineEdit* edit(Field f) { return tab->edit(f); }
    // Walks a reversed copy of the server's call log, so the first match is the most recent
    // xmlSetECC200Data; with no such call it returns a default-constructed value.
    XmlRpc::XmlRpcValue LastSet() {
        // The lambda's returned vector is a temporary bound by the range-for, so it lives until
        // the loop ends.
        for (const auto& call : [&] {
                 auto calls = sensor.server.calls();
                 std::reverse(calls.begin(), calls.end());
                 return calls;
             }())
            if (call.method == "xmlSetECC200Data") return call.params;
        return {};
    }

    // Set by OpenTab and refreshed by any test that leaves and re-enters tab 2; it points at a
    // widget the page owns.
    CConfigCodeDefTab3ECC200* tab = nullptr;
};

TEST_F(Ecc200Tab, SettingsTravelBothWaysThroughTheControls) {
    OpenTab();
    // Entering tab 2 wrote the configuration and asked for the settings.
    EXPECT_EQ(sensor.server.countCalls("xmlGetECC200Data"), 1u);
    EXPECT_GE(sensor.server.countCalls("xmlSetConfigData"), 1u);
    const XmlRpc::XmlRpcValue seeded = vt::sim::plausibleCodeData(0, vt::sim::CodeFamily::Ecc200);
    EXPECT_EQ(edit(Field::ColsMin)->text(), QString::number(seeded[0].asInt()));
    EXPECT_EQ(edit(Field::RowsMax)->text(), QString::number(seeded[3].asInt()));
    // Slant is the one field checked against a fixed text instead of the seed, because the sensor
    // keeps it in radians and the tab shows degrees.
    EXPECT_EQ(edit(Field::Slant)->text(), QStringLiteral("10"));
    EXPECT_EQ(edit(Field::Contrast)->text(), QString::number(seeded[6].asInt()));
    EXPECT_EQ(tab->polarity()->currentIndex(), 0);  // dark_on_light
    EXPECT_EQ(tab->mirror()->currentIndex(), 2);    // any
    EXPECT_TRUE(tab->strictModel()->isChecked());
    EXPECT_EQ(state().m_bValidationFailed, 0);
    EXPECT_EQ(tab->windowTitle(), window->text(1052));

    // Columns by the spin and by typing, polarity, strict model, slant, geometry.
    auto* spin = tab->findChild<CNumSpinCtrl*>(QStringLiteral("id1087"));
    // One click on the spin's up arrow; the expected "12" assumes the seeded minimum and the
    // spin's step as the simulator provides them.
    QTest::mouseClick(spin->findChild<QToolButton*>(QStringLiteral("up")), Qt::LeftButton);
    EXPECT_EQ(edit(Field::ColsMin)->text(), QStringLiteral("12"));
    TypeAndLeave(edit(Field::ColsMax), QStringLiteral("120"), tab->polarity());
    tab->polarity()->setCurrentIndex(1);
    tab->strictModel()->setChecked(false);
    TypeAndLeave(edit(Field::Slant), QStringLiteral("30"), tab->polarity());
    // The flag goes to 1 once a field differs from what the sensor sent and back to 0 after the
    // Set has gone out.
    EXPECT_EQ(state().m_bValidationFailed, 1);
    // The handler answers the geometry dialog the button opens; its size range and gap choice show
    // up as items 7, 8 and 10 of the Set.
    prompt.setDialogHandler(DialogHandler<CodeGeometryDialog>([](CodeGeometryDialog& g) {
        g.sizeFrom()->setText(QStringLiteral("3"));
        g.sizeTo()->setText(QStringLiteral("50"));
        g.gap(1)->setCurrentIndex(1);
        g.accept();
        return g.result();
    }));
    QTest::mouseClick(tab->findChild<QPushButton*>(QStringLiteral("id32863")), Qt::LeftButton);
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join('|').toStdString();

    const std::size_t sets = sensor.server.countCalls("xmlSetECC200Data");
    ClickTab(0);
    ASSERT_TRUE(Idle());
    // Leaving the code tab must send exactly one Set carrying all the pending edits, not one per
    // field.
    ASSERT_EQ(sensor.server.countCalls("xmlSetECC200Data"), sets + 1);
    const XmlRpc::XmlRpcValue sent = LastSet();
    // Exactly the changes; the rest as the sensor gave them.
    std::map<int, std::string> changed{{0, "12"},     {1, "120"}, {4, "light_on_dark"}, {7, "3"}, {8, "50"},
                                       {10, "small"}, {15, "no"}};
    // All 16 items are compared: item 13 (slant in radians) with a tolerance because it is a
    // double, changed items as int or string text, and every other item by its XML form against
    // the seed, so any stray change is caught.
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        const XmlRpc::XmlRpcValue& v = sent[i];
        if (i == 13) {
            EXPECT_NEAR(v.asDouble(), 0.5233333, 1e-6);
        } else if (changed.count(i)) {
            EXPECT_EQ(v.getType() == XmlRpc::XmlRpcValue::TypeInt ? std::to_string(v.asInt()) : v.asString(),
                      changed[i]);
        } else {
            EXPECT_EQ(v.toXml(), seeded[i].toXml());
        }
    }
    EXPECT_EQ(state().m_bValidationFailed, 0);
    EXPECT_EQ(tabs().currentTab(), 0);

    // Back on tab 2 the sensor's values show again, 30 degrees included.
    const int gets = Count(CMD_GET_ECC200_DATA);
    // Re-entering gets the values back from the simulator, so they prove what the sensor stored,
    // not what the old widgets held.
    ClickTab(2);
    ASSERT_TRUE(WaitHandled(CMD_GET_ECC200_DATA, gets + 1));
    ASSERT_TRUE(Idle());
    tab = dynamic_cast<CConfigCodeDefTab3ECC200*>(codeDefinition->codeTab());
    EXPECT_EQ(edit(Field::ColsMin)->text(), QStringLiteral("12"));
    EXPECT_EQ(edit(Field::ColsMax)->text(), QStringLiteral("120"));
    EXPECT_EQ(edit(Field::Slant)->text(), QStringLiteral("30"));
    EXPECT_EQ(tab->polarity()->currentIndex(), 1);
    EXPECT_FALSE(tab->strictModel()->isChecked());
}

// A plain test without the fixture: only the conversion functions are exercised.
TEST(Ecc200Slant, ThirtyDegreesGoAsTheSensorsRadiansAndComeBack) {
    EXPECT_NEAR(SlantToRadians(30), 0.5233333, 1e-7);
    for (int degrees = 0; degrees <= 30; ++degrees) {
        const double sent = SlantToRadians(degrees);
        // Rounding to six decimals mimics what the value becomes after a trip through the sensor;
        // each whole degree from 0 to 30 must survive both the exact and the rounded value.
        const double onWire = std::round(sent * 1e6) / 1e6;  // six decimals
        EXPECT_EQ(SlantToDegrees(sent), degrees);
        EXPECT_EQ(SlantToDegrees(onWire), degrees);
    }
    // 0.17 lies between the radian values of 9 and 10 degrees; the result is 9, not 10.
    EXPECT_EQ(SlantToDegrees(0.17), 9);  // a fraction still truncates
}

// One table: what leaving a field with a value shows and leaves in it.
TEST_F(Ecc200Tab, FieldChecksOnLeavingAnEdit) {
    // Each row gives the edit, the text typed, the message expected (0 for none) and the text the
    // field holds afterwards.
    OpenTab();
    struct Case {
        QLineEdit* edit;
        const char* typed;
        int message;  // 0: none
        const char* after;
    };
    QLineEdit* codes = tab1().codesEdit();
    QLineEdit* time = tab1().timeEdit();
    // The byte arrays keep the Latin-1 texts alive, so the raw pointers placed in the table stay
    // valid for the whole loop.
    const QByteArray codesText = codes->text().toLatin1();
    const QByteArray timeText = time->text().toLatin1();
    const char* codesBefore = codesText.constData();
    const char* timeBefore = timeText.constData();
    // In the table, some refused values are replaced by a bound or a default while others stay as
    // typed; the expected texts are the contract being tested.
    const Case cases[] = {
        {edit(Field::ColsMin), "9", 9861, "10"},  {edit(Field::ColsMin), "11", 6074, "11"},
        {edit(Field::ColsMin), "12", 0, "12"},    {edit(Field::ColsMax), "146", 9862, "144"},
        {edit(Field::RowsMin), "7", 9863, "8"},   {edit(Field::RowsMax), "9", 6074, "9"},
        {edit(Field::RowsMax), "144", 0, "144"},  {edit(Field::Slant), "31", 9867, "10"},
        {edit(Field::Contrast), "0", 9868, "30"}, {edit(Field::Contrast), "101", 9868, "30"},
        {edit(Field::ColsMin), "", 9861, "12"},   {codes, "0", 9850, codesBefore},
        {codes, "11", 9850, codesBefore},         {time, "9", 9851, timeBefore},
        {time, "5001", 9851, timeBefore},         {codes, "", 9850, codesBefore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit->objectName().toStdString()) + " '" + c.typed + "'");
        // The codes and time fields belong to tab 1 and must be visible to take focus, so tab 0 is
        // selected first; the focus then leaves towards the code type list on that tab, or towards
        // polarity on the code tab.
        const bool onTab1 = c.edit == codes || c.edit == time;
        if (onTab1) tabs().SelectTab(0);
        QWidget* elsewhere = onTab1 ? static_cast<QWidget*>(tab1().codeTypeList()) : tab->polarity();
        TypeAndLeave(c.edit, QString::fromLatin1(c.typed), elsewhere);
        EXPECT_EQ(Texts(), c.message ? QStringList{window->text(c.message)} : QStringList{});
        EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.after));
        if (c.message) {
            // A refused field takes the focus back, so the user stays on it.
            EXPECT_TRUE(c.edit->hasFocus());
        }
        prompt.clear();
        // Both tabs' pending-error flags are cleared by hand, or a refused row would make the next
        // row's tab switch or leave behave differently.
        tab->setErrorPending(false);
        tab1().setErrorPending(false);
        if (!onTab1) continue;
        // Only the tab-1 rows moved away from tab 2, so only they switch back.
        tabs().SelectTab(2);
    }
}

TEST_F(Ecc200Tab, NoCheckTowardsEscapeOrARevertButton) {
    OpenTab();
    for (QWidget* to :
         {static_cast<QWidget*>(window->wizardButton(1027)), static_cast<QWidget*>(tab->revertButton(0)),
          static_cast<QWidget*>(tab->revertButton(1))}) {
        ASSERT_NE(to, nullptr);
        // Buttons normally do not take focus by click policy; StrongFocus makes the focus really
        // move there, so the test proves the check is skipped for these targets and not merely
        // never triggered.
        to->setFocusPolicy(Qt::StrongFocus);
        TypeAndLeave(edit(Field::ColsMin), QStringLiteral("9"), to);
        EXPECT_TRUE(Texts().isEmpty()) << to->objectName().toStdString();
    }
    // Nor while the code tab is replaced; the leave flag a reset left behind
    // does not stop the checks of the next connection.
    state().m_bCodeTabSwitching = 1;
    // With the switching flag set, the same out-of-range value passes silently.
    TypeAndLeave(edit(Field::ColsMin), QStringLiteral("9"), tab->polarity());
    EXPECT_TRUE(Texts().isEmpty());
    state().m_bCodeTabSwitching = 0;
    state().m_bLeaving = 1;
    TypeAndLeave(edit(Field::ColsMin), QStringLiteral("9"), tab->polarity());
    EXPECT_EQ(Texts(), QStringList{window->text(9861)});
}

// A refused field keeps the user on its tab; a whole-tab check refuses
// "from" above "to" before anything is sent.
TEST_F(Ecc200Tab, APendingErrorOrAnOrderErrorBringsTheTabBack) {
    OpenTab();
    // 9 is below the least number of columns, which leaves the error pending on the tab.
    TypeAndLeave(edit(Field::ColsMin), QStringLiteral("9"), tab->polarity());
    ASSERT_TRUE(tab->errorPending());
    prompt.clear();
    // The first tab click after a refusal is swallowed: the tab stays on 2 and the pending flag is
    // cleared, so the click after that would go through.
    ClickTab(0);
    EXPECT_EQ(tabs().currentTab(), 2);
    EXPECT_FALSE(tab->errorPending());

    const std::size_t sets = sensor.server.countCalls("xmlSetECC200Data");
    // Each value passes its own field check; only the whole-tab check made on the tab switch sees
    // 20 above 12.
    TypeAndLeave(edit(Field::ColsMin), QStringLiteral("20"), tab->polarity());
    TypeAndLeave(edit(Field::ColsMax), QStringLiteral("12"), tab->polarity());
    ClickTab(0);
    EXPECT_EQ(tabs().currentTab(), 2);
    EXPECT_EQ(Texts(), QStringList{window->text(6071)});
    EXPECT_TRUE(edit(Field::ColsMin)->hasFocus());
    // The order error is caught before any Set is sent, and the unsent-changes flag stays at 1.
    EXPECT_EQ(sensor.server.countCalls("xmlSetECC200Data"), sets);
    EXPECT_EQ(state().m_bValidationFailed, 1);

    // While changes wait, entering tab 2 again keeps them: no write, no get.
    const std::size_t gets = sensor.server.countCalls("xmlGetECC200Data");
    // Asking for the same family while changes are pending keeps the existing tab object and its
    // typed values instead of reloading from the sensor.
    codeDefinition->ChangeCodeTab(CODE_TYPE_ECC200, tab1().codeTypeText());
    EXPECT_EQ(codeDefinition->codeTab(), tab);
    EXPECT_EQ(sensor.server.countCalls("xmlGetECC200Data"), gets);
    EXPECT_EQ(edit(Field::ColsMax)->text(), QStringLiteral("12"));
}

TEST_F(Ecc200Tab, RevertBringsTheStandardOrEnhancedSet) {
    OpenTab();
    struct Case {
        int kind;
        int message;
        const char* contrast;
        const char* slant;
    };
    // Enhanced (kind 1) runs first, then standard (kind 0); each revert is followed by a get, and
    // contrast and slant show which set came back.
    for (const Case& c : {Case{1, 6069, "15", "30"}, Case{0, 6068, "30", "10"}}) {
        SCOPED_TRACE(c.kind);
        const int gets = Count(CMD_GET_ECC200_DATA);
        QTest::mouseClick(tab->revertButton(c.kind), Qt::LeftButton);
        ASSERT_TRUE(WaitHandled(CMD_GET_ECC200_DATA, gets + 1));
        ASSERT_TRUE(Idle());
        // The simulator records which kind of revert it was asked for.
        EXPECT_EQ(sensor.model.snapshot().revertedCodeType, c.kind);
        EXPECT_EQ(Texts(), QStringList{window->text(c.message)});
        EXPECT_EQ(edit(Field::Contrast)->text(), QString::fromLatin1(c.contrast));
        EXPECT_EQ(edit(Field::Slant)->text(), QString::fromLatin1(c.slant));
        EXPECT_EQ(state().m_bSettingsReverted, 1);
        EXPECT_EQ(state().m_bSuppressTooltipOnce, 1);  // the message box is not followed by a code tooltip
        // Reset by hand so the second case sees the flag set again by its own revert.
        state().m_bSuppressTooltipOnce = 0;
        prompt.clear();
    }
}

// A list the converter cannot write sends nothing and keeps the mark.
TEST_F(Ecc200Tab, AFailedListWriteSendsNothing) {
    OpenTab();
    TypeAndLeave(edit(Field::ColsMin), QStringLiteral("14"), tab->polarity());
    // Shortening the list by one item makes the conversion for the sensor fail inside
    // SendCodeData.
    state().m_ECC200Data.pop_back();
    const int outstanding = state().m_nOutstandingCommands;
    // A nonzero result reports the failure; nothing is queued and the window does not turn busy.
    EXPECT_NE(tab->SendCodeData(), 0);
    EXPECT_EQ(state().m_nOutstandingCommands, outstanding);
    EXPECT_FALSE(state().m_bBusy);
    EXPECT_EQ(state().m_bValidationFailed, 1);
}

// Builds a reading result: the two texts are polarity and mirror, the two ints rows then columns,
// so Code(18, 24, …) yields 18 rows and 24 columns.
Ecc200ResultRecord Code(int rows, int cols, const char* polarity, const char* mirror) {
    Ecc200ResultRecord r;
    r.texts0[0].Assign(polarity);
    r.texts0[1].Assign(mirror);
    r.ints3[0] = rows;
    r.ints3[1] = cols;
    return r;
}

TEST_F(Ecc200Tab, TeachTakesInEveryCodeOfTheLastReading) {
    OpenTab();
    MainDialogState& s = state();
    s.m_nReadCount = 3;
    s.m_ResultCodeTypes[0] = CODE_TYPE_ECC200;
    s.m_CodeResults[0] = Code(12, 12, "dark_on_light", "no");
    s.m_CodeResults[1] = Code(16, 16, "light_on_dark", "no");
    s.m_CodeResults[2] = Code(14, 14, "dark_on_light", "no");
    // The reading's code type is Data Matrix, so asking for QR leaves Teach disabled.
    codeDefinition->UpdateTeachButton(CODE_TYPE_QR);
    EXPECT_FALSE(tab->teachButton()->isEnabled());
    codeDefinition->UpdateTeachButton(CODE_TYPE_ECC200);
    ASSERT_TRUE(tab->teachButton()->isEnabled());
    QTest::mouseClick(tab->teachButton(), Qt::LeftButton);
    // Teach spans all codes of the reading: sizes 12, 16 and 14 give 12 to 16 for both columns and
    // rows; mixed polarities give "any", while mirrors that are all "no" stay "no".
    EXPECT_EQ(edit(Field::ColsMin)->text(), QStringLiteral("12"));
    EXPECT_EQ(edit(Field::ColsMax)->text(), QStringLiteral("16"));
    EXPECT_EQ(edit(Field::RowsMin)->text(), QStringLiteral("12"));
    EXPECT_EQ(edit(Field::RowsMax)->text(), QStringLiteral("16"));
    EXPECT_EQ(tab->polarity()->currentIndex(), 2);  // any
    EXPECT_EQ(tab->mirror()->currentIndex(), 0);    // no
    // Taught values count as unsent changes, as typed ones do.
    EXPECT_EQ(s.m_bValidationFailed, 1);

    // One code: its own properties; more codes than kept: the 100 kept.
    s.m_nReadCount = 1;
    tab->Teach();
    EXPECT_EQ(edit(Field::ColsMax)->text(), QStringLiteral("12"));
    EXPECT_EQ(tab->polarity()->currentIndex(), 0);
    // Rows cycle 10, 12, 14 over every kept record; a read count of 5000 is above what is kept,
    // and Teach must still stay within the kept records, giving rows 10 to 14.
    for (int i = 0; i < kMaxCodesPerReading; ++i)
        s.m_CodeResults[static_cast<std::size_t>(i)] = Code(10 + 2 * (i % 3), 20, "any", "any");
    s.m_nReadCount = 5000;
    tab->Teach();
    EXPECT_EQ(edit(Field::RowsMin)->text(), QStringLiteral("10"));
    EXPECT_EQ(edit(Field::RowsMax)->text(), QStringLiteral("14"));

    // The context menu's "Use code properties" takes one code.
    s.m_CodeResults[7] = Code(18, 24, "light_on_dark", "yes");
    // Opening the menu for record 7 selects that code; the menu is hidden and its handler called
    // directly, so no menu interaction is needed.
    codeDefinition->ShowContextMenu(QPoint(0, 0), CODE_TYPE_ECC200, 7);
    codeDefinition->contextMenu()->hide();
    codeDefinition->OnUseCodeProperties();
    EXPECT_EQ(edit(Field::ColsMin)->text(), QStringLiteral("24"));
    EXPECT_EQ(edit(Field::RowsMax)->text(), QStringLiteral("18"));
    EXPECT_EQ(tab->mirror()->currentIndex(), 1);
}

TEST_F(Ecc200Tab, ReadCodeShowsTheReadingAndEnablesTeach) {
    OpenTab();
    ClickTab(0);
    ASSERT_TRUE(Idle());
    // A fresh code tab comes with Teach disabled, as no reading has been taken since it was made.
    ClickTab(2);
    ASSERT_TRUE(Idle());
    tab = dynamic_cast<CConfigCodeDefTab3ECC200*>(codeDefinition->codeTab());
    ASSERT_NE(tab, nullptr);
    EXPECT_FALSE(tab->teachButton()->isEnabled());
    const std::size_t decodes = sensor.server.countCalls("xmlDecodeImage");
    // The Read code button.
    QTest::mouseClick(codeDefinition->findChild<QAbstractButton*>(QStringLiteral("id1080")), Qt::LeftButton);
    ASSERT_TRUE(WaitHandled(CMD_GET_READ_CODE));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(sensor.server.countCalls("xmlDecodeImage"), decodes + 1);
    // The tab's settings went first, then the configuration, then the decode.
    std::vector<std::string> order;
    for (const auto& call : sensor.server.calls())
        if (call.method == "xmlSetECC200Data" || call.method == "xmlSetConfigData" ||
            call.method == "xmlDecodeImage")
            order.push_back(call.method);
    // Only the last three filtered calls matter: earlier ones come from opening the tab.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(order.end() - 3, order.end()),
              (std::vector<std::string>{"xmlSetECC200Data", "xmlSetConfigData", "xmlDecodeImage"}));
    // A successful read records one Data Matrix code, which enables Teach on the current tab.
    EXPECT_TRUE(codeDefinition->codeRead());
    EXPECT_EQ(state().m_nReadCount, 1);
    EXPECT_EQ(state().m_ResultCodeTypes[0], CODE_TYPE_ECC200);
    EXPECT_TRUE(tab->teachButton()->isEnabled());
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join('|').toStdString();
}

// "Revert to enhanced settings" clicked, and the sensor holds its reply: the
// window is busy until it comes, and nothing on the page changes meanwhile.
// The code menu (open from before) closes without "Use code properties", as
// Teach is refused; a click on a list, on Teach or on Revert again is
// refused and takes no focus, so the field holding a bad value is not left
// and runs no check, and Revert stays drawn down as the mark of the revert
// on its way (it used to pop up as the focus left it, also for a click into
// a field, which is free). The reply then shows the enhanced set with
// its one message.
TEST_F(Ecc200Tab, NothingOnThePageActsWhileARevertIsOut) {
    OpenTab();
    // The window must be active for the clicks below to move focus as they would for a user.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    MainDialogState& s = state();
    s.m_nReadCount = 1;
    s.m_ResultCodeTypes[0] = CODE_TYPE_ECC200;
    s.m_CodeResults[0] = Code(18, 24, "light_on_dark", "yes");
    codeDefinition->UpdateTeachButton(CODE_TYPE_ECC200);
    ASSERT_TRUE(tab->teachButton()->isEnabled());

    const int gets = Count(CMD_GET_ECC200_DATA);
    // The first revert call is held by the server until released, which keeps the window busy.
    sensor.server.setFaults("xmlRevertCodeDataSettings", vt::sim::MethodFaults{.hold = true, .times = 1});
    CButtonDraw* revert = tab->revertButton(1);
    ClickAt(*revert);
    // Waits up to ten seconds until the simulator actually holds the call, so busy is tested with
    // the request truly outstanding.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sensor.server.heldNow() > 0; }, 10000));
    ASSERT_TRUE(s.m_bBusy);
    ASSERT_TRUE(revert->isDown());
    QLineEdit* cols = edit(Field::ColsMin);
    ClickAt(*cols);
    EXPECT_TRUE(revert->isDown()) << "the mark came up as the focus left it";
    ASSERT_TRUE(cols->hasFocus());
    cols->selectAll();
    QTest::keyClicks(cols, QStringLiteral("9"));  // below the least: leaving it would say 9861
    const auto shown = [&] {
        return QStringList{cols->text(), edit(Field::RowsMax)->text(),
                           QString::number(tab->polarity()->currentIndex()),
                           QString::number(tab->mirror()->currentIndex())};
    };
    const QStringList before = shown();
    // Each refused click must leave the focus in the field, keep Revert drawn down and change
    // nothing shown.
    for (QWidget* control :
         std::initializer_list<QWidget*>{tab->polarity(), tab->teachButton(), revert, tab->revertButton(0)}) {
        SCOPED_TRACE(control->objectName().toStdString());
        ClickAt(*control);
        EXPECT_TRUE(cols->hasFocus())
            << "the focus went to " << QApplication::focusWidget()->objectName().toStdString();
        EXPECT_TRUE(revert->isDown()) << "the pending mark popped up";
        EXPECT_EQ(shown(), before);
    }
    codeDefinition->ShowContextMenu(window->mapToGlobal(QPoint(300, 300)), CODE_TYPE_ECC200, 0);
    QMenu* menu = codeDefinition->contextMenu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000));
    // The first action is "Use code properties"; it is enabled, but choosing it while busy must
    // take nothing.
    QAction* use = menu->actions().value(0);
    ASSERT_TRUE(use && use->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(use).center());
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(shown(), before) << "the code's properties were taken while busy";
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join('|').toStdString();
    SaveScreenshot(*window, "code_definition_revert_out_clicks_refused");

    // Releasing the held call lets the revert reply arrive, which is followed by the get that
    // fills the enhanced set.
    sensor.server.releaseHeld();
    ASSERT_TRUE(WaitHandled(CMD_GET_ECC200_DATA, gets + 1));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Texts(), QStringList{window->text(6069)});
    EXPECT_FALSE(revert->isDown());
    EXPECT_EQ(edit(Field::Contrast)->text(), QStringLiteral("15"));
    EXPECT_EQ(edit(Field::Slant)->text(), QStringLiteral("30"));
    // The value 1 is the enhanced kind, matching the button clicked.
    EXPECT_EQ(sensor.model.snapshot().revertedCodeType, 1);
}

}  // namespace
}  // namespace vt::test
