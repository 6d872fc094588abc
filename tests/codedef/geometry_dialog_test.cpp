// The module geometry dialogs: what OK writes into the family's settings,
// what it refuses, and that Cancel and a disconnect write nothing.
#include "family_tab_fixture.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>

#include "codedef/code_geometry_dialog.h"
#include "codedef/two_d_code_tab.h"

namespace vt::test {
namespace {

// Fixture for the dialogs driven directly. ctx() is the page context each dialog is built on, and
// block() is the ECC 200 settings in the window state that the dialog reads when built and OK
// writes back. Store seeds that block so each case starts from known values, and a refusal shows
// as those values surviving.
struct Geometry : CodeDefinitionFixture {
    CodeDefinitionContext& ctx() { return *codeDefinition->context(); }
    ECC200Settings& block() { return state().m_Ecc200Settings; }
    // Always sets the grid to "fixed", so an accepted case proves its write when the grid reads
    // "variable" (the third list item, index 2).
    void Store(int from, int to, const char* colMin, const char* colMax, const char* rowMin,
               const char* rowMax) {
        block().module_size_min = from;
        block().module_size_max = to;
        block().module_gap_col_min.Assign(colMin);
        block().module_gap_col_max.Assign(colMax);
        block().module_gap_row_min.Assign(rowMin);
        block().module_gap_row_max.Assign(rowMax);
        block().module_grid.Assign("fixed");
    }
};

// Each case reseeds the block and builds a fresh dialog, types the two sizes, picks the four gap
// items and the grid, then calls accept. The table shows the order rules: from 5 to 3, column gaps
// 2 over 1, and row gaps 2 over 1 all give 6071. A size of 101 in "to" gives 9866, and 1 or empty
// in "from" gives 9865.
TEST_F(Geometry, OkWritesOnlyWhatPassesEveryCheck) {
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        int colMin, colMax, rowMin, rowMax;
        // Text id that window->text turns into the one expected prompt; 0 means no prompt and a
        // write.
        int message;  // 0: written
    };
    const Case cases[] = {
        {"from_above_to", "5", "3", 0, 0, 0, 0, 6071},  {"big_small_columns", "3", "5", 2, 1, 0, 0, 6071},
        {"big_small_rows", "3", "5", 0, 0, 2, 1, 6071}, {"small_small", "3", "5", 1, 1, 1, 2, 0},
        {"size_101", "3", "101", 0, 0, 0, 0, 9866},     {"size_1", "1", "5", 0, 0, 0, 0, 9865},
        {"empty", "", "5", 0, 1, 0, 1, 9865},           {"empty_to", "3", "", 0, 1, 0, 1, 9866},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reseeded on every pass so an accepted case's write cannot leak into the next case's
        // refusal checks.
        Store(4, 40, "no", "big", "no", "big");
        CECC200CodeGeometry dialog(ctx());
        dialog.sizeFrom()->setText(QString::fromLatin1(c.from));
        dialog.sizeTo()->setText(QString::fromLatin1(c.to));
        const int gaps[4] = {c.colMin, c.colMax, c.rowMin, c.rowMax};
        for (int i = 0; i < 4; ++i) dialog.gap(i)->setCurrentIndex(gaps[i]);
        dialog.grid()->setCurrentIndex(2);
        // Empties the recorded prompts so Texts() holds only what this accept shows.
        prompt.clear();
        dialog.accept();
        EXPECT_EQ(Texts(), c.message ? QStringList{window->text(c.message)} : QStringList{});
        // A refused OK must reject the dialog and leave Store's values: size minimum 4, column gap
        // maximum "big", grid "fixed".
        if (c.message) {
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            EXPECT_EQ(block().module_size_min, 4);
            EXPECT_EQ(block().module_gap_col_max, "big");
            EXPECT_EQ(block().module_grid, "fixed");
            continue;
        }
        // Only "small_small" gets here. Gap indices {1,1,1,2} come back as "small" for column
        // minimum and "big" for row maximum, so index 0 is "no", 1 "small" and 2 "big".
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(block().module_size_min, 3);
        EXPECT_EQ(block().module_size_max, 5);
        EXPECT_EQ(std::string(block().module_gap_col_min.view()), "small");
        EXPECT_EQ(std::string(block().module_gap_row_max.view()), "big");
        EXPECT_EQ(block().module_grid, "variable");
    }
}

// OK names the size field that is wrong ("from" or "to"), empty or out of
// range, in each dialog with module sizes; the focus goes to that field
// with its text selected, and the family's block keeps its sizes.
TEST_F(Geometry, OkNamesTheSizeFieldThatIsWrong) {
    using Make = std::function<std::unique_ptr<CodeGeometryDialog>()>;
    // Holds a factory and references into the state's blocks, so one loop can preset and check the
    // sizes of any of the three families.
    struct Family {
        const char* name;
        Make make;
        int32_t& sizeMin;
        int32_t& sizeMax;
    };
    // The Family references bind into this state, so a write by the dialog shows through f.sizeMin
    // and f.sizeMax.
    MainDialogState& s = state();
    const Family families[] = {
        {"ECC 200", [&] { return std::make_unique<CECC200CodeGeometry>(ctx()); },
         s.m_Ecc200Settings.module_size_min, s.m_Ecc200Settings.module_size_max},
        {"QR Code", [&] { return std::make_unique<CQRCodeGeometry>(ctx()); },
         s.m_QRCodeSettings.module_size_min, s.m_QRCodeSettings.module_size_max},
        {"Aztec Code", [&] { return std::make_unique<CAztecCodeGeometry>(ctx()); },
         s.m_AztecSettings.module_size_min, s.m_AztecSettings.module_size_max},
    };
    struct Fault {
        const char* name;
        const char* from;
        const char* to;
        int message;  // 9865 names "from", 9866 "to"
    };
    // "both_wrong" expects 9865, so "from" is checked before "to". "to_1" expects 9866 because 1
    // is out of range for either field.
    const Fault faults[] = {
        {"to_empty", "3", "", 9866},   {"to_101", "3", "101", 9866}, {"to_1", "3", "1", 9866},
        {"from_empty", "", "5", 9865}, {"from_0", "0", "5", 9865},   {"both_wrong", "101", "", 9865},
    };
    for (const Family& f : families) {
        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(f.name) + " " + fault.name);
            f.sizeMin = 4;
            f.sizeMax = 40;
            std::unique_ptr<CodeGeometryDialog> dialog = f.make();
            // Shown and made active so the focus checks below can pass; hasFocus is false for a
            // widget in a window that is not active.
            dialog->show();
            QApplication::setActiveWindow(dialog.get());
            dialog->sizeFrom()->setText(QString::fromLatin1(fault.from));
            dialog->sizeTo()->setText(QString::fromLatin1(fault.to));
            prompt.clear();
            dialog->accept();
            EXPECT_EQ(Texts(), QStringList{window->text(fault.message)});
            // The expected message decides which field must hold the focus.
            QLineEdit* wrong = fault.message == 9866 ? dialog->sizeTo() : dialog->sizeFrom();
            EXPECT_TRUE(wrong->hasFocus());
            // Equal texts mean the whole text is selected; for an emptied field both are empty.
            EXPECT_EQ(wrong->selectedText(), wrong->text());
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(f.sizeMin, 4);
            EXPECT_EQ(f.sizeMax, 40);
        }
    }
}

