// The main window and its settings file: the start-up load, and what the
// operator is told when the file is damaged or does not take a value.
#include <QDir>
#include <cstdio>

#include "window/main_window.h"

namespace {

// The settings file did not parse: repaired (%1 the file, %2 its damaged
// copy), or left as it was (%1).
constexpr int kSettingsRepaired = 1099;
constexpr int kSettingsDamaged = 1100;
// A value could not be stored (%1 the file).
constexpr int kSettingsNotSaved = 1098;

}  // namespace

void CVarnisDatamatrixDlg::LoadSettings() {
    const auto loaded = m_reg.LoadSettings([this](int id) { return m_resources.definition(id); },
                                           [this](int id) { return text(id); });
    m_state.colours = loaded.colours;
    m_strLastConnection = loaded.lastConnection;
    m_currentConnection = loaded.current;
    m_ReferenceCodes = loaded.referenceCodes;
    if (loaded.damage.damaged) WarnSettingsDamaged(loaded.damage);
    if (loaded.writeFailed) WarnSettingsNotSaved();
}

// Repaired, the file keeps later changes; not repaired, this box says they
// are lost, and the box of a failed write would say it twice.
void CVarnisDatamatrixDlg::WarnSettingsDamaged(const CReg::FileDamage& damage) {
    const QString file = QDir::toNativeSeparators(m_reg.fileName());
    const QString text =
        damage.rewritten ? this->text(kSettingsRepaired).arg(file, QDir::toNativeSeparators(damage.keptAs))
                         : this->text(kSettingsDamaged).arg(file);
    if (!damage.rewritten) m_settingsWarned = true;
    m_prompt.message(messageOwner(), text, m_strMsgTitle, QMessageBox::Warning);
}

void CVarnisDatamatrixDlg::WarnSettingsNotSaved() {
    SayNotSaved(Farewell::Box);
}

// Said once: the box says that every later change is lost as well.
void CVarnisDatamatrixDlg::SayNotSaved(Farewell how) {
    if (m_settingsWarned) return;
    m_settingsWarned = true;
    const QString said = text(kSettingsNotSaved).arg(QDir::toNativeSeparators(m_reg.fileName()));
    if (how == Farewell::Box) {
        m_prompt.message(messageOwner(), said, m_strMsgTitle, QMessageBox::Warning);
        return;
    }
    std::fprintf(stderr, "varnis-tarvel: %s\n", said.toLocal8Bit().constData());
    std::fflush(stderr);
}

// The language in use is the one of the next start. Closing, the window
// tells a failure in its box before it goes; a window that never closed
// (the program ended before it showed) can only say it on standard error.
void CVarnisDatamatrixDlg::SaveLanguage(Farewell how) {
    const int id = m_language.GetSelectedLanguage();
    if (id != 0 && m_reg.WriteUserLanguage(QString::number(id)) != 0) SayNotSaved(how);
}
