#include "dialogs/title_fit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QWidget>
#include <algorithm>

namespace {

// Watches the window for what changes the width its title needs.
class TitleWatch : public QObject {
public:
    explicit TitleWatch(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
        Fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_) switch (event->type()) {
                case QEvent::WindowTitleChange:
                case QEvent::FontChange:
                case QEvent::StyleChange:
                case QEvent::Show:
                    Fit();
                    break;
                default:
                    break;
            }
        return QObject::eventFilter(watched, event);
    }

private:
    void Fit() {
        const int layout = window_.layout() ? window_.layout()->totalMinimumSize().width() : 0;
        const int needed = std::max(layout, TitleBarWidth(window_));
        if (window_.minimumWidth() != needed) window_.setMinimumWidth(needed);
    }

    QWidget& window_;
};

}  // namespace

int TitleBarWidth(const QWidget& window) {
    const QString title = window.windowTitle();
    if (title.isEmpty()) return 0;
    // Window managers draw the title in bold, often a size above the
    // window's own font, beside an icon and three buttons: the title counts
    // a quarter larger, with room for four square buttons its height and a
    // margin at each end.
    QFont font = window.font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.25);
    else
        font.setPixelSize(font.pixelSize() * 5 / 4);
    const QFontMetrics metrics(font);
    constexpr int kButtons = 4;
    constexpr int kButtonPadding = 8;
    return metrics.horizontalAdvance(title) + kButtons * (metrics.height() + kButtonPadding) +
           2 * metrics.averageCharWidth();
}

void KeepTitleWhole(QWidget& window) {
    new TitleWatch(window);
}