// Gap words are matched against the list: "tiny" and the upper-case "NO" match nothing and show as
// index 0, and OK then writes "no" for them.
TEST_F(Geometry, AnUnknownGapShowsAndIsWrittenAsNo) {
    Store(2, 100, "tiny", "small", "NO", "big");
    CECC200CodeGeometry dialog(ctx());
    EXPECT_EQ(dialog.gap(0)->currentIndex(), 0);
    EXPECT_EQ(dialog.gap(1)->currentIndex(), 1);
    EXPECT_EQ(dialog.gap(2)->currentIndex(), 0);  // words compare case-sensitively
    dialog.accept();
    EXPECT_EQ(block().module_gap_col_min, "no");
    EXPECT_EQ(block().module_gap_row_min, "no");
    SaveScreenshot(dialog, "geometry_ecc200");
}

// TypeAndLeave types into the first widget and moves the focus to the second; each move out of a
// size field runs that field's check.
TEST_F(Geometry, LeavingAFieldChecksIt) {
    Store(4, 40, "no", "big", "no", "big");
    CECC200CodeGeometry dialog(ctx());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // Empty: the last value again, no message; out of range: the field's message.
    TypeAndLeave(dialog.sizeFrom(), QString(), dialog.gap(0));
    // The emptied field gets the stored 4 back without a prompt.
    EXPECT_EQ(dialog.sizeFrom()->text(), QStringLiteral("4"));
    EXPECT_TRUE(Texts().isEmpty());
    // 300 is out of range for "to": its message shows and the focus returns to sizeTo.
    TypeAndLeave(dialog.sizeTo(), QStringLiteral("300"), dialog.gap(0));
    EXPECT_EQ(Texts(), QStringList{window->text(9866)});
    EXPECT_TRUE(dialog.sizeTo()->hasFocus());
    prompt.clear();
    // The refused text stays: the next move out of the field checks it again.
    dialog.sizeFrom()->setFocus();
    // Moving the focus away from the still-wrong "300" shows the same message again.
    EXPECT_EQ(Texts(), QStringList{window->text(9866)});
    prompt.clear();
    TypeAndLeave(dialog.sizeTo(), QStringLiteral("50"), dialog.gap(0));
    EXPECT_TRUE(Texts().isEmpty());
    // Towards Cancel: no check, and Cancel writes nothing.
    TypeAndLeave(dialog.sizeFrom(), QStringLiteral("1"), dialog.cancelButton());
    // 1 is out of range for "from", yet leaving towards Cancel shows nothing.
    EXPECT_TRUE(Texts().isEmpty());
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(block().module_size_min, 4);
}

