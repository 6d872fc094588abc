// The ASCII editor: the character table's names and tooltip, insertion by
// click, the length rules of both modes (no cut splits an escape), OK's
// refusal of characters that cannot be sent, the open-dialog mark, and a
// look at the painted table.
#include "family_tab_fixture.h"

#include <QPushButton>
#include <QScrollBar>

#include "codedef/output/ascii_ctrl.h"
#include "codedef/output/ascii_dlg.h"
#include "codedef/output/ascii_names.h"
#include "core/dialog_state_rules.h"

namespace vt::test {
namespace {

// Printable characters insert themselves, while control codes, code 32 and 127 insert a
// four-character escape with two upper-case hex digits: 10 becomes "\x0A" and 127 becomes "\x7F".
TEST(AsciiNames, CellsLongNamesAndInsertion) {
    struct Case {
        int code;
        const char* cell;
        const char* longName;
        const char* inserted;
    };
    const Case cases[] = {
        {65, "   A ", "  A", "A"},
        {0, " NUL ", "  NULl Character", "\\x00"},
        {10, "  LF ", "  Line Feed", "\\x0A"},
        {13, "  CR ", "  Carriage Return", "\\x0D"},
        {32, "   ( ", "  ", "\\x20"},
        {38, "   & ", "  &", "&"},
        {127, " DEL ", "  DEL", "\\x7F"},
        {126, "   ~ ", "  ~", "~"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AsciiCellText(c.code), c.cell) << c.code;
        EXPECT_EQ(AsciiLongName(c.code), c.longName) << c.code;
        EXPECT_EQ(AsciiInsertText(c.code), c.inserted) << c.code;
    }
}

TEST(AsciiNames, LengthAndCutNeverSplitAnEscape) {
    // Mode 1 counts an escape as its four characters, so "\x0DA" is 5 long. Mode 0 counts the
    // escape as one, so it is 2.
    EXPECT_EQ(OutputStringLength("\\x0DA", 1), 5);
    EXPECT_EQ(OutputStringLength("\\x0DA", 0), 2);
    struct Case {
        const char* text;
        int max, mode;
        const char* cut;
    };
    // Take "abc\x0D" in mode 1 with a maximum of 5: keeping 5 characters would split the escape,
    // so the whole escape goes and "abc" is left. In mode 0 "\x1Dab" with a maximum of 1 keeps the
    // escape whole. "a\x" is no complete escape, so it is counted by character.
    const Case cases[] = {
        {"abc\\x0D", 5, 1, "abc"}, {"abc\\x0D", 7, 1, "abc\\x0D"}, {"\\x1Dab", 1, 0, "\\x1D"},
        {"ab\\x1D", 2, 0, "ab"},   {"a\\x", 2, 0, "a\\"},          {"abcdef", 4, 0, "abcd"},
    };
    for (const Case& c : cases) EXPECT_EQ(CutOutputString(c.text, c.max, c.mode), c.cut) << c.text;
}

using AsciiEditor = CodeDefinitionFixture;

TEST_F(AsciiEditor, ClicksTypingLengthsAndOk) {
    CAsciiDlg editor(*window);
    editor.m_strOutput.clear();
    editor.m_nMaxLength = 32;
    editor.m_nLengthMode = 1;
    // This is the string id of the message shown when the length limit is reached, the one the
    // checks below expect.
    editor.m_nLengthMessage = 8208;
    bool ran = false;
    // The handler runs while the editor is shown modally, so every check inside sees it open; its
    // return value is what Run returns.
    prompt.setDialogHandler([&](QDialog&) -> int {
        ran = true;
        // While the editor is open both the open-dialog mark and the help context are 2; after Run
        // they are back to 0.
        EXPECT_EQ(state().m_nOpenDialog, 2);
        EXPECT_EQ(state().m_nHelpContext, 2);
        CAsciiCtrl* table = editor.table();
        // The click helper scrolls only when the code's row (code / kItemsPerRow) lies outside the
        // visible rows, then clicks inside that code's cell.
        const auto click = [&](int code) {
            const int row = code / CAsciiCtrl::kItemsPerRow;
            if (row < table->verticalScrollBar()->value() ||
                row >= table->verticalScrollBar()->value() + table->visibleRows())
                table->verticalScrollBar()->setValue(row);
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->CellRect(code, 2).center());
        };
        // The last code is within the scroll range, the item after it does nothing.
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
        // At the deepest scroll position the visible rows must still reach the last code, 127.
        EXPECT_GE(table->firstVisibleItem() + table->visibleRows() * 3, 128);
        // 128 is one past the last code, so its cell position maps to no item.
        EXPECT_EQ(table->ItemAt(table->CellRect(128, 0).center()), -1);
        EXPECT_TRUE(table->ToolTipText(10).contains("  Line Feed"));
        // The tooltip has four CRLF-separated lines: the hex value, the decimal value and the cell
        // text follow the long name. The early return keeps a short list from being indexed.
        const QStringList lines = table->ToolTipText(10).split("\r\n");
        if (lines.size() != 4) {
            ADD_FAILURE() << lines.join('|').toStdString();
            return 0;
        }
        EXPECT_TRUE(lines[1].endsWith("0A"));
        EXPECT_TRUE(lines[2].endsWith("10"));
        EXPECT_TRUE(lines[3].endsWith("  LF "));

        // An escape and then a plain letter are inserted in click order, and the selection follows
        // the last click.
        click(13);
        click('A');
        EXPECT_EQ(editor.edit()->text(), "\\x0DA");
        EXPECT_EQ(table->selectedItem(), 'A');

        // Eight escapes fill 32 characters; the ninth is refused.
        editor.edit()->clear();
        // In mode 1 each "\x01" is 4 characters, so 8 clicks fill the 32 exactly. The ninth is
        // refused with message 8208 and the text stays unchanged.
        for (int i = 0; i < 8; ++i) click(1);
        EXPECT_EQ(editor.edit()->text().size(), 32);
        prompt.clear();
        click(2);
        EXPECT_EQ(Texts(), QStringList{window->text(8208)});
        EXPECT_EQ(editor.edit()->text().size(), 32);

        // A 33rd typed character is cut off; a pasted escape is never split.
        editor.edit()->setText(QString(32, u'a'));
        prompt.clear();
        editor.edit()->setFocus();
        editor.edit()->end(false);
        QTest::keyClick(editor.edit(), Qt::Key_B);
        EXPECT_EQ(Texts(), QStringList{window->text(8208)});
        EXPECT_EQ(editor.edit()->text(), QString(32, u'a'));
        editor.edit()->setText(QString(30, u'a') + "\\x0D");
        EXPECT_EQ(editor.edit()->text(), QString(30, u'a'));

        // A grab: the orange header, the selected item in blue.
        click(13);
        // The grab is taken at the top, so pixel (5, 5) lies in the header. Code 13's cell must
        // contain at least one strongly blue pixel, because 13 is the selected item.
        table->verticalScrollBar()->setValue(0);
        const QImage shot = table->viewport()->grab().toImage();
        EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(255, 153, 53));
        const QRect cell = table->CellRect(13, 0);
        bool blue = false;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c(shot.pixel(x, y));
                blue = blue || (c.blue() > 200 && c.red() < 120 && c.green() < 120);
            }
        EXPECT_TRUE(blue);
        SaveScreenshot(editor, "ascii_editor");

