#pragma once
// StatisticsField: a read-only statistics field whose inside is a widget of
// its own that paints every pixel it covers. The field's rounded frame
// leaves its corners see-through, so a new count painted by the field
// itself made the group box and the panel beneath repaint with it; a new
// count now repaints the inside alone, drawn by the field's own paint
// (base, shadow line and text, the same pixels), and the frame and what
// lies beneath its corners repaint only when the window does.
#include <QLineEdit>

class StatisticsField : public QLineEdit {
public:
    explicit StatisticsField(QWidget* parent);

    // Sets the text when it differs (the same text set again is laid out
    // and shaped anew; a reading changes two of the five fields) and
    // repaints the inside alone.
    void ShowText(const QString& text);

    QWidget* inside() const { return inside_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* inside_ = nullptr;
};
