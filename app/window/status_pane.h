#pragma once
// One part of the main window's status bar. Its width is the part's own,
// except where the text needs more: a part that fits its text (the sensor
// and the code type) grows to show all of it, and a part that gives way
// (the page and the readings) shrinks down to its text for them.
#include <QFont>
#include <QLabel>
#include <QMargins>

class StatusPane : public QLabel {
    Q_OBJECT
public:
    enum class Fit { Fixed, GrowsToText, GivesWay };
    StatusPane(int partWidth, Fit fit, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int textWidth() const;
    // QLabel's own size hint or minimum size hint. For a new text QLabel
    // measures it three times (its size, and its width and height on one
    // line), which for plain text that does not wrap come out the same, and
    // each reading's new count asks for them; such a text is measured here
    // once, as QLabel measures it, and again only when it or the label's
    // look changes.
    enum class Hint { Size, Minimum };
    QSize labelHint(Hint hint) const;

    // What a text's size depends on.
    struct Measure {
        QString text;
        QFont font;
        QMargins margins;
        QSize minimumSize;
        int margin = 0;
        int indent = 0;
        int frameWidth = 0;
        Qt::Alignment alignment;
        Qt::TextFormat format = Qt::AutoText;
        Qt::TextInteractionFlags interaction;
        bool wordWrap = false;
        const QWidget* buddy = nullptr;
        bool operator==(const Measure&) const = default;
    };
    Measure measure() const;
    static bool MeasuresAsOneLine(const Measure& m);

    int partWidth_;
    Fit fit_;
    mutable Measure measured_;
    mutable bool oneLine_ = false;
    mutable QSize measuredSize_;
};
