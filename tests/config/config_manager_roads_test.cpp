// Roads of the configuration manager that cross its features, in the shown
// main window against the simulated sensor: clicks at the controls' places,
// the tree's keys and drag; afterwards what the sensor holds and what the
// operator sees next (marks, selection, enabled commands, texts).
#include "config_window_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenuBar>
#include <optional>
#include <random>

#include "config/config_new_item.h"
#include "config/config_rename.h"
#include "file_size_limit.h"
#include "folder_faults.h"
#include "real_click.h"

namespace vt::test {
namespace {

struct ConfigRoads : ConfigWindowTest {
    void SetUp() override {
        ConfigWindowTest::SetUp();
        window->show();
        manager->ShowTree(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // A click at the button's place: the window has the button there.
    void ClickBar(int id) {
        QPushButton* b = manager->buttons()->button(id);
        ASSERT_TRUE(b);
        const QPoint centre = b->rect().center();
        ASSERT_EQ(window->childAt(b->mapTo(window.get(), centre)), b) << id;
        ASSERT_TRUE(b->isEnabled()) << id;
        QTest::mouseClick(b, Qt::LeftButton, {}, centre);
    }
    // The item chosen by a click at its place in the tree.
    void ClickItem(QTreeWidgetItem* item) {
        ASSERT_TRUE(item);
        tree()->scrollToItem(item);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, At(item));
    }
    // Upload from device of configuration `number` into `file`: the file's
    // bytes afterwards (none when it was not written).
    QByteArray UploadFromDevice(int number, const QString& file) {
        prompt.setFileAnswer(file);
        const int uploads = Count(CMD_DOWNLOAD_CONFIG);
        ClickItem(Config(number));
        ClickBar(1054);
        if (!WaitHandled(CMD_DOWNLOAD_CONFIG, uploads + 1) || !Idle()) return {};
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Button and menu item of command i (0..12) as "button/menu": "1/1", "0/0".
    std::string Command(int i) {
        const bool button = manager->buttons()->button(kFirstConfigButton + i)->isEnabled();
        const bool menu = window->action(kConfigMenuIds[static_cast<std::size_t>(i)])->isEnabled();
        return std::string(button ? "1" : "0") + "/" + (menu ? "1" : "0");
    }
};

constexpr int kNew = 0, kActivate = 1, kEdit = 2, kDownload = 7, kInfo = 8, kPaste = 11;

// A paste of a copy leaves its mode behind; New afterwards still creates
// an empty configuration, with the copy still on the clipboard.
TEST_F(ConfigRoads, NewAfterAPasteCreatesAConfiguration) {
    ClickItem(Config(6));
    Key(Qt::Key_C, Qt::ControlModifier);
    ClickItem(Root());
    QString pasteTitle;
    prompt.setDialogHandler([&](QDialog& d) {
        pasteTitle = d.windowTitle();
        QTest::keyClick(d.findChild<QLineEdit*>(QStringLiteral("id1000")), Qt::Key_Escape);
        return d.result();
    });
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pasteTitle, window->text(9503));
    ASSERT_TRUE(manager->clipboardIsCopy());

    QString title, name;
    AnswerNameDialog("Fresh", 8, &title, &name);
    ClickBar(1048);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_EDIT_CONFIG) == 1; }, 20000));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(title, window->text(9500));
    EXPECT_EQ(name, window->text(8004));
    EXPECT_EQ(Count(CMD_CREATE_CONFIG), 1);
    EXPECT_EQ(Count(CMD_COPY_CONFIG), 0);
    const vt::sim::SensorData d = sensor.model.snapshot();
    EXPECT_TRUE(d.slots[7].used);
    EXPECT_EQ(d.slots[7].name, Encoded(u"Fresh"));
    ASSERT_TRUE(d.editing.has_value());
    EXPECT_EQ(d.editing->slot, 7);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

