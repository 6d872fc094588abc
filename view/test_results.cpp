/*
 * Turns a reading's results into three outputs: tooltip lines for the code under the pointer,
 * message-log lines per code and per label group, and code-box, caption and search-window overlays
 * on the picture. The tables come from a ResultSource, an empty one until AttachView plugs in the
 * window's state tables, unless the owner supplied its own. AttachView also gathers the view, tip,
 * monitor, service panel and image store into parts_, and installs a hover filter on the picture
 * control. Refresh ties these together, choosing what to draw from the sensor state and the
 * monitor's or service panel's display switches.
 */
#include "view/test_results.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "core/code_types.h"
#include "core/main_dialog_state.h"
#include "core/misc_checks.h"
#include "log/log.h"
#include "records/result_fields.h"
#include "resources/program_strings.h"
#include "services/main_panels.h"
#include "view/bounding_box.h"
#include "view/direct_x.h"
#include "view/image_view_service.h"
#include "view/screen_text.h"
#include "view/state_result_source.h"
#include "view/woi_overlay.h"
#include "view/woi_rebuild.h"

namespace {

// Tables of no reading: the formatter works before the window's are plugged.
class EmptySource : public ResultSource {
public:
    int resultCount() const override { return 0; }
    // Every slot yields the same default record; the remaining accessors are the ones ResultSource
    // itself provides.
    const ReadResultRecord& record(int) const override { return empty_; }

private:
    ReadResultRecord empty_;
};

// The explicit length means the view need not end in a zero byte.
QString Narrow(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Two digits with a leading zero: 3 gives "03", 12 gives "12".
QString Num02(int n) {
    return QString::asprintf("%02d", n);
}

// Clamps a product of record values into 0..limit (item 7 may be anything).
int ClampedProduct(long long a, long long b, int limit) {
    // The product is formed in 64 bits so it cannot overflow before clamping; for example 4 codes
    // times 5 images with limit 15 gives 15.
    return static_cast<int>(std::clamp(a * b, 0LL, static_cast<long long>(limit)));
}

// The pointer over the picture: the code under it shows its lines in the
// tooltip, always those of the reading shown (a new reading under a resting
// pointer shows its own at once); leaving the code hides them. The first
// move after an information box shows none (m_bSuppressTooltipOnce).
class CodeBoxHover : public QObject {
public:
    // state may be null; then the once-only suppression flag is never consulted.
    CodeBoxHover(CTestResults& results, CDirectX& view, BalloonTipService& tip, MainDialogState* state)
        : results_(results), view_(view), tip_(tip), state_(state) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) {
            // The pointer is recorded before any early return, so ReadingShown can hover again at
            // the last place.
            pointer_ = static_cast<QMouseEvent*>(event)->position().toPoint();
            // Clearing the flag here means only this one move is swallowed.
            if (state_ && state_->m_bSuppressTooltipOnce) {
                state_->m_bSuppressTooltipOnce = 0;
                Hide();
                return false;
            }
            Hover(static_cast<QWidget*>(watched), *pointer_);
        } else if (event->type() == QEvent::Leave) {
            // A pointer that left is forgotten, so a reading shown afterwards brings up no
            // tooltip.
            pointer_.reset();
            Hide();
        }
        // Returning false lets the picture control still receive every event.
        return false;
    }