// Both dialogs are open when ResetUserInterface closes them. The QR block's minimum is set to 7
// after the dialog is built and its field holds 9, so a close that wrote the field would show 9.
TEST_F(Geometry, ADisconnectClosesTheDialogWritingNothing) {
    Store(4, 40, "no", "big", "no", "big");
    CQRCodeGeometry qr(ctx());
    CAztecCodeGeometry aztec(ctx());
    for (GeometryDialogBase* dialog : std::initializer_list<GeometryDialogBase*>{&qr, &aztec}) {
        // Any prompt dialog opened meanwhile is answered Rejected so it cannot block the test.
        prompt.setDialogHandler([](QDialog&) { return int(QDialog::Rejected); });
        dialog->show();
    }
    state().m_QRCodeSettings.module_size_min = 7;
    qr.sizeFrom()->setText(QStringLiteral("9"));
    window->ResetUserInterface();
    EXPECT_FALSE(qr.isVisible());
    EXPECT_FALSE(aztec.isVisible());
    EXPECT_EQ(state().m_QRCodeSettings.module_size_min, 7);
    // The titles show which text id each family's dialog uses.
    EXPECT_EQ(qr.windowTitle(), window->text(7097));
    EXPECT_EQ(aztec.windowTitle(), window->text(20032));
}

