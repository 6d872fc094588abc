/*
 * Implements the arrow pair beside a numeric edit. The value lives only as text in the buddy:
 * stepBy parses it with readLeadingNumber, adds one step, clamps or wraps it at the range bounds,
 * and writes it back through formatSpinValue. Separately, an integer position 0..positions_ is
 * kept; it is derived from the range and step, moved by one per click, and synced from the value
 * when the range or buddy changes.
 */
#include "num_spin_ctrl.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "services/free_while_busy.h"

namespace {

// Upper bound for positions_ when the range divided by the step is huge or not a number.
constexpr int kMaxPositions = 32767;
// Cap on the decimal places passed to std::to_chars.
constexpr int kMaxDecimals = 100;

std::string toChars(double value, std::chars_format format, int precision) {
    char buffer[1024];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    // A failed conversion yields an empty string instead of a partial one.
    if (result.ec != std::errc()) return {};
    return std::string(buffer, result.ptr);
}

// Strips trailing zeros and then a bare point, but only when there is a point: "2.500" becomes
// "2.5", "3.000" becomes "3", and "100" is left untouched.
void trimDecimals(std::string& number) {
    if (number.find('.') == std::string::npos) return;
    while (!number.empty() && number.back() == '0') number.pop_back();
    if (!number.empty() && number.back() == '.') number.pop_back();
}

}  // namespace

double readLeadingNumber(const QString& text) {
    const std::string bytes = text.toStdString();
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    while (begin != end && (*begin == ' ' || (*begin >= '\t' && *begin <= '\r'))) ++begin;
    bool negative = false;
    // The sign is handled here because std::from_chars does not accept a leading '+'. A second
    // sign after the first is rejected explicitly, so "--5" reads as 0.0.
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
        if (begin != end && (*begin == '+' || *begin == '-')) return 0.0;
    }
    double value = 0.0;
    // from_chars takes the longest number prefix, so "12.5 mm" reads as 12.5. A text with no
    // number at its start reads as 0.0.
    if (std::from_chars(begin, end, value).ec != std::errc()) return 0.0;
    return negative ? -value : value;
}

QString formatSpinValue(double value, int decimals, bool trimZeros) {
    const std::string general = toChars(value, std::chars_format::general, 6);
    if (decimals < 0) return QString::fromStdString(general);
    const int places = std::min(decimals, kMaxDecimals);
    // The 6-digit general form decides between exponent and fixed notation. Example: 1234567 with
    // 2 decimals gives general "1.23457e+06", so the scientific form "1.23e+06" is used; 2.5 with
    // 3 decimals gives fixed "2.500", trimmed to "2.5".
    const bool exponent = general.find('e') != std::string::npos;
    std::string text =
        toChars(value, exponent ? std::chars_format::scientific : std::chars_format::fixed, places);
    if (trimZeros) {
        if (exponent) {
            // Only the mantissa is trimmed, so "1.20e+06" becomes "1.2e+06" and the exponent's
            // zeros stay.
            const auto e = text.find('e');
            std::string mantissa = text.substr(0, e);
            trimDecimals(mantissa);
            text = mantissa + text.substr(e);
        } else {
            trimDecimals(text);
        }
    }
    return QString::fromStdString(text);
}

CNumSpinCtrl::CNumSpinCtrl(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("up"));
    down_->setObjectName(QStringLiteral("down"));
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* arrow : {up_, down_}) {
        arrow->setAutoRepeat(true);
        // Without focus the arrows leave keyboard focus in the buddy edit; auto-repeat lets a held
        // arrow keep stepping.
        arrow->setFocusPolicy(Qt::NoFocus);
        // Each arrow takes half of the spin, however small the edit beside it.
        arrow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
        layout->addWidget(arrow);
    }
    connect(up_, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(down_, &QToolButton::clicked, this, [this] { stepBy(-1); });
    // As tall as the edit beside it, not as the layout row.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The arrows only step the edit beside them, which takes typing while busy too.
    KeepFreeWhileBusy(*this);
}

QSize CNumSpinCtrl::sizeHint() const {
    // A fixed 17 by 22 pixels, which the fixed size policy makes the control's size.
    return {17, 22};
}

void CNumSpinCtrl::setBuddy(QLineEdit* buddy) {
    buddy_ = buddy;
    // Re-applying the range syncs the position with the new buddy's text.
    SetRangeAndStep(minValue_, maxValue_, step_);
}

void CNumSpinCtrl::SetRangeAndStep(double minValue, double maxValue, double step) {
    minValue_ = minValue;
    maxValue_ = maxValue;
    step_ = step;
    // A zero step would divide by zero, so the bounds and step are stored but the position count
    // and position stay as they were.
    if (step == 0.0) return;
    const double quotient = std::fabs((maxValue - minValue) / step);
    // The count is truncated: a range of 0..10 with step 0.3 gives 33.33, so 33 positions.
    positions_ =
        quotient > kMaxPositions || std::isnan(quotient) ? kMaxPositions : static_cast<int>(quotient);
    // The old position is clamped to the new count first, and then replaced by the position the
    // current text maps to.
    setPosition(position_);
    SetPositionFromValue(GetValue());
}

double CNumSpinCtrl::GetValue() const {
    if (buddy_ == nullptr) return 0.0;
    return readLeadingNumber(buddy_->text());
}

void CNumSpinCtrl::SetPositionFromValue(double value) {
    // Equal bounds would divide by zero, so the position is left unchanged.
    if (minValue_ == maxValue_) return;
    int position = 0;
    if (value < minValue_) {
        position = 0;
    } else if (value > maxValue_) {
        position = positions_;
    } else {
        // Rounded to the nearest position: a range of 0..10 with 20 positions and a value of 2.6
        // gives 2.6 / 10 * 20 + 0.5 = 5.7, so position 5.
        position = static_cast<int>((value - minValue_) / (maxValue_ - minValue_) * positions_ + 0.5);
    }
    setPosition(position);
}

QString CNumSpinCtrl::FormatValue(double value) const {
    return formatSpinValue(value, decimals_, trimZeros_);
}

void CNumSpinCtrl::SetValueText(double value) {
    if (buddy_ != nullptr) buddy_->setText(FormatValue(value));
}

void CNumSpinCtrl::stepBy(int delta) {
    double value = GetValue() + delta * step_;
    if (delta >= 0) {
        const double r = std::max(value, maxValue_);
        // The tolerance is relative (1e-9 of the larger value, at least 1e-9), so summing 0.1
        // steps up to 1.0000000000000002 with a maximum of 1 neither clamps nor wraps; that value
        // is written as it stands.
        const double eps = std::max(std::fabs(r * 1e-9), 1e-9);
        if (value - maxValue_ > eps) value = wrap_ ? minValue_ : maxValue_;
    } else {
        const double r = std::max(value, minValue_);
        const double eps = std::max(std::fabs(r * 1e-9), 1e-9);
        if (minValue_ - value > eps) value = wrap_ ? maxValue_ : minValue_;
    }
    SetValueText(value);

    // The arrows' own position moves as a plain up-down control's does.
    int position = position_ + delta;
    if (position > positions_) position = wrap_ ? 0 : positions_;
    if (position < 0) position = wrap_ ? positions_ : 0;
    setPosition(position);
    // Emitted only after the buddy's text has been rewritten, so a handler reads the new value.
    emit deltaPos(delta);
}

void CNumSpinCtrl::setPosition(int position) {
    // Keeps the position within 0..positions_; positions_ is never negative because it comes from
    // fabs or the initial 100.
    position_ = std::clamp(position, 0, positions_);
}
