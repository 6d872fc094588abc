#pragma once
// A push button drawn as a raised panel with its text centred, sunken while
// it is held or, in toggle mode, while it is checked. In toggle mode each
// press flips the checked state once. Held down by its page (the mark of a
// command on its way, setDown), it stays down when the focus leaves it: only
// a press of the operator's comes up then, as Qt has it.
#include <QAbstractButton>

class CButtonDraw : public QAbstractButton {
    Q_OBJECT
public:
    explicit CButtonDraw(QWidget* parent = nullptr);
    explicit CButtonDraw(const QString& text, QWidget* parent = nullptr);

    void setToggleMode(bool toggle) { setCheckable(toggle); }
    bool toggleMode() const { return isCheckable(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    bool operatorPress_ = false;  // held down by the operator's mouse or key, not by its page
};
