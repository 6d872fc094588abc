/*
 * Runs the process interface's test-output dialog. Three buttons post the sensor's test, fail and
 * match telegrams after the host has written the page's settings. A regex group sends an
 * expression, a good-reading string and a match-against text for the sensor to try. Each sensor
 * action sets the main window's m_bBusy before posting, and accept and reject refuse while it is
 * set, so the dialog stays open until busy is cleared. Run hands the window's message owner to
 * this dialog for the modal run and restores it afterwards; controls are named "id<n>" so they can
 * be found by their numeric ids.
 */
#include "config_process_test_output.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "core/control_chars.h"
#include "core/main_dialog_state.h"
#include "core/sensor_command.h"
#include "process_test_host.h"
#include "window/main_window.h"

namespace {

// Number of expressions the history holds; once it holds this many, accept overwrites the chosen
// entry instead of appending.
constexpr int kHistorySize = 15;
// Limit in QString units (UTF-16 code units) for both the expression and the match-against text;
// CheckLengths refuses longer ones with text 8209.
constexpr int kMaxExpressionLength = 256;
// Limit for the good-reading string; CheckLengths refuses longer ones with text 8208.
constexpr int kMaxGoodReadingLength = 32;

// Each helper names its widget "id<n>", which is how button() and the header's id comments refer
// to controls.
QPushButton* MakeButton(QWidget* parent, int id) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QStringLiteral("id%1").arg(id));
    return b;
}

QLabel* MakeLabel(QWidget* parent, int id) {
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("id%1").arg(id));
    return l;
}

// Editable, so currentText is whatever the user typed, and that is what is validated and sent.
QComboBox* MakeCombo(QWidget* parent, int id) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QStringLiteral("id%1").arg(id));
    c->setEditable(true);
    // Enter in the edit must not grow the list; only OK changes the history.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

}  // namespace

// Both dlg_ and host_ are held by reference, so the main window and the host must outlive this
// dialog.
CConfigProcessTestOutput::CConfigProcessTestOutput(CVarnisDatamatrixDlg& dlg, ProcessTestHost& host)
    : QDialog(&dlg), dlg_(dlg), host_(host) {
    setObjectName(QStringLiteral("CConfigProcessTestOutput"));
    auto* layout = new QVBoxLayout(this);

    transmitBox_ = new QGroupBox(this);
    transmitBox_->setObjectName(QStringLiteral("id1260"));
    auto* transmit = new QVBoxLayout(transmitBox_);
    testData_ = MakeButton(transmitBox_, 1114);
    failData_ = MakeButton(transmitBox_, 1115);
    matchData_ = MakeButton(transmitBox_, 1116);
    for (QPushButton* b : {testData_, failData_, matchData_}) transmit->addWidget(b);
    layout->addWidget(transmitBox_);

    regexBox_ = new QGroupBox(this);
    regexBox_->setObjectName(QStringLiteral("id1261"));
    auto* grid = new QGridLayout(regexBox_);
    expressionLabel_ = MakeLabel(regexBox_, 1236);
    expressions_ = MakeCombo(regexBox_, 1234);
    goodReadingLabel_ = MakeLabel(regexBox_, 1237);
    goodReading_ = new QLineEdit(regexBox_);
    goodReading_->setObjectName(QStringLiteral("id1238"));
    matchAgainstLabel_ = MakeLabel(regexBox_, 1239);
    matchAgainst_ = MakeCombo(regexBox_, 1235);
    applyRegex_ = MakeButton(regexBox_, 1117);
    resultTitle_ = MakeLabel(regexBox_, 1241);
    result_ = MakeLabel(regexBox_, 1240);
    result_->setFrameShape(QFrame::StyledPanel);
    result_->setMinimumHeight(24);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Both combos get a minimum width so that long expressions and codes stay readable.
    for (QComboBox* c : {expressions_, matchAgainst_}) c->setMinimumWidth(280);
    grid->addWidget(expressionLabel_, 0, 0);
    grid->addWidget(expressions_, 0, 1);
    grid->addWidget(goodReadingLabel_, 1, 0);
    grid->addWidget(goodReading_, 1, 1);
    grid->addWidget(matchAgainstLabel_, 2, 0);
    grid->addWidget(matchAgainst_, 2, 1);
    grid->addWidget(applyRegex_, 3, 1, Qt::AlignRight);
    grid->addWidget(resultTitle_, 4, 0);
    grid->addWidget(result_, 4, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(regexBox_);

    ok_ = MakeButton(this, 1);
    cancel_ = MakeButton(this, 2);
    ok_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, &CConfigProcessTestOutput::accept);
    connect(cancel_, &QPushButton::clicked, this, &CConfigProcessTestOutput::reject);
    // Each transmit button passes only its own command; Transmit handles busy and the settings
    // write for all three.
    connect(testData_, &QPushButton::clicked, this, [this] { Transmit(CMD_TRANSMIT_TEST_DATA); });
    connect(failData_, &QPushButton::clicked, this, [this] { Transmit(CMD_TRANSMIT_FAIL_DATA); });
    connect(matchData_, &QPushButton::clicked, this, [this] { Transmit(CMD_TRANSMIT_MATCH_STRING); });
    connect(applyRegex_, &QPushButton::clicked, this, &CConfigProcessTestOutput::OnApplyRegex);
    // activated is emitted only for a user's choice, not for setCurrentIndex, so FillLists' resets
    // do not change the remembered history entry.
    connect(expressions_, &QComboBox::activated, this, &CConfigProcessTestOutput::OnExpressionSelected);
    connect(matchAgainst_, &QComboBox::activated, this, &CConfigProcessTestOutput::OnMatchAgainstSelected);
    // A disconnect ends the session: the dialog closes, busy or not.
    connect(&dlg_, &CVarnisDatamatrixDlg::userInterfaceReset, this, [this] {
        if (isVisible()) QDialog::reject();
    });
}

