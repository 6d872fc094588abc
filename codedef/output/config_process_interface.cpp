/*
 * The process-interface page: Attach builds the tab control with both tabs, the test button and a
 * two-item code menu, and most other methods forward to the tabs. Calls made before Attach do
 * nothing, since the widgets are null until then, but state() reaches the window through dlg_ and
 * so needs Attach first. The shared MainDialogState carries the busy flag, code type, output-off
 * and quality-changed flags and the result texts between the page, its tabs and the main window.
 * Leaving the page and the test button both write tab 0's settings first, then the quality output.
 */
#include "codedef/output/config_process_interface.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "codedef/output/config_process_interface_tab1.h"
#include "codedef/output/config_process_interface_tab2.h"
#include "codedef/output/config_process_test_output.h"
#include "controls/process_interface_tab_ctrl.h"
#include "core/main_dialog_state.h"
#include "window/direct_call.h"
#include "window/main_window.h"

// Positions are counted over all actions, so with base 8070 and step 10 the first item gets text
// 8080 and the second 8090.
void RelabelMenuItems(QMenu& menu, const std::function<QString(int)>& text, int baseId, int step) {
    const QList<QAction*> items = menu.actions();
    for (int p = 0; p < items.size(); ++p) {
        QAction* item = items[p];
        if (item->isSeparator() || item->menu() != nullptr) continue;
        item->setText(text(baseId + step * (p + 1)));
    }
}

CConfigProcessInterface::CConfigProcessInterface() {
    setObjectName(QStringLiteral("CConfigProcessInterface"));
}

// testOutput_ is a QPointer, so if the window has already destroyed the dialog it reads null and
// the delete does nothing.
CConfigProcessInterface::~CConfigProcessInterface() {
    delete testOutput_;
}

MainDialogState& CConfigProcessInterface::state() const {
    return dlg_->state();
}

// OnInitDialog: the tabs, the button and the code menu, once the window exists.
void CConfigProcessInterface::Attach(CVarnisDatamatrixDlg& dlg) {
    // A second Attach returns at once, so the widgets are built only once and the first window is
    // kept.
    if (dlg_ != nullptr) return;
    dlg_ = &dlg;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    tabs_ = new CProcessInterfaceTabCtrl(this);
    tabs_->setObjectName(QStringLiteral("id1113"));
    layout->addWidget(tabs_, 1);
    tab1_ = new CConfigProcessInterfaceTab1(dlg, *this);
    tab2_ = new CConfigProcessInterfaceTab2(dlg);
    tabs_->AddPage(tab1_, QString());
    tabs_->AddPage(tab2_, QString());
    // Tab 1 is entered only with sendable strings on tab 0.
    tabs_->setFirstTabCheck([this] { return tab1_->ValidateInput() == 0; });
    testButton_ = new QPushButton(this);
    testButton_->setObjectName(QStringLiteral("id1231"));
    testButton_->setFocusPolicy(Qt::StrongFocus);
    testButton_->setMinimumHeight(28);
    layout->addWidget(testButton_);
    connect(testButton_, &QPushButton::clicked, this, [this] { OnTestOutput(); });

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("ContextMenu"));
    QAction* copy = menu_->addAction(QString());
    copy->setObjectName(QStringLiteral("id32797"));
    QAction* use = menu_->addAction(QString());
    use->setObjectName(QStringLiteral("id32798"));
    connect(copy, &QAction::triggered, this, [this] { OnCopyCode(); });
    connect(use, &QAction::triggered, this, [this] { OnUseAsReference(); });
    // Called last, because it touches the tabs, the tab texts and the test button, which must all
    // exist by now.
    LoadLanguageTexts();
}

void CConfigProcessInterface::LoadLanguageTexts() {
    // Before Attach there are no widgets to label.
    if (dlg_ == nullptr) return;
    setWindowTitle(dlg_->text(1063));
    tabs_->tabBar()->setTabText(0, dlg_->text(8059));
    tabs_->tabBar()->setTabText(1, dlg_->text(20033));
    testButton_->setText(dlg_->text(8064));
    tab1_->LoadLanguageTexts();
    if (tab2_) tab2_->LoadLanguageTexts();
    update();
}

void CConfigProcessInterface::ShowSettings() {
    if (dlg_ == nullptr) return;
    tab1_->ShowSettings();
    tab2_->ShowSettings();
}

