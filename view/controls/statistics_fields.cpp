/*
 * Builds the five read-only statistics fields under the owner's widget and fills them: Show stores
 * the counts and share strings in members first and then gives each field its text, so the getters
 * report what the fields last received, and Clear is Show with zeros.
 */
#include "controls/statistics_fields.h"

#include "controls/statistics_field.h"
#include "window/colours.h"

namespace {
constexpr std::uint32_t kBackground = 0x99A8AC;

QString Share(int part, int total) {
    // Example: 3 of 8 gives 37.5, printed "37.50"; the width of five pads shorter results, so 5 of
    // 100 gives " 5.00", and a total of 0 gives "0.00" with no division.
    return total == 0 ? QStringLiteral("0.00")
                      : QString::asprintf("%5.2f", double(part) / double(total) * 100.0);
}
}  // namespace

StatisticsFields::StatisticsFields(QWidget* parent) {
    StatisticsField** fields[] = {&goodEdit, &failedEdit, &totalEdit, &goodShareEdit, &failedShareEdit};
    for (int i = 0; i < 5; ++i) {
        auto* edit = new StatisticsField(parent);
        edit->setObjectName(QStringLiteral("id%1").arg(1139 + i));
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setAlignment(Qt::AlignRight);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, FromColorRef(kBackground));
        edit->setPalette(palette);
        *fields[i] = edit;
    }
    Clear();
}

void StatisticsFields::Show(int total, int good, int failed) {
    total_ = total;
    good_ = good;
    failed_ = failed;
    goodShare_ = Share(good, total);
    failedShare_ = Share(failed, total);
    goodEdit->ShowText(QString::number(good_));
    failedEdit->ShowText(QString::number(failed_));
    totalEdit->ShowText(QString::number(total_));
    goodShareEdit->ShowText(goodShare_);
    failedShareEdit->ShowText(failedShare_);
}