CConfigProcessTestOutput::~CConfigProcessTestOutput() = default;

// Unknown ids, including those of combos and labels, give nullptr.
QPushButton* CConfigProcessTestOutput::button(int id) const {
    switch (id) {
        case 1:
            return ok_;
        case 2:
            return cancel_;
        case 1114:
            return testData_;
        case 1115:
            return failData_;
        case 1116:
            return matchData_;
        case 1117:
            return applyRegex_;
        default:
            return nullptr;
    }
}

int CConfigProcessTestOutput::Run() {
    OnInitDialog();
    // When the main window itself owns messages, nullptr is stored instead, and that nullptr is
    // what is restored after the run.
    previousOwner_ = dlg_.messageOwner() == &dlg_ ? nullptr : dlg_.messageOwner();
    dlg_.setMessageOwner(this);
    // While the dialog runs, messages shown through messageOwner (as Refuse does) appear over this
    // dialog.
    const int result = dlg_.prompt().runDialog(*this);
    dlg_.setMessageOwner(previousOwner_);
    return result;
}

void CConfigProcessTestOutput::OnInitDialog() {
    LoadLanguageTexts();
    const int mode = host_.outputModeItem();
    // Match data is enabled only for output modes 2 to 4, the regex group only for modes 5 and 6;
    // mode 3 enables match data and disables the regex controls, and mode 0 disables both.
    matchData_->setEnabled(mode >= 2 && mode <= 4);
    EnableRegexControls(mode == 5 || mode == 6);
    FillLists();
    // Item 0 is the free-entry item created by LoadLanguageTexts.
    matchAgainst_->setCurrentIndex(0);
    // Called directly because setCurrentIndex does not emit activated; item 0 leaves the edit
    // writable.
    OnMatchAgainstSelected(0);
    // Both this dialog's result and the main window's regex result are cleared, so a reply from an
    // earlier run does not show.
    m_strResult.clear();
    MainDialogState& s = dlg_.state();
    s.m_strRegexResult.clear();
    s.m_nRegexResult = 0;
    m_bNoMatch = 0;
    UpdateResult();
}

void CConfigProcessTestOutput::LoadLanguageTexts() {
    setWindowTitle(dlg_.text(1084));
    transmitBox_->setTitle(dlg_.text(8103));
    testData_->setText(dlg_.text(8100));
    failData_->setText(dlg_.text(8101));
    matchData_->setText(dlg_.text(8102));
    regexBox_->setTitle(dlg_.text(8104));
    expressionLabel_->setText(dlg_.text(8105));
    goodReadingLabel_->setText(dlg_.text(8106));
    matchAgainstLabel_->setText(dlg_.text(8107));
    applyRegex_->setText(dlg_.text(8108));
    resultTitle_->setText(dlg_.text(8109));
    cancel_->setText(dlg_.text(9202));
    ok_->setText(dlg_.text(9203));
    // Item 0 is created on the first call and only renamed later, so the reading's codes after it
    // and the selection survive a language change.
    const int selected = matchAgainst_->currentIndex();
    if (matchAgainst_->count() == 0)
        matchAgainst_->addItem(dlg_.text(8110));
    else
        matchAgainst_->setItemText(0, dlg_.text(8110));
    if (selected >= 0) matchAgainst_->setCurrentIndex(selected);
}

