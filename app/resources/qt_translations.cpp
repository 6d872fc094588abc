/*
 * Keeps at most one QTranslator installed in the application. Apply removes the previous one
 * before loading "qtbase" for the mapped locale from folder_. The destructor removes it too, and
 * installed_ records whether a removal is owed.
 */
#include "resources/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include "resources/language.h"

QtTranslations::QtTranslations(QString folder)
    : folder_(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : std::move(folder)) {}

QtTranslations::~QtTranslations() {
    if (installed_) QCoreApplication::removeTranslator(&translator_);
}

bool QtTranslations::Apply(int primaryLanguageId) {
    if (installed_) QCoreApplication::removeTranslator(&translator_);
    installed_ = false;
    const QLocale::Language language = QtLanguageOf(primaryLanguageId);
    // The old catalogue is already removed at this point, so English and unknown ids go back to
    // Qt's built-in texts.
    if (language == QLocale::AnyLanguage || language == QLocale::English) return false;
    if (!translator_.load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"), folder_))
        return false;
    installed_ = QCoreApplication::installTranslator(&translator_);
    return installed_;
}