// Cancelling Download to device changes nothing: the active configuration
// keeps its mark and Activate stays off on it.
TEST_F(ConfigRoads, CancelledDownloadKeepsTheActiveMark) {
    ASSERT_EQ(sensor.model.activateConfig({0, Encoded(u"Alpha"), -1}), vt::sim::kSimOk);
    ReadListAgain();
    ASSERT_EQ(CConfigTreeView::IconOf(Config(1)), TreeIcon::kActiveConfig);
    const std::string table = SlotTable();
    for (QTreeWidgetItem* from : {Root(), Group(2)}) {
        ClickItem(from);
        prompt.setDialogHandler([](QDialog& d) {
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("id32863")), Qt::LeftButton);
            return d.result();
        });
        ClickBar(1055);
        ASSERT_TRUE(Idle());
        EXPECT_EQ(CConfigTreeView::IconOf(Config(1)), TreeIcon::kActiveConfig);
        ClickItem(Config(1));
        EXPECT_EQ(Command(kActivate), "0/0");
    }
    EXPECT_EQ(SlotTable(), table);
    EXPECT_EQ(Count(CMD_UPLOAD_CONFIG), 0);
    EXPECT_EQ(state().m_bDownloadToDevice, 0);
}

// With all 32 slots used a command refused for want of a slot is greyed on
// the bar and in the menu alike, also when the bar's button was clicked.
TEST_F(ConfigRoads, CommandsRefusedForWantOfASlotAreGreyInBarAndMenu) {
    FillAllSlots();
    struct Row {
        const char* what;
        std::function<void()> act;
        int command;
    };
    const Row rows[] = {
        {"New",
         [&] {
             ClickItem(Root());
             ClickBar(1048);
         },
         kNew},
        {"Download to device",
         [&] {
             ClickItem(Group(2));
             ClickBar(1055);
         },
         kDownload},
        {"Paste of a copy",
         [&] {
             ClickItem(Config(6));
             Key(Qt::Key_C, Qt::ControlModifier);
             ClickItem(Root());
             ClickBar(1059);
         },
         kPaste},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        prompt.clear();
        row.act();
        ASSERT_TRUE(Idle());
        EXPECT_EQ(Messages().join("|").toStdString(), window->text(6036).toStdString());
        EXPECT_EQ(Command(row.command), "0/0");
    }
    EXPECT_EQ(Count(CMD_CREATE_CONFIG) + Count(CMD_UPLOAD_CONFIG) + Count(CMD_COPY_CONFIG), 0);
}

// The language chosen in the menu names the command bar's buttons and the
// tree; and back.
TEST_F(ConfigRoads, LanguageSwitchRenamesTheCommandBarAndTheTree) {
    constexpr int kCaptions[kConfigCommands] = {7500, 7501, 7502, 7503, 7504, 7507, 7508,
                                                7509, 7510, 7513, 7505, 7506, 7512};
    ClickItem(Config(5));
    auto* languages = window->findChild<QMenu*>(QStringLiteral("languageMenu"));
    ASSERT_TRUE(languages);
    const auto choose = [&](int language) {
        QAction* entry = window->action(64000 + language);
        ASSERT_TRUE(entry);
        languages->popup(window->mapToGlobal(QPoint(40, 40)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(languages));
        QTest::mouseClick(languages, Qt::LeftButton, {}, languages->actionGeometry(entry).center());
        ASSERT_EQ(window->language().GetSelectedLanguage(), language);
    };
    const auto expectTexts = [&](const char* language) {
        for (int i = 0; i < kConfigCommands; ++i)
            EXPECT_EQ(manager->buttons()->button(kFirstConfigButton + i)->text(), window->text(kCaptions[i]))
                << language << " " << kCaptions[i];
        EXPECT_EQ(manager->buttons()->windowTitle(), window->text(1070)) << language;
        EXPECT_EQ(manager->tree()->windowTitle(), window->text(1073)) << language;
    };
    const QString englishNew = manager->buttons()->button(1048)->text();
    SaveScreenshot(*window, "config_manager_english");
    choose(7);
    EXPECT_EQ(manager->buttons()->button(1048)->text(), QStringLiteral("Neu"));
    EXPECT_EQ(manager->tree()->windowTitle(), QStringLiteral("Konfigurationen"));
    expectTexts("German");
    // The commands keep their state for the selection.
    EXPECT_EQ(Command(kInfo), "1/1");
    SaveScreenshot(*window, "config_manager_german");
    choose(9);
    EXPECT_EQ(manager->buttons()->button(1048)->text(), englishNew);
    expectTexts("English");
}

// Cut or Copy while a command is still out that leaves the window free (its
// poster cleared busy, as the editor's page switches do; while busy the
// window refuses them) waits for it and runs the trigger-window check: the
// clipboard knows where it may be pasted.
TEST_F(ConfigRoads, CutOrCopyWhileACommandIsOutChecksTheTriggerWindow) {
    UseTriggerWindow(0);
    ClickItem(Config(3));
    window->PostSensorCommand(CMD_GET_CONFIG_LIST);
    ASSERT_GT(state().m_nOutstandingCommands, 0);
    ASSERT_FALSE(state().m_bBusy);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(state().m_nOutstandingCommands, 0);
    EXPECT_EQ(manager->mayPasteIntoGroup(), 1);
    ClickItem(Group(2));
    AnswerNameDialog("Line copy", 12);
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_EQ(SlotTable(),
              "0:Alpha:-1:0 2:Line_1:-1:0 4:Oven A:0:0 5:Oven B:0:0 9:Pack:1:0 11:Line copy:1:0 ");
    EXPECT_TRUE(TreeMatchesSensor());

    // One that uses the trigger window stays off the groups, and is shown cut.
    prompt.clear();
    ClickItem(Config(1));
    window->PostSensorCommand(CMD_GET_CONFIG_LIST);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(manager->mayPasteIntoGroup(), 0);
    EXPECT_EQ(CConfigTreeView::IconOf(Config(1)), TreeIcon::kConfigCut);
    ClickItem(Group(2));
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Messages().join("|").toStdString(), window->text(5999).toStdString());
    EXPECT_EQ(SlotTable(),
              "0:Alpha:-1:0 2:Line_1:-1:0 4:Oven A:0:0 5:Oven B:0:0 9:Pack:1:0 11:Line copy:1:0 ");
}

