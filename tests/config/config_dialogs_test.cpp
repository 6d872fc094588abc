// The configuration dialogs, the command states and the context menu in the
// main window against the simulated sensor.
#include "config_window_fixture.h"

#include <QFileInfo>

#include "config/config_new_item.h"
#include "config/config_rename.h"
#include "dialogs/title_fit.h"

namespace vt::test {
namespace {

// Runs `body` on each dialog of class D; any other dialog fails the test.
template <class D>
void OnDialog(RecordingPrompt& prompt, std::function<void(D&)> body) {
    // The body is moved into the handler, which keeps it after OnDialog returns; the handler
    // returns the dialog's result as the body left it, so Escape in the body gives Rejected and an
    // accepted OK gives Accepted.
    prompt.setDialogHandler(DialogHandler<D>([body = std::move(body)](D& d) {
        // Focus moves (and the checks on leaving the name) need the dialog active.
        d.activateWindow();
        // Only an EXPECT: if the dialog never becomes active within five seconds the failure is
        // recorded but the body still runs.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d, 5000));
        body(d);
        return d.result();
    }));
}

// CConfigNewItem and CConfigRename both bind to ConfigNameDialog here, so these two accessors
// serve the name checks of both dialogs.
QLineEdit* NameEdit(ConfigNameDialog& d) {
    return d.nameEdit();
}
QComboBox* NumberCombo(ConfigNameDialog& d) {
    return d.numberCombo();
}

// Each row's string holds one character per command, in the order of the comment below, '1' for
// enabled; the bar's buttons and the menu's actions must both match it.
TEST_F(ConfigWindowTest, CommandStatesFollowTheSelection) {
    // New Activate Edit Rename Cut Delete Upload Download Info Capture Copy Paste Group
    struct Row {
        const char* what;
        // A function rather than an item, so the tree is looked up only when the row runs, after
        // any copy has been taken.
        std::function<QTreeWidgetItem*()> item;
        bool copied;
        const char* on;
    };
    // For example "ungrouped", 0111111010100, has New, Download, Capture, Paste and Group off and
    // the rest on; "root, a copy taken", 1000000100010, adds Paste to the root's New and Download.
    for (const Row& row :
         std::vector<Row>{{"root", [&] { return Root(); }, false, "1000000100000"},
                          {"root, a copy taken", [&] { return Root(); }, true, "1000000100010"},
                          {"group with configurations", [&] { return Group(1); }, false, "1100000100000"},
                          {"empty group", [&] { return Group(3); }, false, "1000000100000"},
                          {"ungrouped", [&] { return Config(1); }, false, "0111111010100"},
                          {"grouped", [&] { return Config(5); }, true, "0011111011101"}}) {
        SCOPED_TRACE(row.what);
        // Config(6) is copied with Ctrl+C before the row's own item is selected, so Paste reflects
        // a held copy whatever the row selects.
        if (row.copied) {
            Select(Config(6));
            Key(Qt::Key_C, Qt::ControlModifier);
        }
        Select(row.item());
        std::string buttons, actions;
        // Button kFirstConfigButton + i and menu entry kConfigMenuIds[i] stand for the same
        // command i.
        for (int i = 0; i < kConfigCommands; ++i) {
            buttons += manager->buttons()->button(kFirstConfigButton + i)->isEnabled() ? '1' : '0';
            actions += window->action(kConfigMenuIds[static_cast<std::size_t>(i)])->isEnabled() ? '1' : '0';
        }
        EXPECT_EQ(buttons, row.on);
        EXPECT_EQ(actions, row.on);
        // Clearing the copy at the end of each row keeps a copy from one row from enabling Paste
        // in the next.
        manager->ClearClipboard();
    }
    SaveScreenshot(*window, "config_tree_and_bar");
}

TEST_F(ConfigWindowTest, NewDialogTitleAndNameByModeThenCreateAndEdit) {
    struct Row {
        const char* what;
        std::function<void()> open;
        int title;
        QString name;
    };
    // Each row opens the New dialog its own way and gives the expected title's text id and the
    // name it starts with; a paste starts with the copied configuration's name, Oven B.
    const std::vector<Row> rows = {{"new",
                                    [&] {
                                        Select(Group(2));
                                        Button(1048);
                                    },
                                    9500, window->text(8004)},
                                   {"paste of a copy",
                                    [&] {
                                        Select(Config(6));
                                        Key(Qt::Key_C, Qt::ControlModifier);
                                        Select(Root());
                                        Key(Qt::Key_V, Qt::ControlModifier);
                                    },
                                    9503, "Oven B"},
                                   {"download to device",
                                    [&] {
                                        Select(Group(2));
                                        Button(1055);
                                    },
                                    9502, window->text(8004)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QString title, name;
        int shown = 0;
        // The handler is set again for each row; Escape closes the dialog so nothing is created
        // during these checks.
        OnDialog<CConfigNewItem>(prompt, [&](CConfigNewItem& d) {
            ++shown;
            title = d.windowTitle();
            name = NameEdit(d)->text();
            // The title shows whole beside the title bar's buttons.
            EXPECT_GE(d.width(), TitleBarWidth(d)) << title.toStdString();
            // The title bar must be wider than the title's own text as well as no wider than the
            // dialog.
            EXPECT_GT(TitleBarWidth(d), d.fontMetrics().horizontalAdvance(title));
            SaveScreenshot(d, row.title == 9502 ? "config_new_item_download" : "config_new_item");
            QTest::keyClick(NameEdit(d), Qt::Key_Escape);
        });
        // Opening must show the dialog exactly once; shown, title and name are filled in by the
        // handler.
        row.open();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(title, window->text(row.title));
        EXPECT_EQ(name, row.name);
        manager->ClearClipboard();
    }
    const std::string before = SlotTable();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();

    // New: the encoded name, the chosen number and the selected group; then the slot is held in edit.
    OnDialog<CConfigNewItem>(prompt, [&](CConfigNewItem& d) {
        // The blank and the '=' are kept: the slot table below shows the name as typed.
        NameEdit(d)->setText(QStringLiteral("Mix_1 =A"));
        // Number "08" selects slot 7, counted from zero, which the snapshot checks below.
        NumberCombo(d)->setCurrentIndex(NumberCombo(d)->findText(QStringLiteral("08")));
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
    });
    // Clearing the handled commands first lets Count see only the edit that follows this creation.
    handled.clear();
    Select(Group(2));
    Button(1048);
    // Up to twenty seconds for exactly one CMD_EDIT_CONFIG: the new slot is opened for editing
    // after it is created.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_EDIT_CONFIG) == 1; }, 20000))
        << ::testing::PrintToString(handled);
    ASSERT_TRUE(Idle());
    const vt::sim::SensorData d = sensor.model.snapshot();
    EXPECT_TRUE(d.slots[7].used);
    EXPECT_EQ(d.slots[7].name, Encoded(u"Mix_1 =A"));
    // Group(2) was selected, which is group 1 in the sensor's data.
    EXPECT_EQ(d.slots[7].group, 1);
    ASSERT_TRUE(d.editing.has_value());
    EXPECT_EQ(d.editing->slot, 7);
    // Entries read slot:name:group:…, group -1 for a configuration outside a group; slot 7 now
    // sits between Oven B and Pack.
    EXPECT_EQ(SlotTable(), "0:Alpha:-1:0 2:Line_1:-1:0 4:Oven A:0:0 5:Oven B:0:0 7:Mix_1 =A:1:0 9:Pack:1:0 ");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

TEST_F(ConfigWindowTest, NameChecksOfTheNewAndRenameDialogs) {
    struct Check {
        QString name;
        std::vector<int> messages;
    };
    // Types each name and presses Enter once: one message, the dialog stays.
    const auto runChecks = [&](ConfigNameDialog& d, const std::vector<Check>& checks) {
        for (const Check& c : checks) {
            SCOPED_TRACE(c.name.toStdString());
            prompt.clear();
            NameEdit(d)->setFocus();
            NameEdit(d)->setText(c.name);
            QTest::keyClick(NameEdit(d), Qt::Key_Return);
            EXPECT_EQ(Messages().join("|").toStdString(), Texts(c.messages).join("|").toStdString());
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.result(), QDialog::Rejected);
            // The message quiets the check when the focus leaves the name.
            prompt.clear();
            // Moving the focus to the number list after a message must not show the same message
            // again.
            NumberCombo(d)->setFocus();
            EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        }
    };
    // Rename lists the current number with the free ones; its own order of checks.
    bool renameRan = false;
    OnDialog<CConfigRename>(prompt, [&](CConfigRename& d) {
        renameRan = true;
        QStringList numbers;
        // Slots 0, 2, 4, 5 and 9 are used, i.e. numbers 01, 03, 05, 06 and 10; the list holds the
        // current 05 and the free 02, 04, 07, 08, 09, then 11 to 32.
        for (int i = 0; i < NumberCombo(d)->count(); ++i) numbers << NumberCombo(d)->itemText(i);
        QStringList want = {"02", "04", "05", "07", "08", "09"};
        for (int n = 11; n <= 32; ++n) want << QString::number(n);
        EXPECT_EQ(numbers, want);
        EXPECT_EQ(NumberCombo(d)->currentText(), "05");
        EXPECT_EQ(NameEdit(d)->text(), "Oven A");
        EXPECT_GE(d.width(), TitleBarWidth(d)) << d.windowTitle().toStdString();
        SaveScreenshot(d, "config_rename");
        // In Rename a leading blank together with a control character gives the blank's message
        // 6038, unlike New, where a leading tab gives 46524.
        runChecks(d, {{" Line", {6038}}, {"", {6034}}, {"Li\tne", {46524}}, {" Li\x01", {6038}}});
        QTest::keyClick(NameEdit(d), Qt::Key_Escape);
    });
    prompt.clear();
    Select(Config(5));
    Button(1051);
    ASSERT_TRUE(renameRan);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_TRUE(TreeMatchesSensor());

    // Thirty-two characters, the name edit's maximum length, which must reach the sensor whole.
    const QString full(32, QLatin1Char('N'));
    bool newRan = false;
    OnDialog<CConfigNewItem>(prompt, [&](CConfigNewItem& d) {
        newRan = true;
        EXPECT_EQ(NameEdit(d)->maxLength(), 32);
        // The control check runs before the trim: a tab at the edge is refused as such.
        runChecks(
            d,
            {{"", {6034}}, {"Li\tne", {46524}}, {"\tLine", {46524}}, {" Line", {6038}}, {"Line ", {6038}}});
        // With no message shown, leaving the name checks it.
        prompt.clear();
        NameEdit(d)->setFocus();
        NameEdit(d)->setText(QStringLiteral(" Line"));
        // Tab moves the focus out of the name, which runs the check with no message shown before.
        QTest::keyClick(NameEdit(d), Qt::Key_Tab);
        EXPECT_EQ(Messages().join("|").toStdString(), window->text(6038).toStdString());
        prompt.clear();
        NameEdit(d)->setText(full);
        // Number 32 is slot 31, the last, checked after creation below.
        NumberCombo(d)->setCurrentIndex(NumberCombo(d)->findText(QStringLiteral("32")));
        NameEdit(d)->setFocus();
        QTest::keyClick(NameEdit(d), Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    Select(Root());
    Button(1048);
    ASSERT_TRUE(newRan);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_EDIT_CONFIG) == 1; }, 20000));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(sensor.model.snapshot().slots[31].used);
    EXPECT_EQ(sensor.model.snapshot().slots[31].name, Encoded(full.toStdU16String()));
}

// The name check refuses control characters alone: "@" typed into New and
// Rename reaches the sensor, and 46524, shown for a tab in the name, says
// what is refused without naming "@" (English and German).
TEST_F(ConfigWindowTest, AnAtSignPassesAndTheControlCharacterMessageSaysWhatIsRefused) {
    OnDialog<CConfigRename>(prompt, [&](CConfigRename& d) {
        // Selecting all first makes the typed text replace the current name instead of adding to
        // it.
        NameEdit(d)->selectAll();
        QTest::keyClicks(NameEdit(d), QStringLiteral("@Oven"));
        QTest::keyClick(NameEdit(d), Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    Select(Config(5));
    Button(1051);
    // The rename is sent as CMD_RENAME_CONFIG; waiting for it keeps the slot check from reading
    // the old name.
    ASSERT_TRUE(WaitHandled(CMD_RENAME_CONFIG));
    ASSERT_TRUE(Idle());
    // Config(5) is slot 4, so the '@' reached the sensor unchanged.
    EXPECT_EQ(sensor.model.snapshot().slots[4].name, Encoded(u"@Oven"));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();

    QStringList shown;
    OnDialog<CConfigNewItem>(prompt, [&](CConfigNewItem& d) {
        NameEdit(d)->setText(QStringLiteral("Li\tne"));
        NameEdit(d)->setFocus();
        QTest::keyClick(NameEdit(d), Qt::Key_Return);
        // The messages from the tab attempt are kept before the name is replaced and accepted.
        shown = Messages();
        NameEdit(d)->selectAll();
        QTest::keyClicks(NameEdit(d), QStringLiteral("Mail@Line"));
        NumberCombo(d)->setCurrentIndex(NumberCombo(d)->findText(QStringLiteral("08")));
        QTest::keyClick(NameEdit(d), Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    Select(Root());
    Button(1048);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_EDIT_CONFIG) == 1; }, 20000));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(sensor.model.snapshot().slots[7].name, Encoded(u"Mail@Line"));
    ASSERT_EQ(shown, QStringList{window->text(46524)});

    for (int language : {9, 7}) {
        // Menu entry 64000 + language switches the language; the text is fetched after the switch,
        // so each pass reads that language's table.
        window->action(64000 + language)->trigger();
        ASSERT_EQ(window->language().GetSelectedLanguage(), language);
        const QString text = window->text(46524);
        EXPECT_FALSE(text.contains('@')) << text.toStdString();
        // Blanks at the ends have a message of their own.
        EXPECT_NE(text, window->text(6038));
        if (language == 7) {
            EXPECT_NE(text, shown.front()) << "the German table has its own";
        }
    }
}

TEST_F(ConfigWindowTest, DownloadToDeviceAsksAgainForAMissingFile) {
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath("in");
    QDir().mkpath(folder);
    const QString missing = QDir(dir.path()).filePath("gone/none.vtc");
    // The download folder is stored under Common so the first file dialog starts there.
    ASSERT_TRUE(window->settings().Create(QStringLiteral("\\Common")));
    ASSERT_TRUE(window->settings().SetString(QStringLiteral("DownloadToDevice"), folder));
    // The first file dialog answers with a path inside a folder that does not exist.
    prompt.setFileAnswer(missing);
    // The second file dialog is cancelled.
    prompt.setMessageHook([&](const RecordingPrompt::Request&) { prompt.setFileAnswer({}); });
    OnDialog<CConfigNewItem>(prompt, [&](CConfigNewItem& d) {
        NameEdit(d)->setText(QStringLiteral("Loaded"));
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
    });
    const std::string before = SlotTable();
    Select(Root());
    Button(1055);
    ASSERT_TRUE(Idle());
    prompt.setMessageHook({});
    QStringList seen;
    // File dialogs and messages are collected in the order they were asked, file dialogs tagged
    // with the folder they start in.
    for (const auto& r : prompt.requests()) {
        if (r.kind == RecordingPrompt::Kind::OpenFile) seen << "open " + r.text;
        if (r.kind == RecordingPrompt::Kind::Message) seen << r.text;
    }
    // The folder remembered from the missing file does not exist either: the
    // dialog starts where a folder does.
    const QString documents = window->programPaths().documents;
    // The documents folder is expected when it exists, the home folder otherwise.
    const QString existing = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    EXPECT_EQ(seen, QStringList({"open " + folder, window->text(6052), "open " + existing}));
    // A cancelled download leaves the slots as they were.
    EXPECT_EQ(SlotTable(), before);
    EXPECT_EQ(window->state().m_bDownloadToDevice, 0);
}

TEST_F(ConfigWindowTest, DeleteKeyWaitsForThePendingDeletionAndKeyboardMenu) {
    Select(Config(6));
    prompt.queueAnswer(QMessageBox::Yes);
    // Yes starts the deletion, which then stays pending until the sensor has handled it.
    Key(Qt::Key_Delete);
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages()[0].text, window->text(6042));
    EXPECT_EQ(prompt.messages()[0].defaultButton, QMessageBox::No);  // Enter keeps the configuration
    EXPECT_TRUE(manager->deletePending());
    // A second Delete while the first is pending asks nothing: the requests stay at one.
    Key(Qt::Key_Delete);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(prompt.requests().size(), 1);
    // Oven B, slot 5, is gone.
    EXPECT_EQ(SlotTable(), "0:Alpha:-1:0 2:Line_1:-1:0 4:Oven A:0:0 9:Pack:1:0 ");
    EXPECT_FALSE(manager->deletePending());
    // Afterwards the key asks again.
    prompt.clear();
    Select(Config(5));
    prompt.queueAnswer(QMessageBox::No);
    Key(Qt::Key_Delete);
    EXPECT_EQ(prompt.requests().size(), 1);

    // The keyboard's context menu opens at (5, 5) of the tree.
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(0, 0), tree()->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(tree(), &menu);
    QMenu* popup = window->popupOfText(200);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(manager->tree()->lastMenuPosition(), manager->tree()->mapToGlobal(QPoint(5, 5)));
    popup->close();
}

TEST_F(ConfigWindowTest, InformationDialogShowsTheConfiguration) {
    const std::string longStart = "A start string far too long for its line in the information dialog";
    // The slot's data is changed directly in the simulated sensor before the dialog reads it.
    sensor.model.access([&](vt::sim::SensorData& d) {
        auto& data = d.slots[4].data.parameters.configData;
        data[18] = 2;  // an even output mode
        data[24] = longStart;
        data[27] = std::string("M");
        data[33] = 2;  // optimised recognition
        return 0;
    });
    bool ran = false;
    OnDialog<CConfigInfoDlg>(prompt, [&](CConfigInfoDlg& info) {
        ran = true;
        SaveScreenshot(info, "config_info");
        // The recognition as the code definition page names it.
        EXPECT_FALSE(info.control(1085)->text().isEmpty());
        // The dialog may shorten the name, so only its start is compared with text 7403.
        EXPECT_TRUE(window->text(7403).startsWith(info.control(1085)->text()))
            << info.control(1085)->text().toStdString();
        EXPECT_EQ(info.control(1078)->text(), "Oven A");
        // The number is shown without the list's leading zero.
        EXPECT_EQ(info.control(1079)->text(), "5");
        EXPECT_EQ(info.control(1080)->text(), "Ovens");
        EXPECT_EQ(info.control(1088)->text(), window->text(8051));
        for (int id : {1073, 1092, 1074, 1093}) EXPECT_FALSE(info.control(id)->isEnabled()) << id;
        EXPECT_TRUE(info.control(1089)->isEnabled());
        // Long texts end in an ellipsis and fit their line; the whole text is kept.
        const QString start = info.control(1089)->text();
        // 0x2026 is the ellipsis character; removing it with chopped(1) leaves a prefix of the
        // full string.
        EXPECT_TRUE(start.endsWith(QChar(0x2026))) << start.toStdString();
        EXPECT_TRUE(QString::fromStdString(longStart).startsWith(start.chopped(1)));
        EXPECT_LE(info.control(1089)->fontMetrics().horizontalAdvance(start), info.control(1089)->width());
        EXPECT_EQ(info.fullText(1089), QString::fromStdString(longStart));
        QTest::mouseClick(info.findChild<QPushButton*>(QStringLiteral("id1")), Qt::LeftButton);
    });
    Select(Config(5));
    Button(1056);
    // The information dialog may appear only after the sensor answers, hence the wait up to twenty
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }, 20000));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

}  // namespace
}  // namespace vt::test
