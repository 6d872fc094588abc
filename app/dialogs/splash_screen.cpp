/*
 * A frameless modal splash whose progress bar a timer advances once per tick. When the bar is full
 * the dialog rejects itself, so an exec() of it returns after about kTicks ticks. The text block
 * comes from StaticTextsService when one is given, else from a plain product-name label.
 */
#include "dialogs/splash_screen.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "resources/resource_libraries.h"
#include "services/view_services.h"
#include "window/colours.h"

bool SplashWanted() {
    return !qEnvironmentVariableIsSet("VT_NO_SPLASH");
}

CSplashScreen::CSplashScreen(const ResourceLibraries& resources, QWidget* parent, int tickMs,
                             StaticTextsService* texts)
    : QDialog(parent) {
    setObjectName("CSplashScreen");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    setWindowTitle(resources.text(1081));

    auto* picture = new QLabel(this);
    picture->setObjectName("id1000");
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(QPixmap(resources.picturePath(160)));

    QWidget* text = nullptr;
    if (texts) {
        text = texts->MakeSplashText(
            this, [&resources](int id) { return resources.text(id); },
            [&resources](int id) { return resources.definition(id); });
    } else {
        auto* plain = new QLabel(resources.definition(301), this);
        plain->setAlignment(Qt::AlignCenter);
        plain->setWordWrap(true);
        text = plain;
    }
    text->setObjectName("id1031");

    progress_ = new QProgressBar(this);
    progress_->setObjectName("id1002");
    progress_->setRange(0, kTicks);
    // Starting at 1, the bar reaches kTicks after 149 ticks.
    progress_->setValue(1);
    progress_->setTextVisible(false);
    QPalette pal = progress_->palette();
    pal.setColor(QPalette::Highlight, FromColorRef(0x99A8AC));
    progress_->setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture, 1);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addWidget(progress_);
    // As large as its picture and texts need, fixed.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    timer_ = startTimer(tickMs, Qt::PreciseTimer);
}

// QDialog's default handling closes on Escape; these keys are swallowed so the splash always runs
// its full time.
void CSplashScreen::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void CSplashScreen::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_) return QDialog::timerEvent(event);
    // The value is read before the increment. From 1 it reaches 150 on the 149th tick. On the
    // 150th tick position equals kTicks (setValue(151) lies outside the range and leaves the
    // value) and the splash closes: 150 ticks of 10 ms, about 1.5 s.
    const int position = progress_->value();
    progress_->setValue(position + 1);
    // A slow timer only makes the splash stay longer: it always runs every tick.
    if (position == kTicks) {
        killTimer(timer_);
        // Zero is never a timer id, so later stray events no longer match.
        timer_ = 0;
        reject();
    }
}