    // A new reading is shown: the code under a resting pointer shows its lines.
    void ReadingShown() {
        // The remembered slot belongs to the previous reading and is dropped before hovering
        // again.
        shown_ = -1;
        PictureControl* control = view_.pictureControl();
        // Nothing happens when the pointer is off the control or the control is hidden.
        if (!pointer_ || !control || !control->isVisible()) return;
        Hover(control, *pointer_);
    }

private:
    void Hover(QWidget* widget, QPoint at) {
        PictureControl* control = view_.pictureControl();
        if (!control) return;
        const QRect area = control->pictureArea();
        const QRect source = view_.sourceRect();
        // A degenerate area, or a pointer outside the picture area, hides the tip.
        if (area.width() <= 0 || area.height() <= 0 || !area.contains(at)) return Hide();
        // Maps the widget point linearly into picture coordinates through the source rectangle: an
        // area 640 wide at left 0 showing source 160..480 (width 320) maps x = 320 to 160 + 320 *
        // 320 / 640 = 320.
        const QPointF picture(source.left() + (at.x() - area.left()) * double(source.width()) / area.width(),
                              source.top() + (at.y() - area.top()) * double(source.height()) / area.height());
        int slot = -1;
        const CodeRegionTable& regions = view_.codeRegions();
        // The first non-empty region containing the point wins, so overlapping boxes resolve to
        // the lower slot; the region's index is the slot formatted.
        for (std::size_t k = 0; k < regions.size() && slot < 0; ++k)
            if (!regions[k].isEmpty() && regions[k].contains(picture)) slot = static_cast<int>(k);
        if (slot < 0) return Hide();
        QWidget* owner = tip_.owner();
        QPoint point = at;
        // The tip is placed in its owner's coordinates: a direct mapping when the owner contains
        // the widget, otherwise a mapping through global coordinates.
        if (owner)
            point = owner->isAncestorOf(widget) ? widget->mapTo(owner, at)
                                                : owner->mapFromGlobal(widget->mapToGlobal(at));
        // FormatResult rebuilds the lines and registers them with the tip under kPictureControl
        // before ShowTip shows them.
        results_.FormatResult(slot);
        shown_ = slot;
        tip_.ShowTip(CTestResults::kPictureControl, point);
    }

    void Hide() {
        // HideTip is called only when this hover showed a tip, so repeated moves off every code do
        // not call it again.
        if (shown_ < 0) return;
        shown_ = -1;
        tip_.HideTip();
    }

    CTestResults& results_;
    CDirectX& view_;
    BalloonTipService& tip_;
    MainDialogState* state_;
    std::optional<QPoint> pointer_;  // over the picture control
    int shown_ = -1;
};

}  // namespace

// The empty source stands in whenever no source is given, so source_ is dereferenced everywhere
// without a check.
CTestResults::CTestResults() : source_(std::make_unique<EmptySource>()) {}
CTestResults::CTestResults(std::unique_ptr<ResultSource> source) : source_(std::move(source)) {
    if (!source_) source_ = std::make_unique<EmptySource>();
}
CTestResults::~CTestResults() = default;

void CTestResults::setSource(std::unique_ptr<ResultSource> source) {
    // A null source is replaced by the empty one, keeping source_ non-null.
    source_ = source ? std::move(source) : std::make_unique<EmptySource>();
}

void CTestResults::AttachView(const ViewHost& host) {
    Parts parts;
    parts.state = host.state;
    parts.log = host.log;
    parts.text = host.text;
    if (host.panels) {
        // view stays null unless the image view panel is an ImageView; WatchPicture then installs
        // no hover.
        if (auto* image = dynamic_cast<ImageView*>(host.panels->imageView.get())) parts.view = &image->view();
        parts.tip = host.panels->balloon.get();
        parts.monitor = host.panels->monitor.get();
        parts.service = host.panels->service.get();
        parts.store = host.panels->imageStore.get();
    }
    setParts(std::move(parts));
    // The window's tables, unless the owner gave the formatter its own.
    if (host.state && dynamic_cast<EmptySource*>(source_.get()))
        setSource(std::make_unique<StateResultSource>(*host.state));
    // Runs after setParts so the hover uses the new view and tip, and it drops any earlier hover.
    WatchPicture();
}

// The picture as shown now, with the reading's verdict (1 good, 0 failed).
int CTestResults::StoreResultImage() {
    if (!parts_.store) return 0;
    // The frame counts as good only when at least one result exists and the first record's verdict
    // is 1; without a store, 0 is returned and no frame is added.
    return parts_.store->AddFrame(resultCount() >= 1 && verdict(rec(0)) == 1 ? 1 : 0);
}

void CTestResults::ResetImageSlots() {
    if (parts_.store) parts_.store->ResetSlots();
}

void CTestResults::ShowTipAtPointer() {
    // Does nothing until WatchPicture has installed a hover.
    if (readingShown_) readingShown_();
}

void CTestResults::WatchPicture() {
    readingShown_ = nullptr;
    // Destroying the previous filter object also stops Qt from calling it, before a new one is
    // installed.
    hover_.reset();
    if (!parts_.view || !parts_.tip || !parts_.view->pictureControl()) return;
    auto hover = std::make_unique<CodeBoxHover>(*this, *parts_.view, *parts_.tip, parts_.state);
    PictureControl* control = parts_.view->pictureControl();
    // Mouse tracking makes move events arrive without a pressed button.
    control->setMouseTracking(true);
    control->installEventFilter(hover.get());
    // The lambda keeps a raw pointer, which stays valid while hover_ owns the object; both are
    // reset together at the top.
    readingShown_ = [h = hover.get()] { h->ReadingShown(); };
    hover_ = std::move(hover);
}