// Ctrl+drag of a configuration that uses the trigger window onto the root
// copies it, as Copy and Paste onto the root do; a plain drag there is the
// move into its own group and refused.
TEST_F(ConfigRoads, CtrlDragCopiesATriggerWindowConfigurationToTheRoot) {
    UseTriggerWindow(0);
    AnswerNameDialog("Alpha copy", 12);
    Drag(Config(1), At(Root()), true);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    const std::string copied =
        "0:Alpha:-1:0 2:Line_1:-1:0 4:Oven A:0:0 5:Oven B:0:0 9:Pack:1:0 11:Alpha copy:-1:0 ";
    EXPECT_EQ(SlotTable(), copied);
    EXPECT_TRUE(TreeMatchesSensor());

    prompt.clear();
    Drag(Config(1), At(Root()), false);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Messages().join("|").toStdString(), window->text(6035).toStdString());
    EXPECT_EQ(SlotTable(), copied);
    EXPECT_FALSE(manager->clipboardFilled());
    EXPECT_EQ(UncutIcon(CConfigTreeView::IconOf(Config(1))), CConfigTreeView::IconOf(Config(1)));
}

// A copy stays on the clipboard after Escape from its question (a Ctrl+drag)
// and after Paste refuses it in a group (5999); Paste follows the clipboard
// and the selection alone: on for the root, a group or nothing selected, off
// for a configuration, and the copy pastes onto the root.
TEST_F(ConfigRoads, PasteFollowsTheClipboardAndTheSelectionAlone) {
    struct Road {
        const char* what;
        std::function<void()> take;
        std::vector<int> messages;
        const char* name;    // the copy's name, pasted onto the root
        const char* pasted;  // the slot it fills
    } roads[] = {
        {"Escape from the question of a Ctrl+drag copy",
         [&] {
             prompt.setDialogHandler(DialogHandler<CConfigNewItem>([](CConfigNewItem& d) {
                 QTest::keyClick(d.nameEdit(), Qt::Key_Escape);
                 return d.result();
             }));
             Drag(Config(6), At(Group(2)), true);
             ASSERT_EQ(manager->tree()->selectedItem(), nullptr);
         },
         {},
         "Oven B2",
         "11:Oven B2:-1:0 "},
        {"Paste of a trigger-window copy refused in a group",
         [&] {
             UseTriggerWindow(0);
             ClickItem(Config(1));
             Key(Qt::Key_C, Qt::ControlModifier);
             ClickItem(Group(2));
             ClickBar(1059);
         },
         {5999},
         "Alpha 2",
         "12:Alpha 2:-1:0 "},
    };
    int number = 12;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        prompt.clear();
        const std::string before = SlotTable();
        road.take();
        ASSERT_TRUE(Idle());
        EXPECT_EQ(Messages(), Texts(road.messages));
        EXPECT_EQ(SlotTable(), before);
        ASSERT_TRUE(manager->clipboardIsCopy());
        EXPECT_EQ(Command(kPaste), "1/1");
        ClickItem(Config(5));
        EXPECT_EQ(Command(kPaste), "0/0");
        ClickItem(Root());
        EXPECT_EQ(Command(kPaste), "1/1");
        SaveScreenshot(*window, "config_paste_kept");
        AnswerNameDialog(road.name, number++);
        ClickBar(1059);
        ASSERT_TRUE(WaitHandled(CMD_COPY_CONFIG));
        ASSERT_TRUE(Idle());
        EXPECT_NE(SlotTable().find(road.pasted), std::string::npos) << SlotTable();
        EXPECT_TRUE(TreeMatchesSensor());
        // The copy stays for another paste.
        EXPECT_TRUE(manager->clipboardIsCopy());
        EXPECT_EQ(Command(kPaste), "1/1");
        handled.clear();
    }
}

