// What the window showed of each reading it fetched: the reading the result
// tables hold once the fetch's reply is handled, whether the log names it,
// and the picture shown then. A fetch whose reading is not shown leaves the
// tables as they were (0 before any reading). Also what the sensor saw of
// the readings' locks.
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
};

class ShownReadings {
public:
    void Watch(CVarnisDatamatrixDlg& window, CSensorNotify& notify) {
        QObject::connect(&notify, &CSensorNotify::notified, &notify, [this, &window](int id, int) {
            if (id != CMD_GET_RESULT_WITH_IMAGE) return;
            ShownReading shown;
            shown.number = window.state().m_ReadResults[0].ints0[0];
            shown.logged = window.log().GetMarkedText().contains(TextOf(shown.number));
            if (auto* view = dynamic_cast<ImageView*>(window.panels().imageView.get()))
                shown.picture = view->view().picture().copy();
            fetched.push_back(shown);
        });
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