QString CTestResults::T(int id) const {
    // Without a text function every label is an empty string.
    return parts_.text ? parts_.text(id) : QString();
}

int CTestResults::sensorState() const {
    // -1 when no state is attached, which matches none of the states 2, 4, 5, 7 and 9 that the
    // formatter switches on.
    return parts_.state ? parts_.state->m_nSensorState : -1;
}

int CTestResults::resultCount() const {
    return source_->resultCount();
}

const ReadResultRecord& CTestResults::rec(int slot) const {
    // The slot is clamped here as well: -1 reads slot 0.
    return source_->record(std::clamp(slot, 0, ResultSource::kSlots - 1));
}

QString CTestResults::shownText(int slot) const {
    const QString prepared = source_->preparedText(slot);
    // Falls back to the record's own code text when no prepared text exists for the slot.
    return prepared.isEmpty() ? Narrow(codeText(rec(slot))) : prepared;
}

void CTestResults::ClearReadResults() {
    source_->clearReadResults();
}
void CTestResults::ClearCodeResults() {
    source_->clearCodeResults();
}

QString CTestResults::GradeLetter(int quality) {
    // Qualities 1 to 4 map to string ids 334 down to 331; any other value gets 335.
    switch (quality) {
        case 1:
            return ProgramStrings::text(334);
        case 2:
            return ProgramStrings::text(333);
        case 3:
            return ProgramStrings::text(332);
        case 4:
            return ProgramStrings::text(331);
        default:
            return ProgramStrings::text(335);
    }
}

// --- Line makers ---

QString CTestResults::CodeLine(int codeType, int rows, int columns) const {
    const QString name = T(CodeTypeStringId(codeType));
    // -1 in either dimension gives the name alone, which is how FormatBarcode calls it.
    if (rows == -1 || columns == -1) return name;
    return QStringLiteral("%1, %2 x %3").arg(name).arg(rows).arg(columns);
}

QString CTestResults::PolarityLine(std::string_view polarity, std::string_view mirroring) const {
    const QString p = Narrow(polarity);
    const QString m = Narrow(mirroring);
    QString pol;
    // The record's polarity and mirroring strings are compared with fixed program strings; a value
    // that matches none leaves its part of the line empty.
    if (p == ProgramStrings::text(301))
        pol = T(7102);
    else if (p == ProgramStrings::text(302))
        pol = T(7103);
    else if (p == ProgramStrings::text(303))
        pol = T(7101);
    QString mir;
    if (m == ProgramStrings::text(306))
        mir = T(7121);
    else if (m == ProgramStrings::text(307))
        mir = T(7105);
    else if (m == ProgramStrings::text(308))
        mir = T(7107);
    return QStringLiteral("%1 %2, %3").arg(T(9701), pol, mir);
}

QString CTestResults::SizeLine(double a, double b) const {
    return QStringLiteral("%1 %2 %3").arg(T(9702), QString::asprintf("%0.1f x %0.1f", a, b), T(9714));
}

QString CTestResults::AngleLine(double angle, double percentage) const {
    const QString percent = QString::asprintf("%.2f%%", percentage);
    // 65535 means no angle, and the line then carries only label 9704 and the percentage; the
    // PDF417, QR and Aztec branches always pass it.
    if (angle == 65535.0) return QStringLiteral("%1 %2").arg(T(9704), percent);
    // Truncated as the sensor's own displays show it.
    const int degrees = static_cast<int>(angle * 180.0 / std::numbers::pi);
    return QStringLiteral("%1 %2°, %3 %4").arg(T(9703)).arg(degrees).arg(T(9704), percent);
}

QString CTestResults::QualityOutputLine() const {
    const int mode = source_->qualityOutput();
    // Modes 1 and 3 each get their own label; any other mode leaves the value empty.
    return QStringLiteral("%1 %2").arg(T(9723), mode == 1 ? T(9725) : mode == 3 ? T(9724) : QString());
}

