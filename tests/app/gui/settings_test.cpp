// The settings store: defaults on an empty store, what start-up keeps and
// preselects, failures reported, a damaged file repaired, values read back
// by another process; and what the window says of the file at start-up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>

#include "gui_test_support.h"
#include "services/main_panels.h"
#include "services/recording_prompt.h"
#include "settings/quorren_reg.h"
#include "unwritable_file.h"
#include "unwritable_folder.h"
#include "window/main_window.h"

namespace {

QString Definition(int id) {
    switch (id) {
        case 150:
            return "192.168.0.10";
        case 151:
            return "255.255.255.0";
        case 152:
            return "OFF";
        case 153:
            return "8080";
        case 154:
            return "50002";
        case 155:
            return "00:00:00:00:00:00";
        case 351:
            return "1";
        case 352:
            return "Varnis Tarvel";
        case 353:
            return "0";
        default:
            return {};
    }
}
QString Language(int id) {
    return id == 1040 ? "Default sensor" : id == 1041 ? "Hall 1" : QString();
}

struct SettingsTest : ::testing::Test {
    QTemporaryDir folder;
    QString file() const { return folder.filePath("Varnis Tarvel 1.ini"); }
    QString value(const QString& key) const {
        return QSettings(file(), QSettings::IniFormat).value(key).toString();
    }
    void set(const QString& key, const QString& v) const {
        QSettings(file(), QSettings::IniFormat).setValue(key, v);
    }
    void remove(const QString& key) const { QSettings(file(), QSettings::IniFormat).remove(key); }
    CQuorrenReg::Loaded load(QDate today = QDate(2026, 3, 7)) {
        CQuorrenReg reg(folder.path());
        return reg.LoadSettings(Definition, Language, today);
    }
    void saveConnection(const SavedConnection& c) {
        CQuorrenReg reg(folder.path());
        reg.BuildBasePath(Definition);
        ASSERT_EQ(reg.StoreConnection(c), 0);
    }
};

TEST_F(SettingsTest, EmptyStoreGetsTheDefaults) {
    const auto loaded = load();
    EXPECT_FALSE(loaded.writeFailed);
    EXPECT_EQ(value("Common/CommTimeout"), "7000");
    EXPECT_EQ(value("Common/CurrentVersion"), "1.0");
    EXPECT_EQ(value("Common/InstallationDate"), "7.3.2026");
    EXPECT_EQ(value("Common/VideoTimeout"), "50000");
    EXPECT_EQ(value("Common/UserLanguage"), "9");
    EXPECT_EQ(value("Graphics/ColRegion"), "16592896");
    EXPECT_EQ(value("Graphics/ColPassMsg"), "51200");
    EXPECT_EQ(value("Graphics/ColFailMsg"), "2163711");
    EXPECT_EQ(value("Graphics/ColOtherMsg"), "39423");
    EXPECT_EQ(loaded.colours.regionColour, 16592896u);
    EXPECT_EQ(loaded.colours.otherColour, 39423u);
    // The default connection is saved and becomes the last connection.
    EXPECT_EQ(value("Common/LastConnection"), "Default sensor");
    EXPECT_EQ(value("Connections/Default sensor/IPAddress"), "192.168.0.10");
    EXPECT_EQ(value("Connections/Default sensor/Location"), "Hall 1");
    EXPECT_EQ(value("Connections/Default sensor/XMLPort"), "8080");
    EXPECT_TRUE(loaded.referenceCodes.isEmpty());
    // At the next start it is preselected.
    const auto again = load();
    EXPECT_EQ(again.lastConnection, "Default sensor");
    EXPECT_EQ(again.current.address, "192.168.0.10");
}

TEST_F(SettingsTest, DeletingTheTimeoutResetsVersionAndDate) {
    load();
    set("Common/CurrentVersion", "7.7");
    set("Common/InstallationDate", "1.1.2020");
    remove("Common/CommTimeout");
    load(QDate(2026, 12, 24));
    EXPECT_EQ(value("Common/CommTimeout"), "7000");
    EXPECT_EQ(value("Common/CurrentVersion"), "1.0");
    EXPECT_EQ(value("Common/InstallationDate"), "24.12.2026");
    // A later missing value leaves the earlier ones alone.
    set("Common/CurrentVersion", "7.7");
    remove("Common/VideoTimeout");
    load();
    EXPECT_EQ(value("Common/CurrentVersion"), "7.7");
    EXPECT_EQ(value("Common/VideoTimeout"), "50000");
}

TEST_F(SettingsTest, LastConnectionThatCannotConnectIsKeptButNotPreselected) {
    SavedConnection scanned{"Line 3", "Hall 2", "00:11:22:33:44:55", "", "", "ON", "8080", "50002"};
    saveConnection(scanned);
    auto loaded = load();
    EXPECT_EQ(loaded.lastConnection, "Line 3");
    EXPECT_EQ(loaded.current.address, "DHCP");

    SavedConnection broken{"Line 4", "", "-", "-", "", "OFF", "8080", "50002"};
    saveConnection(broken);
    loaded = load();
    EXPECT_TRUE(loaded.lastConnection.isEmpty());
    EXPECT_TRUE(loaded.current.name.isEmpty());
    EXPECT_EQ(value("Connections/Line 4/IPAddress"), "-");  // still saved
    EXPECT_EQ(value("Common/LastConnection"), "Line 4");
}

TEST_F(SettingsTest, ColoursAndReferenceCodesAreReadWhenTheLastConnectionIsGone) {
    load();
    set("Common/LastConnection", "Nowhere");
    set("Graphics/ColRegion", "255");
    for (int i = 0; i < 5; ++i)
        set(QString("ReferenceCode/ReferenceCode%1").arg(i), QString("CODE%1").arg(i));
    set("ReferenceCode/ReferenceCode6", "after a gap");
    const auto loaded = load();
    EXPECT_EQ(loaded.colours.regionColour, 255u);
    EXPECT_EQ(loaded.referenceCodes, (QStringList{"CODE0", "CODE1", "CODE2", "CODE3", "CODE4"}));
}

TEST_F(SettingsTest, OneMissingColourResetsAllFour) {
    load();
    set("Graphics/ColRegion", "255");
    remove("Graphics/ColOtherMsg");
    const auto loaded = load();
    EXPECT_EQ(loaded.colours.regionColour, 16592896u);
    EXPECT_EQ(value("Graphics/ColRegion"), "16592896");
}

TEST_F(SettingsTest, ReferenceCodesAreRewrittenWhole) {
    CQuorrenReg reg(folder.path());
    reg.BuildBasePath(Definition);
    ASSERT_EQ(reg.WriteReferenceCodes({"A", "B", "C"}), 0);
    ASSERT_EQ(reg.WriteReferenceCodes({"A", "", "C"}), 0);
    QStringList codes;
    reg.ReadReferenceCodes(codes);
    EXPECT_EQ(codes, (QStringList{"A", "C"}));
    EXPECT_TRUE(value("ReferenceCode/ReferenceCode2").isEmpty());
}

TEST_F(SettingsTest, SavedConnectionsAreFoundByNameOrNormalisedAddress) {
    saveConnection({"Press", "", "", "192.168.0.10", "255.255.255.0", "OFF", "8080", "50002"});
    CQuorrenReg reg(folder.path());
    reg.BuildBasePath(Definition);
    QString name;
    EXPECT_EQ(reg.FindConnection({"Other", "", "", "192.168.000.010", "", "OFF", "8080", "50002"}, name), 1);
    EXPECT_EQ(name, "Press");
    EXPECT_EQ(reg.FindConnection({"Press", "", "", "10.0.0.1", "", "OFF", "8080", "50002"}, name), 1);
    EXPECT_EQ(reg.FindConnection({"Other", "", "", "192.168.0.11", "", "OFF", "8080", "50002"}, name), 0);
    EXPECT_EQ(reg.ReplaceConnection({"Press 2", "", "", "192.168.0.10", "", "OFF", "8081", "50002"}), 0);
    EXPECT_EQ(reg.connectionKeys(), QStringList{"\\Connections\\Press 2"});
}

// A start with every value stored leaves the file as it is: writing the same
// values back waited for the disk twice per group.
TEST_F(SettingsTest, AStartWithEverythingStoredWritesNothing) {
    ASSERT_FALSE(load().writeFailed);
    // Each write makes the file anew and puts it in place of the old one.
    const auto inode = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(file()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t before = inode();
    ASSERT_NE(before, ino_t(0));
    const auto loaded = load(QDate(2027, 1, 1));
    EXPECT_FALSE(loaded.writeFailed);
    EXPECT_EQ(inode(), before) << "written again";
    EXPECT_EQ(value("Common/InstallationDate"), "7.3.2026");
    EXPECT_EQ(loaded.colours.passColour, 51200u);
}

TEST_F(SettingsTest, AWriteThatFailsIsReported) {
    // A folder below a plain file cannot be made, whoever runs the test.
    QFile blocker(folder.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CQuorrenReg reg(folder.filePath("file/config"));
    reg.BuildBasePath(Definition);
    EXPECT_EQ(reg.WriteUserLanguage("7"), -1);
    EXPECT_EQ(reg.WriteGraphics("1", "2", "3", "4"), -1);
    EXPECT_EQ(reg.StoreConnection({"A", "", "", "1.2.3.4", "", "OFF", "8080", "50002"}), -1);
    const auto loaded = CQuorrenReg(folder.filePath("file/config")).LoadSettings(Definition, Language);
    EXPECT_TRUE(loaded.writeFailed);
    EXPECT_EQ(loaded.colours.passColour, 51200u);  // the defaults stay in memory
}

// A file as the program writes it, with values that are not the defaults;
// the groups in an order that lets a cut in the last line keep the others.
const QByteArray kStoredFile =
    "[Common]\nCommTimeout=7000\nCurrentVersion=1.0\nInstallationDate=1.2.2020\nLastConnection=Press\n"
    "UserLanguage=9\nVideoTimeout=50000\n\n"
    "[Graphics]\nColFailMsg=2163711\nColOtherMsg=39423\nColPassMsg=51200\nColRegion=255\n\n"
    "[Connections]\nPress\\DHCP=OFF\nPress\\IPAddress=192.168.0.10\nPress\\Location=Hall 1\n"
    "Press\\MACAddress=00:00:00:00:00:00\nPress\\NetworkMask=255.255.255.0\nPress\\VideoPort=50002\n"
    "Press\\XMLPort=8080\n";

// Bytes that are no settings file at all: a picture's start, a stray section,
// lines without "=".
QByteArray Garbage() {
    static const char kHead[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x02\x80[Common\n\xff\xfe\x01\x02 junk\n";
    QByteArray bytes(kHead, sizeof kHead - 1);  // the NULs belong to the bytes
    for (int i = 0; i < 256; ++i) bytes.append(char((i * 37 + 11) & 0xff));
    return bytes;
}

// Cut in the middle of its last line, as a full disk or a crash leaves it.
QByteArray CutFile() {
    return kStoredFile.left(kStoredFile.indexOf("Press\\XMLPort") + 9);
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

struct DamagedSettingsTest : SettingsTest {
    void write(const QByteArray& bytes) { WriteBytes(file(), bytes); }
    QByteArray read(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file parses whole: every group read without a format error.
    bool parsesWhole() const {
        QSettings s(file(), QSettings::IniFormat);
        s.allKeys();
        return s.status() == QSettings::NoError;
    }
};

// What could be read stays, the damaged bytes are kept beside the file, the
// file is written whole again, and a later change lasts: before, the first
// start wrote the file but said the settings were lost, and a file cut in a
// line that start-up had no reason to write stayed damaged, every write of
// every later start failing.
TEST_F(DamagedSettingsTest, ADamagedFileIsKeptBesideAndWrittenWholeAgain) {
    struct Case {
        const char* what;
        QByteArray bytes;
        quint32 region;         // the colour loaded
        const char* installed;  // the date kept
        const char* address;    // the saved connection's address afterwards
    };
    const Case cases[] = {
        {"garbage", Garbage(), 16592896u, "7.3.2026", ""},
        {"cut in the middle of a line", CutFile(), 255u, "1.2.2020", "192.168.0.10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file());
        QFile::remove(file() + ".damaged");
        write(c.bytes);
        const auto loaded = load();
        EXPECT_TRUE(loaded.damage.damaged);
        EXPECT_TRUE(loaded.damage.rewritten);
        EXPECT_FALSE(loaded.writeFailed);
        EXPECT_EQ(loaded.damage.keptAs, file() + ".damaged");
        EXPECT_EQ(read(file() + ".damaged"), c.bytes);
        EXPECT_TRUE(parsesWhole());
        EXPECT_EQ(loaded.colours.regionColour, c.region);
        EXPECT_EQ(value("Common/InstallationDate"), c.installed);
        EXPECT_EQ(value("Connections/Press/IPAddress"), c.address);
        // The cut connection lacks its port: kept, not preselected.
        EXPECT_TRUE(loaded.lastConnection.isEmpty());

        CQuorrenReg later(folder.path());
        later.BuildBasePath(Definition);
        ASSERT_EQ(later.WriteUserLanguage("7"), 0);
        EXPECT_FALSE(later.damage().damaged);
        const auto again = load();
        EXPECT_FALSE(again.damage.damaged);
        EXPECT_FALSE(again.writeFailed);
        EXPECT_EQ(value("Common/UserLanguage"), "7");
        EXPECT_EQ(again.colours.regionColour, c.region);
    }
}

// A file damaged again keeps the earlier copy: the next one takes a free name.
TEST_F(DamagedSettingsTest, AnEarlierDamagedCopyIsNotOverwritten) {
    write(Garbage());
    EXPECT_EQ(load().damage.keptAs, file() + ".damaged");
    write(CutFile());
    QFile taken(file() + ".damaged.2");
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("someone's");
    taken.close();
    const auto loaded = load();
    EXPECT_EQ(loaded.damage.keptAs, file() + ".damaged.3");
    EXPECT_EQ(read(file() + ".damaged"), Garbage());
    EXPECT_EQ(read(file() + ".damaged.2"), "someone's");
    EXPECT_EQ(read(file() + ".damaged.3"), CutFile());
    EXPECT_TRUE(loaded.damage.rewritten);
}

// A file that parses is left as it is, byte for byte, and nothing is kept
// beside it.
TEST_F(DamagedSettingsTest, AFileThatParsesIsLeftAlone) {
    write(kStoredFile);
    const auto loaded = load();
    EXPECT_FALSE(loaded.damage.damaged);
    EXPECT_FALSE(loaded.writeFailed);
    EXPECT_EQ(read(file()), kStoredFile);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"Varnis Tarvel 1.ini"});
    EXPECT_EQ(loaded.lastConnection, "Press");
    EXPECT_EQ(loaded.colours.regionColour, 255u);
}

// --- The program started against its settings file ---

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// One box says what start-up found: a damaged file is named, said to be
// damaged and where its copy is kept; a whole file says nothing; a file that
// cannot be written is named in the box that changes are lost. The language chosen
// after a repair is the one of the next start, which says nothing more.
TEST(SettingsFileAtStart, OneBoxSaysWhatBecameOfTheFile) {
    struct Case {
        const char* what;
        std::function<void(const QString& file)> make;
        int box;  // the text shown, 0 for none
        quint32 region;
    };
    const Case cases[] = {
        {"garbage", [](const QString& f) { WriteBytes(f, Garbage()); }, 1099, 16592896u},
        {"cut in the middle of a line", [](const QString& f) { WriteBytes(f, CutFile()); }, 1099, 255u},
        {"whole", [](const QString& f) { WriteBytes(f, kStoredFile); }, 0, 255u},
        // A folder where the file belongs: neither read nor written, also by root.
        {"a folder in the file's place", [](const QString& f) { ASSERT_TRUE(QDir().mkpath(f)); }, 1098,
         16592896u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LibCopy lib;
        const QString file = lib.settingsFile();
        ASSERT_NO_FATAL_FAILURE(c.make(file));
        {
            RecordingPrompt prompt;
            CVarnisDatamatrixDlg window(prompt, MainPanels{});
            ASSERT_EQ(window.OnInitDialog(), CVarnisDatamatrixDlg::StartResult::Run);
            const auto said = prompt.messages();
            EXPECT_EQ(window.state().colours.regionColour, c.region);
            if (c.box == 0) {
                EXPECT_TRUE(said.isEmpty());
                continue;
            }
            ASSERT_EQ(said.size(), 1);
            EXPECT_EQ(said[0].icon, QMessageBox::Warning);
            if (c.box == 1098) {
                EXPECT_TRUE(said[0].text.contains(Native(file))) << said[0].text.toStdString();
                EXPECT_EQ(said[0].text, window.text(1098).arg(Native(file)));
                continue;
            }
            EXPECT_EQ(said[0].text, window.text(1099).arg(Native(file), Native(file + ".damaged")));
            EXPECT_TRUE(QFile::exists(file + ".damaged"));
            window.show();
            window.action(64007)->trigger();
            window.close();
        }
        RecordingPrompt prompt;
        CVarnisDatamatrixDlg window(prompt, MainPanels{});
        ASSERT_EQ(window.OnInitDialog(), CVarnisDatamatrixDlg::StartResult::Run);
        EXPECT_TRUE(prompt.messages().isEmpty());
        EXPECT_EQ(window.language().GetSelectedLanguage(), 7);
        EXPECT_EQ(window.state().colours.regionColour, c.region);
        EXPECT_FALSE(QFile::exists(file + ".damaged.2"));
    }
}

// A whole settings file that cannot be written (read-only, also for root):
// start-up names it in the one box that changes are lost, goes on with the
// values it holds and leaves its bytes as they were; later failed writes say
// nothing more.
TEST(SettingsFileAtStart, AFileThatCannotBeWrittenIsNamed) {
    LibCopy lib;
    const QString file = lib.settingsFile();
    ASSERT_NO_FATAL_FAILURE(WriteBytes(file, kStoredFile));
    const vt::test::UnwritableFile locked(file.toStdString());
    if (!locked.made()) GTEST_SKIP() << "no file that takes nothing can be made here";
    RecordingPrompt prompt;
    CVarnisDatamatrixDlg window(prompt, MainPanels{});
    ASSERT_EQ(window.OnInitDialog(), CVarnisDatamatrixDlg::StartResult::Run);
    ASSERT_EQ(prompt.messages().size(), 1);
    const RecordingPrompt::Request box = prompt.messages()[0];
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_TRUE(box.text.contains(Native(file))) << box.text.toStdString();
    EXPECT_EQ(box.text, window.text(1098).arg(Native(file)));
    EXPECT_EQ(window.state().colours.regionColour, 255u);  // what the file holds
    EXPECT_NE(window.settings().WriteUserLanguage("7"), 0);
    window.WarnSettingsNotSaved();
    EXPECT_EQ(prompt.messages().size(), 1);
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), kStoredFile);
}

// A damaged file in a folder that takes nothing (no copy can be made beside
// it) is left as it was: one box says so and that changes are lost, and no
// second box about the failed writes follows.
TEST(SettingsFileAtStart, ADamagedFileThatCannotBeRepairedIsSaidOnce) {
    LibCopy lib;
    const QString file = lib.settingsFile();
    ASSERT_NO_FATAL_FAILURE(WriteBytes(file, CutFile()));
    const vt::test::UnwritableFolder locked(QFileInfo(file).absolutePath().toStdString());
    if (!locked.made()) GTEST_SKIP() << "no folder that takes nothing can be made here";
    RecordingPrompt prompt;
    CVarnisDatamatrixDlg window(prompt, MainPanels{});
    ASSERT_EQ(window.OnInitDialog(), CVarnisDatamatrixDlg::StartResult::Run);
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages()[0].text, window.text(1100).arg(Native(file)));
    EXPECT_EQ(window.state().colours.regionColour, 255u);  // what could be read
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), CutFile());
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files), QStringList{"Tarvel 1.ini"});
    // Later writes fail as well; they say nothing more.
    EXPECT_NE(window.settings().WriteUserLanguage("7"), 0);
    window.WarnSettingsNotSaved();
    EXPECT_EQ(prompt.messages().size(), 1);
}

