/*
 * Loads string tables from the Lib folder into optionals, so an empty optional means the file did
 * not load and its lookups read as empty. LoadResourceLibraries has to run first. It sets libDir_,
 * which the picture, cursor and language-folder paths build on. It also loads the definitions,
 * whose string 101 is the base of the language folder names. tryLanguage replaces the language
 * table only after the new one loads, and LoadLanguageLibrary decides which ids it tries.
 */
#include "resources/resource_libraries.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>

#include "resources/program_strings.h"
#include "services/prompt.h"

std::optional<vt::StringTable> ResourceLibraries::loadTable(const QString& file) {
    vt::StringTable table;
    if (!table.load(file.toStdString()).ok) return std::nullopt;
    return table;
}

QString ResourceLibraries::lookup(const std::optional<vt::StringTable>& table, int id) {
    // A negative id is rejected before the cast, where it would become a large unsigned value.
    if (!table || id < 0) return {};
    const auto text = table->get(static_cast<uint32_t>(id));
    return text ? QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())) : QString();
}

void ResourceLibraries::LoadResourceLibraries(const QString& libDir) {
    libDir_ = libDir;
    const QDir dir(libDir);
    definitions_ =
        loadTable(dir.filePath(ProgramStrings::text(ProgramStrings::kDefinitionsName) + "/strings.txt"));
    m_bDefinitionsDllMissing = !definitions_;
    resources_ =
        loadTable(dir.filePath(ProgramStrings::text(ProgramStrings::kResourcesName) + "/strings.txt"));
    m_bResourcesDllMissing = !resources_;
    // The XML configuration library is only probed: its folder must be there.
    const QString xmlName = definition(501);
    // Without the definitions table there is no name 501, so the XML library counts as missing
    // too.
    m_bXmlConfigDllMissing = !definitions_ || xmlName.isEmpty() || !QFileInfo(dir.filePath(xmlName)).isDir();
}

QString ResourceLibraries::definition(int id) const {
    return lookup(definitions_, id);
}
QString ResourceLibraries::resource(int id) const {
    return lookup(resources_, id);
}
QString ResourceLibraries::text(int id) const {
    // A text the selected language lacks is the English one.
    if (english_ && language_ && id >= 0 && !language_->get(static_cast<uint32_t>(id)))
        return lookup(english_, id);
    return lookup(language_, id);
}

QString ResourceLibraries::picturePath(int id) const {
    const QDir dir(QDir(libDir_).filePath(ProgramStrings::text(ProgramStrings::kResourcesName)));
    // A .svg file wins over a .png file of the same id.
    for (const char* ext : {".svg", ".png"}) {
        const QString path = dir.filePath(QString::number(id) + ext);
        if (QFileInfo::exists(path)) return path;
    }
    return {};
}

QCursor ResourceLibraries::cursor(int id) const {
    const QString path = QDir(QDir(libDir_).filePath(ProgramStrings::text(ProgramStrings::kResourcesName)))
                             .filePath(QStringLiteral("cursor%1.png").arg(id));
    const QPixmap picture(path);
    // When the file is missing or unreadable, cursor 2 falls back to the system wait cursor and
    // every other id to the arrow.
    if (picture.isNull()) return QCursor(id == 2 ? Qt::WaitCursor : Qt::ArrowCursor);
    // The arrow points from its top-left corner; the others act at their centre.
    return id == 1 ? QCursor(picture, 1, 1) : QCursor(picture, 12, 12);
}

QString ResourceLibraries::languageFolder(int id) const {
    // The id becomes two lowercase hex digits: with base "L", 9 gives "L09" and 26 gives "L1a".
    return QDir(libDir_).filePath(definition(101) + QStringLiteral("%1").arg(id, 2, 16, QLatin1Char('0')));
}

bool ResourceLibraries::tryLanguage(int id) {
    auto table = loadTable(QDir(languageFolder(id)).filePath("strings.txt"));
    // On failure the previous language, its id and the English table stay untouched.
    if (!table) return false;
    language_ = std::move(table);
    languageId_ = id;
    english_ =
        id == kEnglish ? std::nullopt : loadTable(QDir(languageFolder(kEnglish)).filePath("strings.txt"));
    if (defineLocale) defineLocale(languageFolder(id));
    return true;
}

int ResourceLibraries::LoadLanguageLibrary(int id, bool fallbackAllowed, const CLanguage& languages,
                                           Prompt& prompt, QWidget* owner) {
    const QString caption = ProgramStrings::text(ProgramStrings::kStartupCaption);
    // An id has to be both marked available by the scan and actually load.
    if (languages.IsLanguageAvailable(id) && tryLanguage(id)) return id;
    if (!fallbackAllowed) return -1;
    if (languages.IsLanguageAvailable(9) && tryLanguage(9)) {
        prompt.message(owner, ProgramStrings::text(ProgramStrings::kLanguageFallbackEnglish), caption,
                       QMessageBox::Warning);
        return 9;
    }
    // Takes the lowest id that loads, and its id is appended in hex to message 121.
    for (int other = 1; other <= 255; ++other) {
        if (!languages.IsLanguageAvailable(other) || !tryLanguage(other)) continue;
        prompt.message(
            owner, ProgramStrings::text(ProgramStrings::kLanguageFallbackOther) + QString::number(other, 16),
            caption, QMessageBox::Warning);
        return other;
    }
    // Reached only when every available id failed to load, or when none is available.
    prompt.message(owner, ProgramStrings::text(ProgramStrings::kNoLanguage), caption, QMessageBox::Critical);
    return kNoLanguageLoaded;
}