// The transmit buttons are not touched; matchData_ follows its own mode rule in OnInitDialog.
void CConfigProcessTestOutput::EnableRegexControls(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{regexBox_, expressionLabel_, expressions_,
                                                      goodReadingLabel_, goodReading_, matchAgainstLabel_,
                                                      matchAgainst_, applyRegex_, resultTitle_})
        w->setEnabled(on);
}

// The history, tab 1's texts, and the codes of the last reading (at most the
// 100 kept; empty and blank ones are no candidates).
void CConfigProcessTestOutput::FillLists() {
    expressions_->clear();
    expressions_->addItems(dlg_.referenceCodes());
    // With no item selected, setEditText shows tab 1's reference code without choosing a history
    // entry, so m_nSelectedExpression keeps the entry chosen in an earlier run.
    expressions_->setCurrentIndex(-1);
    expressions_->setEditText(host_.referenceCode());
    goodReading_->setText(host_.matchString());
    while (matchAgainst_->count() > 1) matchAgainst_->removeItem(1);
    const MainDialogState& s = dlg_.state();
    // The smallest of the read count, the limit and the stored texts, so indexing never passes the
    // vector's end; with 3 reads and 5 texts, at most 3 are added.
    const int count =
        std::min({s.m_nReadCount, kMaxCodesPerReading, static_cast<int>(s.m_ResultTexts.size())});
    for (int i = 0; i < count; ++i) {
        const std::string& text = s.m_ResultTexts[static_cast<std::size_t>(i)];
        if (text.empty() || text == " ") continue;
        matchAgainst_->addItem(QString::fromStdString(text));
    }
}

// A click while busy is dropped. If ApplySettings fails, busy is released and no command is
// posted, the host having already shown why.
void CConfigProcessTestOutput::Transmit(int command) {
    MainDialogState& s = dlg_.state();
    if (s.m_bBusy) return;
    s.m_bBusy = 1;
    if (host_.ApplySettings() != 0) {
        s.m_bBusy = 0;
        return;
    }
    // The settings' write waits for the replies still out, and the last of
    // them ends busy: the transmission holds it again for its own reply.
    s.m_bBusy = 1;
    dlg_.PostSensorCommand(command);
}

// Checked as OK checks them, so that what is tried is what OK would keep.
void CConfigProcessTestOutput::OnApplyRegex() {
    MainDialogState& s = dlg_.state();
    if (s.m_bBusy) return;
    // Validation runs before busy is set, so a refused text leaves the dialog usable.
    if (ValidateTexts() != 0 || CheckLengths()) return;
    s.m_bBusy = 1;
    // The three texts reach the sender through the main window's m_strRegexText1..3, so they are
    // collected just before the post.
    CollectRegexInputs();
    dlg_.PostSensorCommand(CMD_APPLY_REGEX);
}

void CConfigProcessTestOutput::CollectRegexInputs() {
    MainDialogState& s = dlg_.state();
    s.m_strRegexText1 = expressions_->currentText().toStdU16String();
    s.m_strRegexText2 = goodReading_->text().toStdU16String();
    s.m_strRegexText3 = matchAgainst_->currentText().toStdU16String();
}

// Non-zero takes the sensor's text from the main window's state; zero shows text 9806 and sets
// m_bNoMatch, which UpdateResult draws in red.
void CConfigProcessTestOutput::ShowRegexResult(int matched) {
    if (matched) {
        m_strResult = QString::fromStdU16String(dlg_.state().m_strRegexResult);
        m_bNoMatch = 0;
    } else {
        m_strResult = dlg_.text(9806);
        m_bNoMatch = 1;
    }
    UpdateResult();
}