QString CTestResults::QualityLine(int labelId, const QualityPair& pair, const QString& indent) const {
    const int mode = source_->qualityOutput();
    // Mode 3 shows the grade as a letter, mode 1 as a number, and any other mode a dash; for
    // example mode 1, grade 3 and appendIt 1 give "3*".
    QString value = mode == 3   ? GradeLetter(pair.grade)
                    : mode == 1 ? QString::number(pair.grade)
                                : QStringLiteral("-");
    if ((mode == 1 || mode == 3) && pair.appendIt > 0) value += u'*';
    const QString label = T(labelId);
    // A label that already carries a colon gets a single space before the value; others get " : ".
    return indent + (label.contains(u':') ? label + u' ' + value : label + QStringLiteral(" : ") + value);
}

// --- Tooltip lines ---

namespace {
QString IntLine(const QString& label, int value) {
    return QStringLiteral("%1 %2").arg(label).arg(value);
}
QString ColonLine(const QString& label, int value) {
    return QStringLiteral("%1: %2").arg(label).arg(value);
}

}  // namespace

QStringList CTestResults::FormatResult(int resultIndex) {
    m_Lines.clear();
    // An out-of-range index still clears the lines and registers an empty list with the tip.
    if (resultIndex >= 0 && resultIndex < ResultSource::kSlots) FormatFamily(resultIndex);
    if (parts_.tip) parts_.tip->AddTool(kPictureControl, m_Lines, kTipFill, 0);
    return m_Lines;
}

void CTestResults::FormatFamily(int index) {
    const int type = codeType(rec(index));
    // A type outside the table has no family (CodeTypeFlagsOf checks it).
    const std::uint8_t flags = CodeTypeFlagsOf(type);
    const QualitySettings* quality = source_->quality(index);
    auto qualityLines = [&](QualityLines form, std::initializer_list<int> labels) {
        m_Lines << QualityOutputLine();
        std::size_t i = 0;
        // Pairs are taken by position: the i-th label reads the i-th pair of the chosen layout.
        for (int label : labels) m_Lines << QualityLine(label, qualityPairAt(quality, form, i++));
    };
    // ECC200, QR and Aztec share this label list and the same pair layout.
    const auto twoD = {9707, 9704, 9708, 9709, 9710, 9711, 9712, 9713, 9726};

    // The family flags are tested in this order, so a type carrying several flags is formatted as
    // the first one that matches.
    if (flags & CODE_FLAG_ECC200) {
        const Ecc200ResultRecord* d = source_->ecc200(index);
        // Without a detail record of this type for the slot, nothing at all is added.
        if (!d) return;
        const CodeDetailValues v = detailValues(*d);
        // The size line gets size2 before size1.
        m_Lines << CodeLine(type, symbolRows(*d), symbolColumns(*d))
                << PolarityLine(polarity(*d), mirroring(*d)) << SizeLine(v.size2, v.size1)
                << AngleLine(v.angle, v.percentage) << IntLine(T(9705), v.line9705)
                << IntLine(T(9706), v.line9706);
        qualityLines(QualityLines::Ecc200QrAztec, twoD);
    } else if (flags & CODE_FLAG_PDF417) {
        const Pdf417ResultRecord* d = source_->pdf417(index);
        if (!d) return;
        const CodeDetailValues v = detailValues(*d);
        m_Lines << CodeLine(type, symbolRows(*d), symbolColumns(*d))
                << PolarityLine(polarity(*d), mirroring(*d)) << SizeLine(v.size2, v.size1)
                << AngleLine(65535.0, v.percentage) << IntLine(T(9705), v.line9705)
                << IntLine(T(9706), v.line9706) << IntLine(T(9719), v.line9719);
        qualityLines(QualityLines::Pdf417, {9707, 9708, 9710, 9713, 9720, 9721, 9722, 9726});
    } else if (flags & CODE_FLAG_QR) {
        const QrCodeResultRecord* d = source_->qrCode(index);
        if (!d) return;
        const CodeDetailValues v = detailValues(*d);
        m_Lines << CodeLine(type, symbolRows(*d), symbolColumns(*d))
                << PolarityLine(polarity(*d), mirroring(*d)) << IntLine(T(9716), v.line9716)
                << SizeLine(v.size2, v.size1) << AngleLine(65535.0, v.percentage)
                << IntLine(T(9705), v.line9705) << IntLine(T(9706), v.line9706)
                << IntLine(T(9717), v.line9717) << IntLine(T(9718), v.line9718)
                << QStringLiteral("%1 %2").arg(T(9719), Narrow(v.text9719));
        qualityLines(QualityLines::Ecc200QrAztec, twoD);
    } else if (flags & CODE_FLAG_AZTEC) {
        const AztecResultRecord* d = source_->aztec(index);
        if (!d) return;
        const CodeDetailValues v = detailValues(*d);
        m_Lines << CodeLine(type, symbolRows(*d), symbolColumns(*d))
                << PolarityLine(polarity(*d), mirroring(*d)) << SizeLine(v.size2, v.size1)
                << AngleLine(65535.0, v.percentage) << IntLine(T(9705), v.line9705)
                << IntLine(T(9706), v.line9706) << ColonLine(T(20028), v.line20028)
                << ColonLine(T(20029), v.line20029);
        qualityLines(QualityLines::Ecc200QrAztec, twoD);
    } else if (flags & CODE_FLAG_BARCODE) {
        FormatBarcode(index, type);
    }
}

