#pragma once
// Qt's own texts in the program's language: the standard buttons of message
// boxes (Yes, No, Cancel, OK) and Qt's file, folder and colour dialogs come
// from Qt's translation catalogue of that language ("qtbase_<xx>.qm" in Qt's
// translations folder; Debian ships them in qt6-translations-l10n). English,
// and a language Qt has no catalogue for, keep Qt's built-in English texts.
#include <QString>
#include <QTranslator>

class QtTranslations {
public:
    // folder: where the catalogues are; Qt's own translations folder by default.
    explicit QtTranslations(QString folder = {});
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // Installs the catalogue of a Windows primary language id in place of
    // the one before; true when one was found for it.
    bool Apply(int primaryLanguageId);

private:
    QString folder_;
    QTranslator translator_;
    bool installed_ = false;
};