// No match: red in the language's font, 15 pixels high; else black.
void CConfigProcessTestOutput::UpdateResult() {
    result_->setText(m_strResult);
    // The label's own palette is copied and changed, so its other colour roles keep their values.
    QPalette palette = result_->palette();
    palette.setColor(QPalette::WindowText, m_bNoMatch ? QColor(255, 0, 0) : QColor(0, 0, 0));
    result_->setPalette(palette);
    // Each call starts from the dialog's font, so a match after a no-match returns to the normal
    // font.
    QFont font = this->font();
    if (m_bNoMatch) {
        font.setFamily(dlg_.text(10002));
        font.setPixelSize(15);
        font.setWeight(QFont::Normal);
    }
    result_->setFont(font);
}

void CConfigProcessTestOutput::OnExpressionSelected(int index) {
    // Index and text are both stored: accept compares the text to tell an edited expression from
    // the chosen one, and uses the index to know which entry to overwrite.
    m_nSelectedExpression = index;
    m_strSelectedExpression = expressions_->itemText(index);
}

void CConfigProcessTestOutput::OnMatchAgainstSelected(int index) {
    // Only item 0 lets the user type; a code from the last reading is shown read-only. lineEdit is
    // non-null because MakeCombo made the combo editable.
    if (QLineEdit* edit = matchAgainst_->lineEdit()) edit->setReadOnly(index != 0);
}

// The message, then the focus on the text at fault (the good-reading string selected).
bool CConfigProcessTestOutput::Refuse(int message, QWidget* control) {
    // Always returns true, so callers can return its result as their refusal.
    dlg_.prompt().message(dlg_.messageOwner(), dlg_.text(message), dlg_.messageTitle(),
                          QMessageBox::Information);
    control->setFocus();
    if (control == goodReading_) goodReading_->selectAll();
    return true;
}

int CConfigProcessTestOutput::ValidateTexts() {
    const auto bad = [](const QString& text) { return HasControlChars(text.toStdU16String()); };
    const std::pair<QString, QWidget*> fields[] = {{expressions_->currentText(), expressions_},
                                                   {goodReading_->text(), goodReading_},
                                                   {matchAgainst_->currentText(), matchAgainst_}};
    // The first offending field wins, checked in the order expression, good reading, match
    // against.
    for (const auto& [text, control] : fields)
        if (bad(text)) return Refuse(9921, control) ? 1 : 0;
    return 0;
}

bool CConfigProcessTestOutput::CheckLengths() {
    // Checked in the same field order as ValidateTexts; only the good-reading string has the
    // shorter limit.
    if (expressions_->currentText().size() > kMaxExpressionLength) return Refuse(8209, expressions_);
    if (goodReading_->text().size() > kMaxGoodReadingLength) return Refuse(8208, goodReading_);
    if (matchAgainst_->currentText().size() > kMaxExpressionLength) return Refuse(8209, matchAgainst_);
    return false;
}

void CConfigProcessTestOutput::accept() {
    // Busy, control characters or an overlong text leave the dialog open with its texts as they
    // are.
    if (dlg_.state().m_bBusy || ValidateTexts() != 0 || CheckLengths()) return;
    const QString expression = expressions_->currentText();
    const QString goodReading = goodReading_->text();

    // A full history replaces the chosen entry; otherwise a new expression is
    // appended once and becomes the chosen one.
    QStringList& codes = dlg_.referenceCodes();
    // With 15 entries and entry 4 chosen, entry 4 takes the edited text; with none chosen (-1) the
    // history stays unchanged. With 10 entries, a text that differs from the chosen one is
    // appended as entry 10.
    if (codes.size() >= kHistorySize) {
        if (m_nSelectedExpression >= 0 && m_nSelectedExpression < codes.size()) {
            codes[m_nSelectedExpression] = expression;
            m_strSelectedExpression = expression;
        }
    } else if (expression != m_strSelectedExpression && !expression.isEmpty()) {
        codes.append(expression);
        m_nSelectedExpression = static_cast<int>(codes.size()) - 1;
        m_strSelectedExpression = expression;
    }
    // A failed write only warns: the history in memory and the hand-back to tab 1 still go ahead.
    if (dlg_.settings().WriteReferenceCodes(codes) != 0) dlg_.WarnSettingsNotSaved();

    // Tab 1's edits change only here; Cancel leaves them as they were.
    host_.SetReferenceCode(expression);
    host_.SetMatchString(goodReading);
    QDialog::accept();
}

void CConfigProcessTestOutput::reject() {
    // The session-end handler in the constructor calls QDialog::reject directly and so bypasses
    // this check.
    if (dlg_.state().m_bBusy) return;
    QDialog::reject();
}
