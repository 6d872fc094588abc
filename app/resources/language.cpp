/*
 * Maps Windows primary language ids to Qt languages and native names. It also keeps CLanguage's
 * two 256-entry tables, one for language modules and one for help, both indexed directly by id.
 * ScanLanguageDlls and ScanHelpFiles share scan, which marks ids available from folder names.
 * SelectLanguage marks one id selected and builds display names for the available ids, and the
 * getters read the tables back. Entry 0 is never marked available or selected, so a getter
 * returning 0 means nothing is selected.
 */
#include "resources/language.h"

#include <QDir>
#include <QLocale>

namespace {

// Windows primary language ids and the languages they stand for.
struct LanguageRow {
    int id;
    QLocale::Language language;
};
// QtLanguageOf searches this list in order, and an id that is not listed maps to
// QLocale::AnyLanguage.
constexpr LanguageRow kLanguages[] = {
    {0x01, QLocale::Arabic},     {0x02, QLocale::Bulgarian},
    {0x03, QLocale::Catalan},    {0x04, QLocale::Chinese},
    {0x05, QLocale::Czech},      {0x06, QLocale::Danish},
    {0x07, QLocale::German},     {0x08, QLocale::Greek},
    {0x09, QLocale::English},    {0x0a, QLocale::Spanish},
    {0x0b, QLocale::Finnish},    {0x0c, QLocale::French},
    {0x0d, QLocale::Hebrew},     {0x0e, QLocale::Hungarian},
    {0x0f, QLocale::Icelandic},  {0x10, QLocale::Italian},
    {0x11, QLocale::Japanese},   {0x12, QLocale::Korean},
    {0x13, QLocale::Dutch},      {0x14, QLocale::NorwegianBokmal},
    {0x15, QLocale::Polish},     {0x16, QLocale::Portuguese},
    {0x18, QLocale::Romanian},   {0x19, QLocale::Russian},
    {0x1a, QLocale::Croatian},   {0x1b, QLocale::Slovak},
    {0x1c, QLocale::Albanian},   {0x1d, QLocale::Swedish},
    {0x1e, QLocale::Thai},       {0x1f, QLocale::Turkish},
    {0x21, QLocale::Indonesian}, {0x22, QLocale::Ukrainian},
    {0x23, QLocale::Belarusian}, {0x24, QLocale::Slovenian},
    {0x25, QLocale::Estonian},   {0x26, QLocale::Latvian},
    {0x27, QLocale::Lithuanian}, {0x2a, QLocale::Vietnamese},
    {0x36, QLocale::Afrikaans},
};

// The id in a name "<base><xx>"; 0 when the name does not have that shape.
int idOfName(const QString& name, const QString& base) {
    // Exactly two characters must follow the base: with base "abc", "abc09" gives 9, while "abc9"
    // and "abc009" give 0.
    if (!name.startsWith(base) || name.size() != base.size() + 2) return 0;
    bool ok = false;
    // Parsed as hexadecimal, so "0a" gives 10; a pair such as "zz" leaves ok false and gives 0.
    const int id = name.mid(base.size(), 2).toInt(&ok, 16);
    // Two hex digits cannot exceed 255, so the range mainly rejects "00"; a signed pair such as
    // "-1" parses but fails here.
    return ok && id >= 1 && id <= 255 ? id : 0;
}

bool validId(int id) {
    return id >= 1 && id <= 255;
}

}  // namespace

QLocale::Language QtLanguageOf(int primaryLanguageId) {
    for (const auto& row : kLanguages)
        if (row.id == primaryLanguageId) return row.language;
    return QLocale::AnyLanguage;
}

// The returned name is empty for an id with no Qt language and stays empty if Qt has no native
// name.
QString NativeLanguageName(int primaryLanguageId) {
    const QLocale::Language language = QtLanguageOf(primaryLanguageId);
    if (language != QLocale::AnyLanguage) {
        const QLocale locale(language);
        // Qt names English by its default territory ("American English").
        QString name = language == QLocale::English ? QStringLiteral("English") : locale.nativeLanguageName();
        // The first letter is raised with the language's own casing rules, so "français" becomes
        // "Français".
        if (!name.isEmpty()) name = locale.toUpper(name.left(1)) + name.mid(1);
        return name;
    }
    return {};
}

// It returns -10002 before touching the table. Entries are only ever set to true, never cleared,
// so a second scan adds to the first.
int CLanguage::scan(const QString& libDir, const QString& baseName, std::array<Entry, 256>& table,
                    int noMatch) {
    const QDir dir(libDir);
    if (libDir.isEmpty() || !dir.exists() || !dir.isReadable()) return -10002;
    const QStringList names =
        dir.entryList({baseName + QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const int id = idOfName(name, baseName);
        if (id != 0) table[id].available = true;
    }
    // Returns 0 whenever any folder starts with the base name, even when none of those folders
    // yields a valid id.
    return names.isEmpty() ? noMatch : 0;
}

int CLanguage::ScanLanguageDlls(const QString& libDir, const QString& baseName) {
    return scan(libDir, baseName, modules_, -10010);
}

int CLanguage::ScanHelpFiles(const QString& libDir, const QString& baseName) {
    return scan(libDir, baseName, help_, -14011);
}

bool CLanguage::IsLanguageAvailable(int id) const {
    return validId(id) && modules_[id].available;
}
bool CLanguage::IsHelpAvailable(int id) const {
    return validId(id) && help_[id].available;
}

void CLanguage::markAvailable(int id) {
    if (validId(id)) modules_[id].available = true;
}

// The id does not have to be available to be selected; every entry, including entry 0, is cleared
// first.
int CLanguage::SelectLanguage(int id, const std::function<QString(int)>& languageText) {
    if (!validId(id)) return -10012;
    for (auto& e : modules_) e.selected = false;
    modules_[id].selected = true;
    // 255 gets no name: it is no language of its own.
    for (int i = 1; i <= 254; ++i) {
        if (!modules_[i].available) continue;
        // An empty languageText leaves uiName empty. With a function returning "German" for 7, id
        // 7 reads "Deutsch ( German )".
        const QString uiName = languageText ? languageText(i) : QString();
        modules_[i].displayName = QStringLiteral("%1 ( %2 )").arg(NativeLanguageName(i), uiName);
        // Help names are set only for ids whose language module is available, and they carry only
        // the user-interface name.
        help_[i].displayName = uiName;
    }
    return 0;
}

// Unlike SelectLanguage, this rebuilds no display names.
int CLanguage::SelectHelpLanguage(int id) {
    if (!validId(id)) return -10012;
    for (auto& e : help_) e.selected = false;
    help_[id].selected = true;
    return 0;
}

int CLanguage::GetSelectedLanguage() const {
    // Returns the lowest selected id. The select methods keep at most one selected at a time.
    for (int i = 1; i <= 255; ++i)
        if (modules_[i].selected) return i;
    return 0;
}

int CLanguage::GetSelectedHelpLanguage() const {
    for (int i = 1; i <= 255; ++i)
        if (help_[i].selected) return i;
    return 0;
}

QString CLanguage::GetDisplayName(int id) const {
    return validId(id) ? modules_[id].displayName : QString();
}
