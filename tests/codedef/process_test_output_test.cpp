// The process interface's test output against the simulated sensor: the
// buttons the output mode offers, the regex test with its
// result colours, the reference-code history and its settings file, OK's
// hand-over to tab 1 and its refusals, and Cancel while busy.
#include "codedef_fixture.h"

#include <QPushButton>
#include <QSettings>

#include "codedef/output/config_process_test_output.h"
#include "codedef/output/process_test_host.h"
#include "codedef/write_configuration.h"
#include "core/text_escape.h"

namespace vt::test {
namespace {

// Tab 1 as the dialog sees it (the dialog's own steps; the page's apply
// with its strings is tested through the page, process_test_output_page_test.cpp):
// its apply writes the match string to the sensor.
struct FakeTab1 : ProcessTestHost {
    // Applies like tab 1: writes the escaped match string into the window's configuration, then
    // sends the configuration; 0 when WriteConfiguration returns 0, otherwise -1.
    int ApplySettings() override {
        // Escaping runs on UTF-16 text; toStdString turns the result back into UTF-8 for the
        // configuration field.
        window->state().m_Configuration.processInterface.MatchString =
            QString::fromStdU16String(EscapeText(match.toStdU16String())).toStdString();
        return WriteConfiguration(*window) == 0 ? 0 : -1;
    }
    // The dialog reads the output mode from here; the default 5 is a mode that enables the regex
    // test (see the mode test).
    int outputModeItem() const override { return mode; }
    QString referenceCode() const override { return reference; }
    QString matchString() const override { return match; }
    void SetReferenceCode(const QString& text) override { reference = text; }
    void SetMatchString(const QString& text) override { match = text; }

    // Set in SetUp before the dialog is built; ApplySettings dereferences it.
    CVarnisDatamatrixDlg* window = nullptr;
    int mode = 5;
    QString match, reference;
};

// The page's part in the reply to the regex test: to the dialog.
struct RegexForwarder : ProcessInterfaceService {
    QWidget* widget() override { return &page; }
    void ReloadTexts() override {}
    void ShowSettings() override {}
    // The only member with work: it passes the sensor's regex result flag on to the dialog, if one
    // is attached.
    void ShowRegexResult(int flag) override {
        // The pointer is null before SetUp attaches a dialog and after TearDown detaches it.
        if (dialog) dialog->ShowRegexResult(flag);
    }
    void ShowContextMenu(QPoint, int) override {}
    QWidget page;
    CConfigProcessTestOutput* dialog = nullptr;
};

struct ProcessTestOutput : CodeDefinitionFixture {
    void AddPanels(MainPanels& panels) override {
        // The panel set takes ownership of the page; page keeps only a raw pointer to it for
        // attaching the dialog.
        auto forwarder = std::make_unique<RegexForwarder>();
        page = forwarder.get();
        panels.processInterface = std::move(forwarder);
    }
    void SetUp() override {
        // The base SetUp comes first because it creates the window the fake tab and the dialog
        // both need.
        CodeDefinitionFixture::SetUp();
        tab1.window = window.get();
        dialog = std::make_unique<CConfigProcessTestOutput>(*window, tab1);
        page->dialog = dialog.get();
    }
    void TearDown() override {
        // Detached before the dialog is destroyed, so a regex reply arriving afterwards finds no
        // dialog.
        page->dialog = nullptr;
        dialog.reset();
        CodeDefinitionFixture::TearDown();
    }
    // One modal run; `inside` works the open dialog, which then ends by OK
    // (unless `inside` ended it).
    int RunDialog(const std::function<void(CConfigProcessTestOutput&)>& inside, bool ok = true) {
        // Handles every modal dialog while Run is open; only this dialog is worked, any other is
        // answered with its own result.
        prompt.setDialogHandler([&](QDialog& d) -> int {
            // Another dialog on top of it (the disconnect notice after an error) stays as it is.
            if (&d != dialog.get()) return d.result();
            inside(*dialog);
            // Accepts only if ok is asked and inside has not already ended the dialog.
            if (ok && d.isVisible()) dialog->accept();
            return d.result();
        });
        // Returns Run's result, for example QDialog::Accepted after OK.
        return dialog->Run();
    }
    void Click(int id) { QTest::mouseClick(dialog->button(id), Qt::LeftButton); }
    // Clicks a button that posts `command` and waits for its reply.
    void ClickAndWait(int id, int command) {
        // Counting first makes the wait look for exactly one more handled command.
        const int before = Count(command);
        Click(id);
        ASSERT_TRUE(WaitHandled(command, before + 1));
        ASSERT_TRUE(Idle());
    }
    QStringList StoredHistory() const {
        // Reads the history straight from the INI settings file: keys ReferenceCode0,
        // ReferenceCode1, and so on in group ReferenceCode, stopping at the first missing number.
        QSettings file(lib.settingsFile(), QSettings::IniFormat);
        file.beginGroup("ReferenceCode");
        QStringList out;
        for (int i = 0; file.contains(QStringLiteral("ReferenceCode%1").arg(i)); ++i)
            out << file.value(QStringLiteral("ReferenceCode%1").arg(i)).toString();
        return out;
    }
    // Count entries named E0, E1, ..., for example Numbered(3) is E0, E1, E2.
    static QStringList Numbered(int count) {
        QStringList out;
        for (int i = 0; i < count; ++i) out << QStringLiteral("E%1").arg(i);
        return out;
    }
    std::vector<vt::sim::Transmission> Sent() { return sensor.model.snapshot().transmissions; }

