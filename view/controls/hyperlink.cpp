/*
 * Implements a clickable link label whose look is recomputed by applyLook from three pieces of
 * state: whether the pointer is over it, the visited flag and the underline flag. Each setter and
 * each hover event calls applyLook again. A left-button release inside the control calls open,
 * which hands the URL to the injected opener or to QDesktopServices. Success marks the link
 * visited; failure beeps and shows a warning through the injected prompt or a shared fallback.
 * While adjustToFit_ is nonzero, changing the text or the underline refits the control to its text
 * around its aligned position.
 */
#include "hyperlink.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMouseEvent>

#include "services/prompt.h"
#include "window/colours.h"

namespace {

// The opener gives no reason, so a failure is the general "cannot open" text.
constexpr unsigned kOpenFailedText = 10022;
// Looked up through language_ like kOpenFailedText; it is added on a second line of the warning
// only when the lookup gives a non-empty text.
constexpr unsigned kOpenFailedHint = 10023;

// A function-local static built on first use and shared by every hyperlink that has no prompt set.
QtPrompt& systemPrompt() {
    static QtPrompt prompt;
    return prompt;
}

}  // namespace

// Plain text keeps the URL from being read as rich text, and applyLook gives the initial underline
// and colour before anything is shown.
CHyperlink::CHyperlink(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    applyLook();
}

std::uint32_t CHyperlink::textColour() const {
    // Being under the pointer wins over the visited state, so a visited link still shows the
    // highlight colour while hovered.
    if (over_) return ToColorRef(palette().color(QPalette::Active, QPalette::Highlight));
    return visited_ != 0 ? visitedColour_ : linkColour_;
}

void CHyperlink::SetURL(const QString& url) {
    url_ = url;
    // The shown text is the URL itself, so the control is refitted whenever it changes.
    setText(url);
    sizeToText();
}

void CHyperlink::SetUnderline(int underline) {
    underline_ = underline;
    applyLook();
    sizeToText();
}

void CHyperlink::SetVisited(int visited) {
    // Only the colour depends on the visited flag, so no refit is needed here.
    visited_ = visited;
    applyLook();
}

void CHyperlink::applyLook() {
    QFont linkFont = font();
    linkFont.setUnderline(underline_ != 0);
    setFont(linkFont);
    QPalette colours = palette();
    // WindowText is the palette role the label draws its text with; colours are kept as COLORREF
    // values and converted here.
    colours.setColor(QPalette::WindowText, FromColorRef(textColour()));
    setPalette(colours);
    update();
}

// Keeps the control's place by its alignment and fits it to the text.
void CHyperlink::sizeToText() {
    if (adjustToFit_ == 0) return;
    const QSize textSize = fontMetrics().size(Qt::TextSingleLine, text());
    QRect place = geometry();
    int x = place.x();
    int y = place.y();
    // Example: a 200-pixel-wide place holding 120-pixel text with AlignHCenter gives x += 40. Text
    // wider than the place gives a negative shift, so the control grows on both sides.
    if (alignment() & Qt::AlignHCenter)
        x += (place.width() - textSize.width()) / 2;
    else if (alignment() & Qt::AlignRight)
        x += place.width() - textSize.width();
    if (alignment() & Qt::AlignVCenter) y += (place.height() - textSize.height()) / 2;
    setGeometry(x, y, textSize.width(), textSize.height());
}

void CHyperlink::enterEvent(QEnterEvent* event) {
    // Hover only changes the colour, so the look is reapplied and the base class still gets the
    // event.
    over_ = true;
    applyLook();
    QLabel::enterEvent(event);
}

void CHyperlink::leaveEvent(QEvent* event) {
    over_ = false;
    applyLook();
    QLabel::leaveEvent(event);
}

void CHyperlink::mouseReleaseEvent(QMouseEvent* event) {
    // The release must fall inside the control, so a press that is dragged off before release
    // opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        open();
        event->accept();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void CHyperlink::open() {
    // fromUserInput also accepts text without a scheme, so a plain host name typed as the URL can
    // still be opened.
    const QUrl target = QUrl::fromUserInput(url_);
    const bool opened = opener_ ? opener_(target) : QDesktopServices::openUrl(target);
    if (opened) {
        SetVisited(1);
        return;
    }
    QApplication::beep();
    // Without a text table both parts are empty, and the warning is shown with an empty message.
    const QString reason = language_ ? language_(kOpenFailedText) : QString();
    const QString hint = language_ ? language_(kOpenFailedHint) : QString();
    Prompt& prompt = prompt_ != nullptr ? *prompt_ : systemPrompt();
    // The injected prompt comes with its own caption; the fallback prompt uses the application's
    // display name instead.
    const QString caption = prompt_ != nullptr ? caption_ : QGuiApplication::applicationDisplayName();
    prompt.message(this, hint.isEmpty() ? reason : reason + QLatin1Char('\n') + hint, caption,
                   QMessageBox::Warning);
}