// Aspect cases: "0.45" and "20.1" are refused with 9877, and min 3 over max 2 gives 6071. "1.25"
// is stored as 1.2, and "20.09" passes where "20.1" is refused.
TEST_F(Geometry, Pdf417AspectsKeepOneDecimal) {
    PDF417Settings& p = state().m_Pdf417Settings;
    struct Case {
        const char* aspectMin;
        const char* aspectMax;
        int message;
        double storedMin;
    };
    for (const Case& c : {Case{"0.45", "4", 9877, 1.0}, Case{"1.25", "4", 0, 1.2}, Case{"3", "2", 6071, 1.0},
                          Case{"1", "20.09", 0, 1.0}, Case{"1", "20.1", 9877, 1.0}}) {
        SCOPED_TRACE(c.aspectMin);
        p.module_width_min = 2;
        p.module_width_max = 100;
        p.module_aspect_min = 1.0;
        p.module_aspect_max = 4.0;
        CPDF417CodeGeometry dialog(ctx());
        // A stored 1.0 is shown with one decimal, "1.0".
        EXPECT_EQ(dialog.aspectMin()->text(), QStringLiteral("1.0"));
        dialog.aspectMin()->setText(QString::fromLatin1(c.aspectMin));
        dialog.aspectMax()->setText(QString::fromLatin1(c.aspectMax));
        prompt.clear();
        dialog.accept();
        EXPECT_EQ(Texts(), c.message ? QStringList{window->text(c.message)} : QStringList{});
        EXPECT_DOUBLE_EQ(p.module_aspect_min, c.storedMin);
    }
    // Typed keys go through the field's input rules: the second dot of "1..5" and the letter "x"
    // are dropped. Widths 5 over 3 then give the ordering message 6071.
    CPDF417CodeGeometry dialog(ctx());
    dialog.show();
    dialog.aspectMin()->setFocus();
    dialog.aspectMin()->clear();
    QTest::keyClicks(dialog.aspectMin(), QStringLiteral("1..5"));
    EXPECT_EQ(dialog.aspectMin()->text(), QStringLiteral("1.5"));
    QTest::keyClicks(dialog.aspectMin(), QStringLiteral("x"));
    EXPECT_EQ(dialog.aspectMin()->text(), QStringLiteral("1.5"));
    dialog.widthMin()->setText(QStringLiteral("5"));
    dialog.widthMax()->setText(QStringLiteral("3"));
    prompt.clear();
    dialog.accept();
    EXPECT_EQ(Texts(), QStringList{window->text(6071)});
    SaveScreenshot(dialog, "geometry_pdf417");
}