void CConfigProcessInterface::ShowRegexResult(int flag) {
    if (testOutput_) testOutput_->ShowRegexResult(flag);
}

int CConfigProcessInterface::selectedTab() const {
    return tabs_ ? tabs_->currentTab() : -1;
}

int CConfigProcessInterface::ApplySettings() {
    return tab1_ ? tab1_->ApplySettings() : 0;
}

int CConfigProcessInterface::ApplyQualityOutput(int codeType) {
    // The quality output is sent only when the choice changed since the last successful send;
    // otherwise this returns 0 without a call.
    return tab2_ && state().m_bQualityOutputChanged ? tab2_->ApplyQualityOutput(codeType) : 0;
}

int CConfigProcessInterface::LeavePage() {
    if (!tab1_) return 0;
    // A bad string or a failed write keeps the page, and the quality output is then not tried.
    if (tab1_->ApplySettings() != 0) return -1;
    // A failed quality write has been shown and the switch goes on; the
    // session's end leaves nothing to switch.
    return ApplyQualityOutput(state().m_nCodeType) == kDirectCallSessionEnded ? -1 : 0;
}

void CConfigProcessInterface::SelectFirstTab() {
    if (tabs_) tabs_->SelectPage(0);
}

void CConfigProcessInterface::OnTestOutput() {
    MainDialogState& s = state();
    // The busy flag stops a second test from starting while one runs; when the session has ended
    // the flag stays set and no dialog opens.
    if (s.m_bBusy) return;
    s.m_bBusy = 1;
    // A failed apply clears busy, so the button works again after the operator fixes the string.
    if (tab1_->ApplySettings() != 0) {
        s.m_bBusy = 0;
        return;
    }
    if (tab2_->ApplyQualityOutput(s.m_nCodeType) == kDirectCallSessionEnded) return;
    // A quality set posted just now keeps the window busy until its reply.
    if (s.m_nOutstandingCommands == 0) s.m_bBusy = 0;
    // Made on first use; the QPointer lets a destroyed dialog be made again on the next click.
    if (!testOutput_) testOutput_ = new CConfigProcessTestOutput(*dlg_, *this);
    testOutput_->Run();
}

int CConfigProcessInterface::outputModeItem() const {
    return tab1_ ? tab1_->modeItem() : 0;
}
QString CConfigProcessInterface::referenceCode() const {
    return tab1_ ? tab1_->string(CConfigProcessInterfaceTab1::Reference) : QString();
}
QString CConfigProcessInterface::matchString() const {
    return tab1_ ? tab1_->string(CConfigProcessInterfaceTab1::Match) : QString();
}
void CConfigProcessInterface::SetReferenceCode(const QString& text) {
    if (tab1_) tab1_->SetString(CConfigProcessInterfaceTab1::Reference, text);
}
void CConfigProcessInterface::SetMatchString(const QString& text) {
    if (tab1_) tab1_->SetString(CConfigProcessInterfaceTab1::Match, text);
}

void CConfigProcessInterface::ShowCodeMenu(QPoint at, int resultIndex) {
    // No menu while the output mode is off (mode item 0 on tab 0).
    if (menu_ == nullptr || state().m_bOutputModeOff) return;
    RelabelMenuItems(
        *menu_, [this](int id) { return dlg_->text(id); }, 8070, 10);
    // Remembered for the menu's actions, which run after the popup returns.
    menuResultIndex_ = resultIndex;
    menu_->popup(at);
}

std::string CConfigProcessInterface::MenuCodeText() const {
    const MainDialogState& s = state();
    // An index outside the result texts gives an empty string, so Copy then puts empty text on the
    // clipboard.
    if (menuResultIndex_ < 0 || menuResultIndex_ >= static_cast<int>(s.m_ResultTexts.size())) return {};
    return s.m_ResultTexts[static_cast<std::size_t>(menuResultIndex_)];
}

void CConfigProcessInterface::OnCopyCode() {
    QApplication::clipboard()->setText(QString::fromStdString(MenuCodeText()));
}

void CConfigProcessInterface::OnUseAsReference() {
    // Unlike Copy, Use as reference does nothing when no result is remembered.
    if (menuResultIndex_ < 0) return;
    SetReferenceCode(QString::fromStdString(MenuCodeText()));
}