// Run in a child process by the test below: prints what it reads.
TEST(SettingsChild, PrintsTheStoredValues) {
    const QByteArray folder = qgetenv("VT_SETTINGS_CHILD");
    if (folder.isEmpty()) GTEST_SKIP() << "only as a child process";
    CQuorrenReg reg(QString::fromLocal8Bit(folder));
    QString language, last, r, p, f, o;
    reg.ReadUserLanguage(Definition, language);
    reg.ReadLastConnection(last);
    reg.ReadGraphics(r, p, f, o);
    std::printf("VALUES|%s|%s|%s|%s|%s|%s\n", qPrintable(language), qPrintable(last), qPrintable(r),
                qPrintable(p), qPrintable(f), qPrintable(o));
}

TEST_F(SettingsTest, AnotherProcessReadsBackTheSameTexts) {
    CQuorrenReg reg(folder.path());
    reg.BuildBasePath(Definition);
    ASSERT_EQ(reg.WriteUserLanguage("12"), 0);
    ASSERT_EQ(reg.WriteLastConnection("Hall ä/1"), 0);
    ASSERT_EQ(reg.WriteGraphics("1", "0", "4294967295", "39423"), 0);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VT_SETTINGS_CHILD", folder.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SettingsChild.*"});
    ASSERT_TRUE(child.waitForFinished(20000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_TRUE(out.contains("VALUES|12|Hall ä/1|1|0|4294967295|39423")) << out.toStdString();
}

}  // namespace
