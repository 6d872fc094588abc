/*
 * Names the two files of a saved evaluation, asks once before existing files are replaced, and
 * reads or stores the folder a dialog starts in under the settings' "\Common" key. Each function
 * stands alone; StartFolder reads back what RememberFolder stored under the same value name.
 */
#include "services/save_files.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <initializer_list>

#include "services/prompt.h"
#include "settings/reg.h"

namespace {

bool HasSuffix(const QFileInfo& file, std::initializer_list<const char*> suffixes) {
    for (const char* s : suffixes)
        if (file.suffix().compare(QLatin1String(s), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// More names than this would make the question taller than the screen.
constexpr int kNamesShown = 8;

}  // namespace

EvaluationFiles EvaluationFilesFor(const QString& chosen) {
    const QFileInfo file(chosen);
    const bool page = HasSuffix(file, {"htm", "html"});
    // The extension is dropped only for .htm, .html or .bmp in any case: "c:/a/scan.HTML" gives
    // c:/a/scan.bmp and keeps the chosen page, "c:/a/scan.bmp" gives c:/a/scan.htm beside it, and
    // "scan.png" gives scan.png.bmp and scan.png.htm.
    const QString base =
        page || HasSuffix(file, {"bmp"}) ? file.dir().filePath(file.completeBaseName()) : chosen;
    return {base + QStringLiteral(".bmp"), page ? chosen : base + QStringLiteral(".htm")};
}

bool MayReplace(Prompt& prompt, QWidget* owner, const QString& caption, const QString& question,
                const QStringList& paths) {
    QStringList names;
    QString folder;
    for (const QString& path : paths) {
        const QFileInfo file(path);
        // A missing file needs no question, and a file name seen once is listed once; the folder
        // shown is that of the first existing file.
        if (!file.exists() || names.contains(file.fileName())) continue;
        if (folder.isEmpty()) folder = QDir::toNativeSeparators(file.absolutePath());
        names << file.fileName();
    }
    if (names.isEmpty()) return true;
    // With twelve names, the first eight are kept and a ninth line "..." stands for the rest.
    if (names.size() > kNamesShown) names = names.mid(0, kNamesShown) << QStringLiteral("...");
    const QString text = question.arg(folder, names.join('\n'));
    return ConfirmDestructiveStep(prompt, owner, text, caption);
}

QString StartFolder(CReg* settings, const QString& value, const QString& documents) {
    QString remembered;
    if (settings && settings->Open(QStringLiteral("\\Common"))) {
        settings->GetString(value, remembered);
        settings->Close();
    }
    for (const QString& folder : {remembered, documents})
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
    return QDir::homePath();
}

bool RememberFolder(CReg& settings, const QString& value, const QString& folder) {
    const bool stored = settings.Create(QStringLiteral("\\Common")) && settings.SetString(value, folder);
    settings.Close();
    return stored;
}