    FakeTab1 tab1;
    RegexForwarder* page = nullptr;
    std::unique_ptr<CConfigProcessTestOutput> dialog;
};

TEST_F(ProcessTestOutput, TheModeItemDecidesWhatCanBeTested) {
    // Mode 2 to 4 enables button 1116, mode 5 and 6 enable the regex button and its three inputs,
    // and 1114 and 1115 stay enabled in every mode.
    for (int mode = 0; mode <= 6; ++mode) {
        tab1.mode = mode;
        RunDialog(
            [&](CConfigProcessTestOutput& d) {
                EXPECT_EQ(d.button(1116)->isEnabled(), mode >= 2 && mode <= 4) << mode;
                const bool regex = mode == 5 || mode == 6;
                for (QWidget* w : std::initializer_list<QWidget*>{d.button(1117), d.expressionCombo(),
                                                                  d.goodReadingEdit(), d.matchAgainstCombo()})
                    EXPECT_EQ(w->isEnabled(), regex) << mode;
                EXPECT_TRUE(d.button(1114)->isEnabled());
                EXPECT_TRUE(d.button(1115)->isEnabled());
            },
            false);
        // The run was not accepted; reject ends it before the next mode.
        dialog->reject();
    }
}

TEST_F(ProcessTestOutput, RegexAgainstAReadCodeShowsTheMatchInBlackAndAMissIn9806Red) {
    OpenConfiguration(1);
    // Four read codes, two of them blank (" " and "").
    state().m_nReadCount = 4;
    state().m_ResultTexts[0] = "LOT 4711-X";
    state().m_ResultTexts[1] = " ";
    state().m_ResultTexts[2] = "";
    state().m_ResultTexts[3] = "SN 0815";
    RunDialog(
        [&](CConfigProcessTestOutput& d) {
            // Read codes after the typed item; blank ones are no candidates.
            QComboBox* against = d.matchAgainstCombo();
            // The typed item 8110 comes first, then only the two non-blank codes.
            ASSERT_EQ(against->count(), 3);
            EXPECT_EQ(against->itemText(0), window->text(8110));
            EXPECT_EQ(against->itemText(1), "LOT 4711-X");
            EXPECT_EQ(against->itemText(2), "SN 0815");
            EXPECT_FALSE(against->lineEdit()->isReadOnly());
            against->setCurrentIndex(1);
            // setCurrentIndex does not emit activated in Qt, so the signal is emitted by hand;
            // choosing a read code makes the text read-only.
            emit against->activated(1);
            EXPECT_TRUE(against->lineEdit()->isReadOnly());

            d.expressionCombo()->setEditText("([0-9]+)");
            d.goodReadingEdit()->setText("$1");
            // "([0-9]+)" with "$1" on "LOT 4711-X" yields group 1, "4711".
            ClickAndWait(1117, CMD_APPLY_REGEX);
            EXPECT_EQ(d.resultLabel()->text(), "4711");
            EXPECT_FALSE(d.noMatch());
            // A match is drawn with no red pixels.
            auto [red, black] = RedAndBlackPixels(*d.resultLabel());
            EXPECT_EQ(red, 0);
            EXPECT_GT(black, 0);
            SaveScreenshot(d, "process_test_output_match");

            // No Z in the code: the label shows 9806 in red at pixel size 15.
            d.expressionCombo()->setEditText("(Z+)");
            ClickAndWait(1117, CMD_APPLY_REGEX);
            EXPECT_EQ(d.resultLabel()->text(), window->text(9806));
            EXPECT_TRUE(d.noMatch());
            std::tie(red, black) = RedAndBlackPixels(*d.resultLabel());
            EXPECT_GT(red, 0);
            EXPECT_EQ(d.resultLabel()->font().pixelSize(), 15);
            SaveScreenshot(d, "process_test_output_miss");

            // A match again is black again; an expression the sensor refuses shows
            // its error and the no-match text.
            against->setCurrentIndex(2);
            emit against->activated(2);
            d.expressionCombo()->setEditText("[0-9]+");
            d.goodReadingEdit()->clear();
            ClickAndWait(1117, CMD_APPLY_REGEX);
            EXPECT_EQ(d.resultLabel()->text(), "0815");
            EXPECT_FALSE(d.noMatch());
            prompt.clear();
            // An unbalanced expression the sensor refuses: exactly one message, the busy flag back
            // at 0, and the red no-match text.
            d.expressionCombo()->setEditText("([");
            ClickAndWait(1117, CMD_APPLY_REGEX);
            EXPECT_TRUE(d.noMatch());
            EXPECT_EQ(d.resultLabel()->text(), window->text(9806));
            EXPECT_EQ(prompt.messages().size(), 1);
            EXPECT_EQ(state().m_bBusy, 0);
            EXPECT_GT(RedAndBlackPixels(*d.resultLabel()).first, 0);
        },
        false);
    dialog->reject();
    // Each run starts without a result.
    RunDialog(
        [&](CConfigProcessTestOutput& d) {
            EXPECT_TRUE(d.resultLabel()->text().isEmpty());
            EXPECT_FALSE(d.noMatch());
        },
        false);
}

// A reading keeps at most 100 codes: a larger count lists no more than
// those, whatever a longer table holds beyond them.
TEST_F(ProcessTestOutput, MatchAgainstListsAtMostTheFirst100ReadCodes) {
    struct Case {
        const char* name;
        int readCount;
        std::size_t tableSize;
    };
    // Read counts and table sizes at and past kMaxCodesPerReading; every case must list the same
    // codes.
    const Case cases[] = {{"count_150_table_100", 150, 100},
                          {"count_150_table_150", 150, 150},
                          {"count_101_table_101", 101, 101}};
    QStringList expected;
    // C1 to C98 without C7: C0 is empty, C7 and C99 are blank, and nothing past the kept codes is
    // read.
    for (int i = 1; i < kMaxCodesPerReading - 1; ++i)
        if (i != 7) expected << QStringLiteral("C%1").arg(i);
    tab1.mode = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string>& texts = state().m_ResultTexts;
        // The table is resized per case, so it may be longer than the kept codes.
        texts.assign(c.tableSize, {});
        for (std::size_t i = 0; i < c.tableSize; ++i) texts[i] = "C" + std::to_string(i);
        texts[0].clear();
        texts[7] = " ";
        texts[99] = " ";
        state().m_nReadCount = c.readCount;
        RunDialog(
            [&](CConfigProcessTestOutput& d) {
                QComboBox* against = d.matchAgainstCombo();
                ASSERT_GE(against->count(), 1);
                EXPECT_EQ(against->itemText(0), window->text(8110));
                QStringList listed;
                for (int i = 1; i < against->count(); ++i) listed << against->itemText(i);
                EXPECT_EQ(listed.size(), expected.size());
                // Joined into one string so a failure shows the whole list.
                EXPECT_EQ(listed.join(' ').toStdString(), expected.join(' ').toStdString());
            },
            false);
        dialog->reject();
    }
    // Back to kMaxCodesPerReading empty texts and no reads.
    state().m_ResultTexts.assign(kMaxCodesPerReading, {});
    state().m_nReadCount = 0;
}

TEST_F(ProcessTestOutput, HistoryIsAppendedWithoutCopiesAndAFullOneReplacesTheChosenEntry) {
    struct Case {
        const char* name;
        QStringList before;
        int choose;         // entry chosen in the list, -1 none
        const char* typed;  // then the expression typed
        QStringList after;
    };
    // History holds 15 entries at most; a typed text is appended unless empty or already chosen
    // unchanged, and when full it replaces the chosen entry or is dropped if none is chosen.
    const Case cases[] = {
        {"appended", {"A"}, -1, "B", {"A", "B"}},
        {"empty_not_appended", {"A"}, -1, "", {"A"}},
        {"chosen_not_copied", {"A", "B"}, 0, nullptr, {"A", "B"}},
        {"chosen_then_changed", {"A", "B"}, 0, "C", {"A", "B", "C"}},
        {"full_none_chosen", Numbered(15), -1, "X", Numbered(15)},
        {"full_entry_3_replaced", Numbered(15), 3, "X",
         [] {
             QStringList l = Numbered(15);
             l[3] = "X";
             return l;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog per case, built after nothing else has touched the history, and attached to
        // the page so regex replies reach it.
        dialog = std::make_unique<CConfigProcessTestOutput>(*window, tab1);
        page->dialog = dialog.get();
        window->referenceCodes() = c.before;
        tab1.reference.clear();
        tab1.match = "GOOD";
        EXPECT_EQ(RunDialog([&](CConfigProcessTestOutput& d) {
                      // The expression list starts as the window's history.
                      EXPECT_EQ(d.expressionCombo()->count(), c.before.size());
                      if (c.choose >= 0) {
                          d.expressionCombo()->setCurrentIndex(c.choose);
                          emit d.expressionCombo()->activated(c.choose);
                      }
                      if (c.typed) d.expressionCombo()->setEditText(c.typed);
                  }),
                  QDialog::Accepted);
        EXPECT_EQ(window->referenceCodes(), c.after);
        EXPECT_EQ(StoredHistory(), c.after);
        // OK hands the texts to tab 1.
        EXPECT_EQ(tab1.reference, c.typed ? QString(c.typed) : c.before.value(c.choose));
        // The match string tab 1 already had is left as it was.
        EXPECT_EQ(tab1.match, "GOOD");
    }
    // The next run shows tab 1's reference code; OK without a change adds no copy.
    window->referenceCodes() = {"A"};
    tab1.reference = "Q";
    RunDialog([&](CConfigProcessTestOutput& d) { EXPECT_EQ(d.expressionCombo()->currentText(), "Q"); });
    RunDialog([&](CConfigProcessTestOutput& d) { EXPECT_EQ(d.expressionCombo()->currentText(), "Q"); });
    EXPECT_EQ(window->referenceCodes(), (QStringList{"A", "Q"}));
    EXPECT_EQ(StoredHistory(), (QStringList{"A", "Q"}));
}

TEST_F(ProcessTestOutput, OkAndTheRegexTestRefuseBadTexts) {
    struct Case {
        const char* name;
        QString expression, good, against;
        int message;  // 0: accepted
        int focus;    // 1234, 1238 or 1235
    };
    // "a" followed by character 1, a control character.
    const QString control = QStringLiteral("a") + QChar(1);
    // Control characters and character 127 give 9921; expression and text allow 256 characters
    // (257 gives 8209), the good-reading string 32 (33 gives 8208); focus names the field that
    // must get the focus back: 1234 expression, 1238 good reading, 1235 match against.
    const Case cases[] = {
        {"control_in_expression", control, "g", "t", 9921, 1234},
        {"control_in_good_string", "e", control, "t", 9921, 1238},
        {"char_127_in_good_string", "e", QStringLiteral("g") + QChar(127), "t", 9921, 1238},
        {"control_in_text", "e", "g", control, 9921, 1235},
        {"expression_257", QString(257, u'e'), "g", "t", 8209, 1234},
        {"good_string_33", "e", QString(33, u'g'), "t", 8208, 1238},
        {"text_257", "e", "g", QString(257, u't'), 8209, 1235},
        {"good_string_32_expression_256", QString(256, u'e'), QString(32, u'g'), QString(256, u't'), 0, 0},
    };
    tab1.mode = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int posted = Count(CMD_APPLY_REGEX);
        RunDialog(
            [&](CConfigProcessTestOutput& d) {
                d.expressionCombo()->setEditText(c.expression);
                d.goodReadingEdit()->setText(c.good);
                d.matchAgainstCombo()->setEditText(c.against);
                // For the combos, the focus may land on the combo or on its line edit.
                const auto focused = [&] {
                    QWidget* f = d.focusWidget();
                    if (c.focus == 1238) return f == d.goodReadingEdit();
                    QComboBox* combo = c.focus == 1234 ? d.expressionCombo() : d.matchAgainstCombo();
                    return f == combo || f == combo->lineEdit();
                };
                // The unary plus turns both captureless lambdas into plain function pointers, so
                // they share one type in the list: OK first, then the regex test button.
                for (auto press : {+[](CConfigProcessTestOutput& x) { x.accept(); },
                                   +[](CConfigProcessTestOutput& x) {
                                       QTest::mouseClick(x.button(1117), Qt::LeftButton);
                                   }}) {
                    // When OK is accepted the dialog is gone, so the regex button is not pressed.
                    if (!d.isVisible()) break;
                    prompt.clear();
                    // The focus starts away from the fields, so the refusal's focus move can be
                    // seen.
                    d.setFocus();
                    press(d);
                    if (c.message == 0) continue;
                    EXPECT_EQ(Texts(), QStringList{window->text(c.message)});
                    EXPECT_TRUE(d.isVisible());
                    EXPECT_TRUE(focused());
                    if (c.focus == 1238) {
                        // A refused good-reading string is selected in full.
                        EXPECT_EQ(d.goodReadingEdit()->selectedText(), c.good);
                    }
                }
            },
            false);
        if (c.message != 0) {
            // A refused text posts no regex command.
            EXPECT_EQ(Count(CMD_APPLY_REGEX), posted);
            dialog->reject();
        } else {
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            // The accepted expression becomes tab 1's reference code.
            EXPECT_EQ(tab1.reference, c.expression);
        }
    }
}

TEST_F(ProcessTestOutput, CancelEscapeAndCloseWaitWhileBusy) {
    RunDialog(
        [&](CConfigProcessTestOutput& d) {
            state().m_bBusy = 1;
            // While busy, Cancel (button 2), Escape and close all leave the dialog open.
            QTest::mouseClick(d.button(2), Qt::LeftButton);
            QTest::keyClick(&d, Qt::Key_Escape);
            d.close();
            EXPECT_TRUE(d.isVisible());
            state().m_bBusy = 0;
            // Once not busy, Escape closes it.
            QTest::keyClick(&d, Qt::Key_Escape);
            EXPECT_FALSE(d.isVisible());
        },
        false);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // A cancelled run stores no reference code.
    EXPECT_TRUE(window->referenceCodes().isEmpty());
}

}  // namespace
}  // namespace vt::test