void CTestResults::FormatBarcode(int index, int type) {
    m_Lines << CodeLine(type, -1, -1);
    // Without the extended configuration only the code-name line is listed.
    if (!parts_.state || !parts_.state->m_bExtendedConfig) return;
    // The composite layout needs both the type's composite flag and composite usage turned on in
    // the configuration.
    const bool composite = HasCodeFlag(type, CODE_FLAG_COMPOSITE) && source_->compositeOn();
    const QualityLines form = composite ? QualityLines::Composite : QualityLines::Barcode;
    const QualitySettings* quality = source_->barcodeQuality(index);
    std::size_t next = 0;
    // next counts pairs across every call, so the order of the q calls fixes which pair each label
    // reads.
    auto q = [&](int label, const QString& indent = {}) {
        m_Lines << QualityLine(label, qualityPairAt(quality, form, next++), indent);
    };
    const QString two = QStringLiteral("  ");
    const QString four = QStringLiteral("    ");
    m_Lines << QualityOutputLine();
    q(9707);
    if (composite) {
        q(20036);
        q(20037);
        // Heading lines carry no pair and do not advance next.
        m_Lines << T(20038);
    }
    for (int label : {9710, 8302, 20039, 20040, 9708, 9720, 8315, 20041}) q(label, two);
    // A plain barcode has read nine pairs (0..8) by here; a composite one goes on to twenty-four.
    if (!composite) return;
    m_Lines << T(20042);
    q(9710, two);
    q(20043, two);
    m_Lines << T(20044);
    for (int label : {9704, 20039, 20040, 9708, 9720, 8315}) q(label, four);
    for (int label : {9722, 9713, 9708, 8315, 9720}) q(label, two);
}

// --- Message lines ---

void CTestResults::AddLine(const QString& text, std::uint32_t colour) {
    // Empty texts are dropped, and nothing is logged without a log.
    if (parts_.log && !text.isEmpty()) parts_.log->Add(text, colour);
}

int CTestResults::CountGoodCodes(int first, const QString& label) const {
    int good = 0;
    for (int k = first; k < ResultSource::kSlots; ++k) {
        // Counts forward from first while the decoded label stays equal; the first different label
        // ends the count.
        if (QString::fromStdU16String(CMisc::DecodeConfigLabel(configLabel(rec(k)))) != label) break;
        if (codeVerdict(rec(k)) > 0) ++good;
    }
    return good;
}

