// What the window showed of each reading it fetched: the reading the result
// tables hold once the fetch's reply is handled, whether the log names it,
// and the picture shown then; whether the reply put a picture up and wrote
// the log anew. A fetch whose reading is not shown leaves the tables as they
// were (0 before any reading). Also what the sensor saw of the readings'
// locks.
#pragma once
// The simulator first: its members named "slots" must not meet Qt's keyword macro.
#include "sim/reading_model.h"
#include "sim/xmlrpc_server.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QObject>
#include <QString>
#include <cstring>
#include <vector>

#include "commands/sensor_notify.h"
#include "core/sensor_command.h"
#include "view/image_view_service.h"
#include "window/main_window.h"

namespace vt::test {

struct ShownReading {
    int number = 0;       // the reading in the tables (the sensor's result id)
    bool logged = false;  // the log holds its text
    QImage picture;       // the picture shown then
    // The reply put up a picture of its own (another than the fetch before
    // left), and, watched with marks, wrote the log anew (the mark the fetch
    // before left in it is gone).
    bool drawn = false;
    bool logWritten = false;
};

class ShownReadings {
public:
    // marks: after each fetch a line of its own goes to the log, so that the
    // next one tells whether its reply wrote the log.
    void Watch(CVarnisDatamatrixDlg& window, CSensorNotify& notify, bool marks = false) {
        QObject::connect(&notify, &CSensorNotify::notified, &notify, [this, &window, marks](int id, int) {
            if (id != CMD_GET_RESULT_WITH_IMAGE) return;
            ShownReading shown;
            shown.number = window.state().m_ReadResults[0].ints0[0];
            const QString log = window.log().GetMarkedText();
            shown.logged = log.contains(TextOf(shown.number));
            shown.logWritten = marks && !log.contains(kMark);
            if (auto* view = dynamic_cast<ImageView*>(window.panels().imageView.get())) {
                shown.picture = view->view().picture().copy();
                shown.drawn = view->view().picture().cacheKey() != lastPicture_;
                lastPicture_ = view->view().picture().cacheKey();
            }
            if (marks) window.log().Add(kMark, 0);
            fetched.push_back(shown);
        });
    }
    // The readings whose fetch put them up, in order.
    std::vector<int> Drawn() const {
        std::vector<int> numbers;
        for (const ShownReading& s : fetched)
            if (s.drawn || s.logWritten) numbers.push_back(s.number);
        return numbers;
    }
    // The reading in the tables after each fetch, in order.
    std::vector<int> Numbers() const {
        std::vector<int> numbers;
        for (const ShownReading& s : fetched) numbers.push_back(s.number);
        return numbers;
    }
    // The simulator's text of reading n.
    static QString TextOf(int n) { return QStringLiteral("VT-READING-%1").arg(n); }

    std::vector<ShownReading> fetched;  // one per fetch handled

private:
    static inline const QString kMark = QStringLiteral("(fetch handled)");
    qint64 lastPicture_ = 0;
};

inline bool SamePixels(const QImage& shown, const std::vector<uint8_t>& pixels) {
    if (shown.format() != QImage::Format_Grayscale8 ||
        pixels.size() != std::size_t(shown.width()) * shown.height())
        return false;
    for (int y = 0; y < shown.height(); ++y)
        if (std::memcmp(shown.constScanLine(y), pixels.data() + std::size_t(y) * shown.width(),
                        shown.width()) != 0)
            return false;
    return true;
}

// The sensor's reading as the window showed it: tables, log and picture.
inline void ExpectShown(const ShownReading& seen, const vt::sim::SimReading& reading) {
    EXPECT_EQ(seen.number, reading.number);
    EXPECT_TRUE(seen.logged) << "no log line of reading " << reading.number;
    EXPECT_TRUE(SamePixels(seen.picture, reading.code.pixels))
        << "another picture than reading " << reading.number;
}

// Every lock of a reading released once; no release found nothing locked (-7006).
inline void ExpectReleasedOnce(const vt::sim::ReadingModel& readings, const vt::sim::XmlRpcServer& server) {
    const vt::sim::ReadingCounts counts = readings.counts();
    EXPECT_EQ(counts.unlocks, counts.locks);
    EXPECT_EQ(server.countCalls("xmlUnlockResult"), std::size_t(counts.locks))
        << "a lock left held, or a release that found nothing locked";
}

}  // namespace vt::test
