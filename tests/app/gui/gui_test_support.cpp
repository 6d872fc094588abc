/*
 * Helpers for the widget tests: a private copy of the build's Lib folder with VT_LIB_DIR and
 * XDG_CONFIG_HOME redirected to it, string table loading, file writing, screenshots and pixel
 * counts of grabbed widgets. LibCopy saves both variables before it overwrites them and puts them
 * back when it is destroyed, so each test works on its own copy.
 */
#include "gui_test_support.h"

#include <QColor>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace {
void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        // The source path keeps its part below from, so "/b/Lib/X/s.txt" copied from "/b/Lib"
        // lands at to + "/X/s.txt".
        const QString dst = to + src.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(dst);
        else
            QFile::copy(src, dst);
    }
}
}  // namespace

namespace {
void restore(const char* name, const QByteArray& old) {
    // A variable that held an empty value before ends up unset, not set to empty.
    if (old.isEmpty())
        qunsetenv(name);
    else
        qputenv(name, old);
}
}  // namespace

// The old values are read in the initializer list, before the body overwrites the variables.
LibCopy::LibCopy() : oldLibDir_(qgetenv("VT_LIB_DIR")), oldConfig_(qgetenv("XDG_CONFIG_HOME")) {
    copyTree(QStringLiteral(VT_BIN_DIR "/Lib"), dir_.path());
    qputenv("VT_LIB_DIR", dir_.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
}

LibCopy::~LibCopy() {
    restore("VT_LIB_DIR", oldLibDir_);
    restore("XDG_CONFIG_HOME", oldConfig_);
}

void LibCopy::copyLanguage(const QString& from, const QString& to) const {
    // Both names are resolved inside the copy, so the new folder is written there and the build's
    // Lib stays unchanged.
    copyTree(file(from), file(to));
}

void LibCopy::remove(const QString& relative) const {
    const QString p = file(relative);
    // A folder is removed with all its contents; a plain path goes through QFile::remove.
    if (QFileInfo(p).isDir())
        QDir(p).removeRecursively();
    else
        QFile::remove(p);
}

vt::StringTable LanguageTable(const char* folder) {
    vt::StringTable t;
    // A failed load records a test failure but still returns the table, so the caller goes on.
    EXPECT_TRUE(t.load(std::string(VT_BIN_DIR "/Lib/") + folder + "/strings.txt").ok);
    return t;
}

vt::StringTable EnglishTable() {
    return LanguageTable("VarnisLang09");
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile out(path);
    // Both a failed open and a short write give an empty path.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return {};
    return path;
}

void SaveScreenshot(QWidget& widget, const char* name) {
    const QByteArray dir = qgetenv("VT_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    widget.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString(name) + ".png"));
}

// Only exact colour matches are counted, alpha included, so an anti-aliased edge pixel does not
// count.
int PixelsOfColour(QWidget& widget, const QColor& colour) {
    const QImage shot = widget.grab().toImage();
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) n += shot.pixelColor(x, y) == colour;
    return n;
}

std::pair<int, int> RedAndBlackPixels(QWidget& widget) {
    const QImage shot = widget.grab().toImage();
    int red = 0, black = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c(shot.pixel(x, y));
            // A pixel such as (200,50,50) counts as red and (40,40,40) as black; the thresholds
            // keep any pixel from counting as both.
            red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            black += c.red() < 60 && c.green() < 60 && c.blue() < 60;
        }
    return {red, black};
}