void CTestResults::AddCodeLine(int index, int number) {
    if (index < 0 || index >= ResultSource::kSlots) return;
    const ReadResultRecord& r = rec(index);
    const ReadResultRecord& r0 = rec(0);
    const bool multi = isMultiImage(r0);
    const QString n = Num02(number + 1);
    QString line;
    // The code text is listed only when the record has text and, in a multi-image reading, only
    // when that code passed; otherwise the line shows string 9806.
    if (!codeText(r).empty() && !(multi && codeVerdict(r) < 1)) {
        const QString time = QStringLiteral("[%1%2]").arg(decodingTime(r)).arg(T(8611));
        // A non-zero verdict selector with a failed code puts string 9808 between the text and the
        // time.
        if (verdictSelector(r) != 0 && codeVerdict(r) <= 0)
            line = QStringLiteral("%1: %2 %3 %4").arg(n, shownText(index), T(9808), time);
        else
            line = QStringLiteral("%1: %2 %3").arg(n, shownText(index), time);
    } else {
        line = QStringLiteral("%1: %2").arg(n, T(9806));
    }
    std::uint32_t colour = kGoodColour;
    const int state = sensorState();
    // Failed codes take kFailedColour; in multi-image readings outside states 4 and 5, codes
    // before the last image's block take kNeutralColour.
    if (codeVerdict(r) < 1) {
        colour = kFailedColour;
    } else if (multi && state != 4 && state != 5) {
        // Example: 3 images of 4 expected codes put the last image's start at slot 8, so slots
        // 0..7 are neutral; an image count of 0 gives -4, and then no slot is neutral.
        const long long lastImageStart = (static_cast<long long>(imageCount(r0)) - 1) * expectedCodes(r0);
        if (index < lastImageStart) colour = kNeutralColour;
    }
    // The flag is set only around this one AddLine call.
    m_bLongText = true;  // the log keeps a long code text short
    AddLine(line, colour);
    m_bLongText = false;
}

void CTestResults::AddCodeCount() {
    const ReadResultRecord& r0 = rec(0);
    long long total = 0;
    if (isMultiImage(r0)) {
        // Multi-image readings take the total from the first record; the others sum the decoding
        // times of the listed slots.
        total = totalDecodingTime(r0);
    } else {
        const int n = std::min(resultCount(), ResultSource::kSlots);
        for (int k = 0; k < n; ++k) total += decodingTime(rec(k));
    }
    AddLine(QStringLiteral("%1 %2 %3").arg(T(9803)).arg(total).arg(T(8611)), kHeadingColour);
}