// No clipboard in the size fields: keys, middle click and context menu.
TEST_F(Geometry, TheFieldsTakeNoClipboard) {
    // The clipboard holds "77" while three paste roads are tried on the selected field, which must
    // still read "4".
    Store(4, 40, "no", "big", "no", "big");
    QApplication::clipboard()->setText(QStringLiteral("77"));
    CECC200CodeGeometry dialog(ctx());
    dialog.show();
    dialog.sizeFrom()->setFocus();
    dialog.sizeFrom()->selectAll();
    QTest::keyClick(dialog.sizeFrom(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(dialog.sizeFrom(), Qt::Key_Insert, Qt::ShiftModifier);
    QTest::mouseClick(dialog.sizeFrom(), Qt::MiddleButton);
    EXPECT_EQ(dialog.sizeFrom()->text(), QStringLiteral("4"));
    EXPECT_EQ(dialog.sizeFrom()->contextMenuPolicy(), Qt::NoContextMenu);
}

// Through the family tab against the simulator: a value refused on leaving
// its field is never kept. Emptied, OK refuses the empty field, by Enter and
// by a click alike, and the dialog stays with the focus in the field; a good
// value typed then is what OK takes and the sensor gets.
struct RoadCase {
    const char* name;
    int codeType, get, set;
    vt::sim::CodeFamily family;
    // Object-name ids of the line edits, looked up as "id<number>" in the open dialog.
    int field, other;  // the edit typed into; the one the click leaves it for
    const char* typed;
    int leaveMessage, okMessage;
    const char* good;  // typed at last and taken
    int item;          // the field's item in the sensor's list
};
void PrintTo(const RoadCase& c, std::ostream* os) {
    *os << c.name;
}
// Reads an int or a double item as a double, so the checks hold whichever type the sensor keeps.
double Number(XmlRpc::XmlRpcValue v) {
    return v.getType() == XmlRpc::XmlRpcValue::TypeInt ? v.asInt() : v.asDouble();
}

struct GeometryRoad : FamilyTabFixture, ::testing::WithParamInterface<RoadCase> {};

// Guards that the sensor does not already hold the good value, so the last check proves a write.
TEST_P(GeometryRoad, AnEmptyOrRefusedValueNeverReachesTheSensor) {
    const RoadCase& c = GetParam();
    OpenConfiguration(c.codeType);
    ASSERT_NO_FATAL_FAILURE(EnterCodeTab(c.get));
    ASSERT_NE(Number(CodeData(c.family)[c.item]), QString::fromLatin1(c.good).toDouble());
    auto* tab = qobject_cast<TwoDCodeTab*>(codeDefinition->codeTab());
    ASSERT_NE(tab, nullptr);
    prompt.clear();
    struct Seen {
        QStringList texts;
        bool open = false, focused = false;
        QString shown;
    };
    Seen byEnter, byClick;
    int result = -1;
    // Runs when the geometry button opens the dialog. It drives the dialog inside its own loop and
    // returns the dialog's result, which ends that loop.
    prompt.setDialogHandler([&](QDialog& d) {
        QApplication::setActiveWindow(&d);
        auto* field = d.findChild<QLineEdit*>(QStringLiteral("id%1").arg(c.field));
        auto* other = d.findChild<QLineEdit*>(QStringLiteral("id%1").arg(c.other));
        auto* ok = d.findChild<QPushButton*>(QStringLiteral("id1"));
        ClickAt(field);
        // Ctrl+A selects the field's text so the typed value replaces it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        // Clicking the other field leaves this one and runs its check.
        ClickAt(other);
        EXPECT_EQ(Texts(), QStringList{window->text(c.leaveMessage)});
        EXPECT_TRUE(field->hasFocus());
        // The refused text is selected: one key empties the field.
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_TRUE(field->text().isEmpty());
        // Clears the prompts, runs one road to OK, then records the prompt texts, whether the
        // dialog is still open, whether the field has the focus and the field's text.
        auto see = [&](Seen& seen, const std::function<void()>& road) {
            prompt.clear();
            road();
            seen = Seen{Texts(), d.isVisible(), field->hasFocus(), field->text()};
        };
        see(byEnter, [&] { QTest::keyClick(field, Qt::Key_Return); });
        see(byClick, [&] { ClickAt(ok); });
        prompt.clear();
        // The field is still empty from the refused OKs, so the typed good value is its whole
        // text.
        QTest::keyClicks(field, QString::fromLatin1(c.good));
        ClickAt(ok);
        EXPECT_TRUE(Texts().isEmpty()) << Texts().join('|').toStdString();
        // Saved for the checks after the dialog has closed.
        result = d.result();
        return d.result();
    });
    ClickAt(tab->geometryButton());
    // Cleared so later prompts are no longer driven by this handler.
    prompt.setDialogHandler({});
    QApplication::setActiveWindow(window.get());
    for (const Seen* seen : {&byEnter, &byClick}) {
        SCOPED_TRACE(seen == &byEnter ? "Enter" : "a click on OK");
        EXPECT_EQ(seen->texts, QStringList{window->text(c.okMessage)});
        EXPECT_TRUE(seen->open);
        EXPECT_TRUE(seen->focused);
        EXPECT_TRUE(seen->shown.isEmpty()) << seen->shown.toStdString();
    }
    EXPECT_EQ(result, int(QDialog::Accepted));
    // The refused attempts are expected to leave m_bValidationFailed at 1.
    EXPECT_EQ(state().m_bValidationFailed, 1);
    // Leaving the tab sends the family's Set, after which the sensor item must equal the good
    // value.
    ASSERT_NO_FATAL_FAILURE(LeaveToTab0(c.set));
    EXPECT_DOUBLE_EQ(Number(CodeData(c.family)[c.item]), QString::fromLatin1(c.good).toDouble());
}

// ECC 200 "to" size: 150 is refused with 9866 and 61 is item 8. PDF417 width maximum: 150 is
// refused with 9875 and 61 is item 8. PDF417 aspect maximum: 25 is refused with 9877 and 12.5 is
// item 10.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, GeometryRoad,
    ::testing::Values(RoadCase{"Ecc200SizeTo", CODE_TYPE_ECC200, CMD_GET_ECC200_DATA, CMD_SET_ECC200_DATA,
                               vt::sim::CodeFamily::Ecc200, 1148, 1147, "150", 9866, 9866, "61", 8},
                      RoadCase{"Pdf417WidthMax", CODE_TYPE_PDF417, CMD_GET_PDF417_DATA, CMD_SET_PDF417_DATA,
                               vt::sim::CodeFamily::Pdf417, 1142, 1141, "150", 9875, 9875, "61", 8},
                      RoadCase{"Pdf417AspectMax", CODE_TYPE_PDF417, CMD_GET_PDF417_DATA, CMD_SET_PDF417_DATA,
                               vt::sim::CodeFamily::Pdf417, 1149, 1147, "25", 9877, 9877, "12.5", 10}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt::test