        // OK with character 127: 9921, still open, still the open dialog.
        editor.edit()->setText(QStringLiteral("ab") + QChar(127));
        prompt.clear();
        editor.accept();
        EXPECT_EQ(Texts(), QStringList{window->text(9921)});
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(state().m_nOpenDialog, 2);
        EXPECT_EQ(HelpTopicStringId(state().m_nHelpContext, state().m_nWizardStep, 0, 0),
                  421);  // the editor's topic
        EXPECT_EQ(editor.edit()->selectedText(), editor.edit()->text());

        // With valid text OK closes the dialog. The result is then available through
        // AsciiEditorResult, and both marks are cleared.
        editor.edit()->setText("\\x0DA");
        editor.accept();
        return editor.result();
    });
    EXPECT_EQ(editor.Run(), QDialog::Accepted);
    EXPECT_TRUE(ran);
    EXPECT_EQ(AsciiEditorResult(), "\\x0DA");
    EXPECT_EQ(state().m_nOpenDialog, 0);
    EXPECT_EQ(state().m_nHelpContext, 0);
}

// A user-interface reset closes an open editor as rejected and clears the open-dialog mark.
TEST_F(AsciiEditor, ADisconnectClosesIt) {
    CAsciiDlg editor(*window);
    prompt.setDialogHandler([&](QDialog& d) {
        emit window->userInterfaceReset();
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    EXPECT_EQ(editor.Run(), QDialog::Rejected);
    EXPECT_EQ(state().m_nOpenDialog, 0);
}

}  // namespace
}  // namespace vt::test