void CTestResults::ShowResults() {
    // The list is emptied and refilled; it shows only the lines that changed.
    const CLog::Batch lines(parts_.log);
    const QString found = T(9800), of = T(9801), failedText = T(9802), codesRead = T(9805),
                  passedText = T(9807);
    const int count = resultCount();
    const int state = sensorState();
    // With no result the log is not cleared, and only the overlays below are updated.
    if (count >= 1) {
        const ReadResultRecord& r0 = rec(0);
        const bool multi = isMultiImage(r0);
        const QString verdictText = verdictSelector(r0) != 0 ? passedText : failedText;
        // A line of 31 dashes frames the listing above and below.
        const QString separator(31, u'-');
        if (parts_.log) parts_.log->Clear();
        m_nFirstVerdict = verdict(r0);
        AddLine(m_strBlank, kBlankColour);
        AddLine(separator, kHeadingColour);
        // For multi-image readings this is expected codes times the image count, clamped to
        // 0..2^20 (for example 4 x 3 = 12); otherwise it is the record's expected count.
        const int expected =
            multi ? ClampedProduct(expectedCodes(r0), imageCount(r0), 1 << 20) : expectedCodes(r0);
        const int listed = std::min(count, ResultSource::kSlots);
        if (state == 2 || state == 9) {
            // Multi-image readings walk the expected count and the others the result count, both
            // capped at kSlots.
            const int bound = std::min(multi ? expected : count, ResultSource::kSlots);
            QString lastLabel;
            int groupStart = 0;
            for (int k = 0; k < bound; ++k) {
                const ReadResultRecord& r = rec(k);
                const QString label = QString::fromStdU16String(CMisc::DecodeConfigLabel(configLabel(r)));
                // Each change to a non-empty label starts a new group; records without a label
                // join the current group.
                if (!label.isEmpty() && label != lastLabel) {
                    lastLabel = label;
                    groupStart = k;
                    // Selector 0 takes the record's own good count; otherwise good codes are
                    // counted over the consecutive slots that carry the label.
                    const int good = verdictSelector(r) == 0 ? goodCodes(r) : CountGoodCodes(k, label);
                    const bool passed = verdict(r) == 1 && !codeText(r).empty();
                    AddLine(QStringLiteral("%1 : %2 %3 %4 %5 %6")
                                .arg(label, found)
                                .arg(good)
                                .arg(of)
                                .arg(expected)
                                .arg(verdictText),
                            passed ? kGoodColour : kFailedColour);
                    // A failed group lists each expected position: slots that still carry the
                    // label get their code line, the others a missing line numbered j + 1.
                    if (!passed) {
                        AddCodeLine(k, 0);
                        // The group's codes, numbered as their boxes; never past the tables.
                        for (int j = 1; j < expected && k + j < ResultSource::kSlots; ++j) {
                            const ReadResultRecord& next = rec(k + j);
                            if (QString::fromStdU16String(CMisc::DecodeConfigLabel(configLabel(next))) ==
                                label)
                                AddCodeLine(k + j, j);
                            else
                                AddLine(QStringLiteral("%1: %2").arg(Num02(j + 1), T(9806)), kFailedColour);
                        }
                    }
                }
                // Passing records are listed as they are met, numbered from their group's start.
                if (verdict(r) == 1) AddCodeLine(k, k - groupStart);
            }
            AddCodeCount();
        } else if (state == 7) {
            // State 7 counts the passed codes across all listed slots.
            int good = 0;
            for (int k = 0; k < listed; ++k)
                if (codeVerdict(rec(k)) > 0) ++good;
            const bool passed = verdict(r0) == 1 && !codeText(r0).empty();
            AddLine(QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(codesRead)
                        .arg(good)
                        .arg(of)
                        .arg(expected)
                        .arg(verdictText),
                    passed ? kGoodColour : kFailedColour);
            for (int k = 0; k < listed; ++k) AddCodeLine(k, 0);
        } else if (state == 4 || state == 5) {
            // States 4 and 5 count every expected code as good when the first record passed with
            // text, otherwise 0; here the headline ends with failedText.
            const int good = codeText(r0).empty() ? 0 : verdict(r0) == 1 ? expectedCodes(r0) : 0;
            const bool passed = verdict(r0) == 1 && !codeText(r0).empty();
            AddLine(QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(codesRead)
                        .arg(good)
                        .arg(of)
                        .arg(expectedCodes(r0))
                        .arg(failedText),
                    passed ? kGoodColour : kFailedColour);
            for (int k = 0; k < listed; ++k) AddCodeLine(k, 0);
        }
        AddLine(separator, kHeadingColour);
        // The reading's search window is kept in m_rcWoi for ShowWoiOverlay.
        const SearchWindow w = searchWindow(r0);
        m_rcWoi[0] = w.left;
        m_rcWoi[1] = w.top;
        m_rcWoi[2] = w.right;
        m_rcWoi[3] = w.bottom;
    }
    // The marks belong to the picture: none over the placeholder.
    if (!IsImageShown()) return;
    // State 2 draws boxes only when the monitor allows them or there is no monitor; state 9 also
    // adds the caption and renders again.
    if (state == 2) {
        if (!parts_.monitor || parts_.monitor->boxesAllowed()) ShowCodeBoxes();
    } else if (state == 9) {
        ShowCodeBoxes();
        AddEvaluationCaption();
        RedrawImage();
    } else {
        ShowCodeBoxes();
    }
}

// --- Overlays ---

void CTestResults::ShowCodeBoxes() {
    CDirectX* view = parts_.view;
    if (!view) return;
    view->RemoveAllOverlays();
    view->ClearCodeRegions();
    int first = -1;
    // The first slot with code text leads; when no slot has text, slot 0 leads.
    for (int k = 0; k < ResultSource::kSlots && first < 0; ++k)
        if (!codeText(rec(k)).empty()) first = k;
    const ReadResultRecord& lead = rec(std::max(first, 0));
    int n = expectedCodes(lead);
    int start = std::max(first, 0);
    if (isMultiImage(lead)) {
        // Multi-image readings cover up to expected codes times images, capped at kSlots.
        n = ClampedProduct(expectedCodes(lead), imageCount(lead), ResultSource::kSlots);
        const int state = sensorState();
        // With an image count of 0 the difference is negative: start at the first.
        start = state == 4 || state == 5 || continuationFlag(lead) == 0
                    ? 0
                    : std::max(n - expectedCodes(lead), 0);
    }
    for (int k = start; k < n && k < ResultSource::kSlots; ++k) {
        const ReadResultRecord& r = rec(k);
        if (codeText(r).empty()) continue;
        int id = 0;
        COverlay* overlay = nullptr;
        // A code whose overlay cannot be added is skipped.
        if (view->AddOverlay(OVERLAY_BOUNDING_BOX, &id, &overlay) != 0 || !overlay) continue;
        auto* box = static_cast<CBoundingBox*>(overlay);
        const auto c = codeCorners(r);
        box->SetCorners(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], start);
        box->CreateRegion(k);
        // Labels count from the first box shown: with start 8, slot 9 is labelled "02".
        box->SetLabel(Num02(k - start + 1));
        // Style 4 for a passed code, 5 otherwise.
        view->SetOverlayStyle(id, codeVerdict(r) == 1 ? 4 : 5);
        view->ShowOverlay(id, true);
    }
    view->Render();
}