// The widths of the ink runs along a menu entry's row as drawn, split at
// gaps of 12 pixels or more: its label, then its key hint when it has one.
std::vector<int> InkRuns(const QImage& picture, const QRect& row) {
    // The row's background: its most frequent grey.
    std::array<int, 256> greys{};
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x) ++greys[std::size_t(qGray(picture.pixel(x, y)))];
    const int background = int(std::max_element(greys.begin(), greys.end()) - greys.begin());
    std::vector<int> runs;
    int start = -1, last = -1;
    for (int x = row.left(); x <= row.right(); ++x) {
        bool ink = false;
        for (int y = row.top(); y <= row.bottom() && !ink; ++y)
            ink = std::abs(qGray(picture.pixel(x, y)) - background) > 24;
        if (!ink) continue;
        if (start >= 0 && x - last >= 12) {
            runs.push_back(last - start + 1);
            start = -1;
        }
        if (start < 0) start = x;
        last = x;
    }
    if (start >= 0) runs.push_back(last - start + 1);
    return runs;
}

// The Configurations menu, from the menu bar and as the tree's context menu,
// shows the keys of Cut, Copy, Paste and Delete beside them in the window's
// language; the tree's keys still do their command once each.
TEST_F(ConfigRoads, TheMenusShowTheKeysOfTheirCommands) {
    QMenu* menu = window->popupOfText(200);
    QMenuBar* bar = window->menuBar();
    struct Entry {
        int command;
        const char* english;  // the key hint, none when empty
        const char* german;
    } entries[] = {{32773, "Ctrl+N", "Strg+N"},
                   {32849, "Ctrl+X", "Strg+X"},
                   {32850, "Ctrl+C", "Strg+C"},
                   {32851, "Ctrl+V", "Strg+V"},
                   {32786, "Delete", "Entf"},
                   {32784, "", ""},
                   {32789, "", ""}};
    const auto checkShown = [&](bool german, const char* how, const char* screenshot) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000));
        const QImage picture = menu->grab().toImage();
        SaveScreenshot(*menu, screenshot);
        for (const Entry& e : entries) {
            QAction* a = window->action(e.command);
            const QString hint = QString::fromUtf8(german ? e.german : e.english);
            SCOPED_TRACE(a->text().toStdString());
            // Inside the menu's frame, which the first entry's rectangle holds.
            const std::vector<int> runs = InkRuns(picture, menu->actionGeometry(a).adjusted(2, 2, -2, -2));
            EXPECT_EQ(runs.size(), hint.isEmpty() ? 1u : 2u);
            if (!hint.isEmpty() && runs.size() == 2) {
                EXPECT_NEAR(runs[1], menu->fontMetrics().horizontalAdvance(hint), 4);
            }
        }
        QTest::keyClick(menu, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 5000));
    };
    for (bool german : {false, true}) {
        if (german) window->action(64007)->trigger();
        ClickItem(Config(5));
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, {},
                          tree()->viewport()->mapTo(window.get(), At(Config(5))));
        checkShown(german, "as the tree's context menu",
                   german ? "config_context_menu_german" : "config_context_menu");
        ClickAt(*bar, bar->actionGeometry(menu->menuAction()).center());
        checkShown(german, "from the menu bar", german ? "config_menu_german" : "config_menu");
    }

    // Each key does its command once.
    ClickItem(Config(5));
    prompt.queueAnswer(QMessageBox::No);
    PressKey(Qt::Key_Delete);
    EXPECT_EQ(prompt.requests().size(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(manager->clipboardIsCopy());
    ClickItem(Root());
    int asked = 0;
    prompt.setDialogHandler(DialogHandler<CConfigNewItem>([&](CConfigNewItem& d) {
        ++asked;
        QTest::keyClick(d.nameEdit(), Qt::Key_Escape);
        return d.result();
    }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    ClickItem(Config(6));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(manager->clipboardFilled());
    EXPECT_FALSE(manager->clipboardIsCopy());
    EXPECT_EQ(CConfigTreeView::IconOf(Config(6)), CutIcon(TreeIcon::kConfig));
}

// Upload from device: the save dialog completes "oven" to "oven.vtc" itself,
// so it asks before replacing that file; No leaves it and sends nothing.
TEST_F(ConfigRoads, UploadFromDeviceAsksBeforeReplacingTheFileWithItsExtension) {
    QTemporaryDir dir;
    const QString existing = QDir(dir.path()).filePath("oven.vtc");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    const auto contents = [&] {
        QFile f(existing);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    prompt.setAskBeforeReplacing(true);
    prompt.setFileAnswer(QDir(dir.path()).filePath("oven"));
    ClickItem(Config(5));
    prompt.queueAnswer(QMessageBox::No);
    ClickBar(1054);
    ASSERT_TRUE(Idle());
    QStringList questions;
    for (const auto& r : prompt.requests())
        if (r.kind == RecordingPrompt::Kind::Message && r.icon == QMessageBox::Question) questions << r.text;
    EXPECT_EQ(questions, QStringList{"replace " + existing});
    EXPECT_EQ(Count(CMD_DOWNLOAD_CONFIG), 0);
    EXPECT_EQ(contents(), "kept");

    // Yes: the file with the extension takes the configuration.
    prompt.clear();
    prompt.queueAnswer(QMessageBox::Yes);
    ClickBar(1054);
    ASSERT_TRUE(WaitHandled(CMD_DOWNLOAD_CONFIG));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(contents().startsWith("VTCFG1")) << contents().left(20).toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath("oven")));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

// Upload from device into a folder that cannot be written (made read-only,
// missing, on a full disk): the library's message names the file, the sensor
// stays connected with the overview shown, no file or piece of one is left,
// and the next upload into a folder that can be written works.
TEST_F(ConfigRoads, UploadFromDeviceIntoAFolderThatCannotBeWrittenKeepsTheConnection) {
    QTemporaryDir dir;
    const QString base = dir.path();
    const vt::test::FolderFaults faults(base.toStdString());
    const std::string table = SlotTable();
    int uploads = 0;
    for (const vt::test::FolderFault& fault : faults.all()) {
        const QString folder = QString::fromStdString(fault.folder.string());
        SCOPED_TRACE(fault.what);
        prompt.clear();
        const QString file = folder + "/oven.vtc";
        prompt.setFileAnswer(file);
        ClickItem(Config(5));
        {
            std::optional<vt::test::FileSizeLimit> full;
            if (fault.fullDisk) full.emplace(512);
            ClickBar(1054);
            ASSERT_TRUE(WaitHandled(CMD_DOWNLOAD_CONFIG, ++uploads));
            ASSERT_TRUE(Idle());
        }
        EXPECT_EQ(Messages(), QStringList{window->text(40528) + " [-36] - " + window->text(65500) + "\n" +
                                          QDir::toNativeSeparators(file)});
        EXPECT_EQ(prompt.messages().value(0).icon, QMessageBox::Critical);
        EXPECT_TRUE(state().m_bConnected);
        EXPECT_EQ(Count(CMD_DISCONNECT), 0);
        EXPECT_TRUE(manager->tree()->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(SlotTable(), table);
        EXPECT_TRUE(TreeMatchesSensor());
        EXPECT_EQ(Command(kInfo), "1/1") << "the selection's commands are back";
        const QStringList left =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(base + "/gone"));
    // The session goes on.
    prompt.clear();
    prompt.setFileAnswer(base + "/oven.vtc");
    ClickItem(Config(5));
    ClickBar(1054);
    ASSERT_TRUE(WaitHandled(CMD_DOWNLOAD_CONFIG, ++uploads));
    ASSERT_TRUE(Idle());
    QFile saved(base + "/oven.vtc");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("VTCFG1"));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

// Download to device: a file that cannot be a configuration by its size
// (empty, larger than any configuration) is refused before anything is sent,
// naming it, and the file dialog comes again; a file the sensor refuses (cut
// short, random bytes, a picture renamed) is said to be refused by name, the
// connection and the overview stay, no slot is filled; a file an upload
// wrote loads.
TEST_F(ConfigRoads, DownloadToDeviceSendsNoFileTooSmallOrTooLargeAndARefusedOneKeepsTheConnection) {
    QTemporaryDir dir;
    const QString good = QDir(dir.path()).filePath("good.vtc");
    const QByteArray configuration = UploadFromDevice(5, good);
    ASSERT_TRUE(configuration.startsWith("VTCFG1"));
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        const QString path = QDir(dir.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    std::mt19937 random(7);
    QByteArray noise(4096, '\0');
    for (auto& b : noise) b = static_cast<char>(random() & 0xFF);
    const QString picture = QDir(dir.path()).filePath("picture.vtc");
    QImage(64, 48, QImage::Format_RGB32).save(picture, "BMP");
    const QString huge = QDir(dir.path()).filePath("huge.vtc");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(50) * 1024 * 1024));
    }
    struct Case {
        const char* what;
        QString file;
        QString said;  // empty: loaded
        bool sent;
    };
    const auto native = [](const QString& p) { return QDir::toNativeSeparators(p); };
    const QString empty = write("empty.vtc", {});
    const QString cut = write("cut.vtc", configuration.left(configuration.size() / 2));
    const QString randomFile = write("random.vtc", noise);
    const std::vector<Case> cases = {
        {"an empty file", empty, window->text(6141).arg(native(empty)), false},
        {"a file of 50 MB", huge, window->text(6142).arg(native(huge)).arg(8), false},
        {"a file cut short", cut, window->text(6143).arg(native(cut)), true},
        {"random bytes", randomFile, window->text(6143).arg(native(randomFile)), true},
        {"a picture renamed", picture, window->text(6143).arg(native(picture)), true},
        {"a file an upload wrote", good, QString(), true},
    };
    const std::string before = SlotTable();
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompt.clear();
        prompt.setFileAnswer(c.file);
        // A file refused here brings the file dialog again: cancelled.
        prompt.setMessageHook([&](const RecordingPrompt::Request&) { prompt.setFileAnswer({}); });
        ClickItem(Root());
        AnswerNameDialog("Loaded", 31);
        ClickBar(1055);
        if (c.sent) {
            ASSERT_TRUE(WaitHandled(CMD_UPLOAD_CONFIG, ++sent));
        }
        ASSERT_TRUE(Idle());
        prompt.setMessageHook({});
        EXPECT_EQ(Count(CMD_UPLOAD_CONFIG), sent);
        EXPECT_EQ(Messages(), c.said.isEmpty() ? QStringList() : QStringList{c.said});
        int openDialogs = 0;
        for (const auto& r : prompt.requests()) openDialogs += r.kind == RecordingPrompt::Kind::OpenFile;
        EXPECT_EQ(openDialogs, c.sent ? 1 : 2);
        EXPECT_TRUE(state().m_bConnected);
        EXPECT_EQ(Count(CMD_DISCONNECT), 0);
        EXPECT_TRUE(manager->tree()->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(TreeMatchesSensor());
        EXPECT_EQ(state().m_bDownloadToDevice, 0);
        if (!c.said.isEmpty()) {
            EXPECT_EQ(SlotTable(), before);
        }
    }
    // The file the upload wrote holds the configuration it came from.
    const vt::sim::SensorData d = sensor.model.snapshot();
    ASSERT_TRUE(d.slots[30].used);
    EXPECT_EQ(d.slots[30].data.parameters.configData.toXml(), d.slots[4].data.parameters.configData.toXml());
}

// A sensor that answers a configuration file's transfer with an XML-RPC
// fault: Download to device (the fault after the whole file, or early,
// after 256 KB of it) and Upload from device. The sensor answered: the box
// says its answer could not be read, names the file and nothing follows;
// the connection, the overview and the selection's commands stay, nothing
// is stored or written, and the next Download to device loads. The fault
// was told as a lost sensor ("did not answer in time") and the window went
// to Not connected.
TEST_F(ConfigRoads, ATransferAnsweredWithAFaultKeepsTheConnection) {
    QTemporaryDir dir;
    const QString good = QDir(dir.path()).filePath("good.vtc");
    const QByteArray configuration = UploadFromDevice(5, good);
    ASSERT_TRUE(configuration.startsWith("VTCFG1"));
    const QString large = QDir(dir.path()).filePath("large.vtc");
    {
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(configuration + QByteArray(1024 * 1024, 'x'));
    }
    const QString fetched = QDir(dir.path()).filePath("fetched.vtc");
    const vt::sim::MethodFaults fault{.fault = true, .times = 1};
    struct Case {
        const char* what;
        const char* method;
        vt::sim::MethodFaults faults;
        QString file;
        int command;
    };
    const std::vector<Case> cases = {
        {"Download to device, after the file", "xmlUploadConfig", fault, good, CMD_UPLOAD_CONFIG},
        {"Download to device, after 256 KB of it", "xmlUploadConfig",
         vt::sim::MethodFaults{.refuseAfter = 256 * 1024, .fault = true, .times = 1}, large,
         CMD_UPLOAD_CONFIG},
        {"Upload from device", "xmlDownloadConfig", fault, fetched, CMD_DOWNLOAD_CONFIG},
    };
    const std::string table = SlotTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompt.clear();
        prompt.setFileAnswer(c.file);
        sensor.server.setFaults(c.method, c.faults);
        const std::size_t calls = sensor.server.countCalls(c.method);
        const int handled = Count(c.command);
        if (c.command == CMD_UPLOAD_CONFIG) {
            ClickItem(Root());
            AnswerNameDialog("Loaded", 31);
            ClickBar(1055);
            prompt.setDialogHandler({});  // the name's dialog only
        } else {
            ClickItem(Config(5));
            ClickBar(1054);
        }
        ASSERT_TRUE(WaitHandled(c.command, handled + 1));
        ASSERT_TRUE(Idle());
        EXPECT_EQ(Messages().join('|').toStdString(),
                  (window->text(40528) + " [-39] - " + window->text(65497) + "\n" +
                   QDir::toNativeSeparators(c.file))
                      .toStdString());
        EXPECT_EQ(prompt.messages().value(0).icon, QMessageBox::Critical);
        EXPECT_EQ(sensor.server.countCalls(c.method), calls + 1) << "sent again";
        ASSERT_TRUE(state().m_bConnected) << "the window disconnected";
        EXPECT_EQ(Count(CMD_DISCONNECT), 0);
        EXPECT_EQ(window->statusPane(1)->text(), window->text(1004));
        EXPECT_TRUE(manager->tree()->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(state().m_bDownloadToDevice, 0);
        EXPECT_EQ(SlotTable(), table);
        EXPECT_TRUE(TreeMatchesSensor());
        sensor.server.clearFaults(c.method);
    }
    EXPECT_FALSE(QFileInfo::exists(fetched));
    // What the operator does next works: the file loads.
    prompt.clear();
    prompt.setFileAnswer(good);
    ClickItem(Root());
    AnswerNameDialog("Loaded", 31);
    const int uploads = Count(CMD_UPLOAD_CONFIG);
    ClickBar(1055);
    ASSERT_TRUE(WaitHandled(CMD_UPLOAD_CONFIG, uploads + 1));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_TRUE(sensor.model.snapshot().slots[30].used);
    EXPECT_TRUE(state().m_bConnected);
    EXPECT_TRUE(TreeMatchesSensor());
}

// With nothing selected (a drop of a configuration onto itself, a click on
// empty space) the commands are those of the root: Info and its kin off.
TEST_F(ConfigRoads, NothingSelectedLeavesInfoOff) {
    const QPoint below(20, tree()->viewport()->height() - 5);
    ASSERT_EQ(tree()->itemAt(below), nullptr);
    struct Row {
        const char* what;
        std::function<void()> act;
    };
    const Row rows[] = {
        {"a drop onto itself", [&] { Drag(Config(5), At(Config(5)), false); }},
        {"a click on empty space", [&] { QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, below); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ClickItem(Config(5));
        ASSERT_EQ(Command(kInfo), "1/1");
        row.act();
        ASSERT_EQ(manager->tree()->selectedItem(), nullptr);
        for (int i : {kEdit, kInfo}) EXPECT_EQ(Command(i), "0/0") << i;
        EXPECT_EQ(Command(kNew), "1/1");
    }
    SaveScreenshot(*window, "config_manager_nothing_selected");
}

// The Rename dialog's OK leaves the renamed item chosen, under its new
// number and name, with its commands.
TEST_F(ConfigRoads, RenameKeepsTheRenamedItemSelected) {
    struct Row {
        const char* what;
        int from;
        QString name;
        int to;
    };
    const Row rows[] = {{"a new name and number", 5, "Oven X", 20}, {"the name alone", 10, "Pack 2", 10}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ClickItem(Config(row.from));
        AnswerNameDialog(row.name, row.to);
        ClickBar(1051);
        ASSERT_TRUE(Idle());
        QTreeWidgetItem* renamed = Config(row.to);
        ASSERT_TRUE(renamed);
        EXPECT_EQ(renamed->text(0),
                  QStringLiteral("(%1) %2").arg(row.to, 2, 10, QLatin1Char('0')).arg(row.name));
        EXPECT_EQ(manager->tree()->selectedItem(), renamed);
        EXPECT_EQ(Command(kInfo), "1/1");
        EXPECT_EQ(Command(kNew), "0/0");
    }
    EXPECT_TRUE(TreeMatchesSensor());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

// Activate leaves what it activated chosen once the list is read again:
// the group with Activate off on it; the configuration (one whose name came
// plain from the sensor) with Activate off and Edit on, and Edit right
// after opens that configuration.
TEST_F(ConfigRoads, ActivateKeepsTheActivatedItemSelected) {
    struct Row {
        const char* what;
        std::function<QTreeWidgetItem*()> item;
        int activeSlot;   // the sensor's active configuration after it
        int activeGroup;  // and its active group (-1 none)
    };
    const Row rows[] = {{"a group", [&] { return Group(2); }, 9, 1},
                        {"a configuration without a group", [&] { return Config(3); }, 2, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ClickItem(row.item());
        ASSERT_EQ(Command(kActivate), "1/1");
        ClickBar(1049);
        ASSERT_TRUE(Idle());
        const vt::sim::SensorData d = sensor.model.snapshot();
        EXPECT_EQ(d.activeConfig, row.activeSlot);
        EXPECT_EQ(d.activeGroup, row.activeGroup);
        EXPECT_EQ(manager->tree()->selectedItem(), row.item());
        EXPECT_EQ(Command(kActivate), "0/0");
    }
    EXPECT_EQ(CConfigTreeView::IconOf(Config(3)), TreeIcon::kActiveConfig);
    EXPECT_EQ(Command(kEdit), "1/1");
    EXPECT_EQ(Command(kInfo), "1/1");
    ClickBar(1050);
    ASSERT_TRUE(WaitHandled(CMD_EDIT_CONFIG));
    ASSERT_TRUE(Idle());
    const vt::sim::SensorData d = sensor.model.snapshot();
    ASSERT_TRUE(d.editing.has_value());
    EXPECT_EQ(d.editing->slot, 2);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

}  // namespace
}  // namespace vt::test