void CTestResults::AddEvaluationCaption() {
    CDirectX* view = parts_.view;
    if (!view) return;
    // Any earlier screen text is removed first, so only one caption remains.
    view->RemoveOverlaysOfKind(OVERLAY_SCREEN_TEXT);
    int id = 0;
    COverlay* overlay = nullptr;
    if (view->AddOverlay(OVERLAY_SCREEN_TEXT, &id, &overlay) != 0 || !overlay) return;
    auto* caption = static_cast<CScreenText*>(overlay);
    const QString time = parts_.service ? parts_.service->selectedResultTime() : QString();
    // -1 without a service panel; the caption then keeps its default colours.
    const int passed = parts_.service ? parts_.service->selectedResultPassed() : -1;
    caption->SetText(QStringLiteral("***  %1 %2  ***").arg(T(8916), time));
    caption->SetPosition(150, 440);
    caption->SetTransparent(true);
    // Only a verdict of 0 or 1 recolours the caption, and only when a state with its colours is
    // attached.
    if (parts_.state && (passed == 0 || passed == 1))
        caption->SetColours(passed == 1 ? parts_.state->colours.passColour : parts_.state->colours.failColour,
                            caption->backgroundColour());
    view->ShowOverlay(id, true);
    // Removing the old caption drew the picture without one; the new one is
    // drawn at once (the evaluation saved is the picture as drawn).
    view->Render();
}

// The reading's search window: shown, while the configured window of
// interest stays what the configuration holds.
void CTestResults::ShowWoiOverlay() {
    CDirectX* view = parts_.view;
    if (!view) return;
    // Without a state the code definition view counts as off.
    RebuildWoiOverlay(*view, ImageRect{m_rcWoi[0], m_rcWoi[1], m_rcWoi[2], m_rcWoi[3]},
                      parts_.state && parts_.state->m_bCodeDefinitionView, WoiShown::ReadingWindow);
    view->Render();
}

void CTestResults::RedrawImage() {
    if (parts_.view) parts_.view->Render();
}

// --- Display options and the refresh ---

bool CTestResults::IsImageShown() const {
    const int s = sensorState();
    // A missing monitor or service panel counts as shown, and every other state always shows.
    if (s == 2) return !parts_.monitor || parts_.monitor->imagesShown();
    if (s == 9) return !parts_.service || parts_.service->imagesShown();
    return true;
}

bool CTestResults::IsSearchZoneShown() const {
    const int s = sensorState();
    if (s == 2) return !parts_.monitor || parts_.monitor->searchZonesShown();
    if (s == 9) return !parts_.service || parts_.service->searchZonesShown();
    return true;
}

bool CTestResults::IsResultShown() const {
    const int s = sensorState();
    if (s == 2) return !parts_.monitor || parts_.monitor->resultsShown();
    if (s == 9) return !parts_.service || parts_.service->resultsShown();
    return true;
}

// The reply handler releases the result on every path itself, so the
// refresh never posts the unlock (two would release a later result).
int CTestResults::Refresh() {
    const bool picture = IsImageShown();
    if (picture) {
        RedrawImage();
        // In state 9 the caption is renewed after the redraw.
        if (sensorState() == 9) AddEvaluationCaption();
    } else if (parts_.view) {
        // The placeholder alone: no mark of the reading over it.
        parts_.view->RemoveAllOverlays();
        parts_.view->ShowDefaultImage();
    }
    // With results hidden, the log is cleared and only the code boxes are removed, leaving the
    // other overlays.
    if (IsResultShown()) {
        ShowResults();
    } else {
        if (parts_.log) parts_.log->Clear();
        if (parts_.view) parts_.view->RemoveOverlaysOfKind(OVERLAY_BOUNDING_BOX);
    }
    // The search window is drawn last, after ShowResults may have stored a new one in m_rcWoi.
    if (picture && IsSearchZoneShown()) ShowWoiOverlay();
    // The result is always 0.
    return 0;
}
