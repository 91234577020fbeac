#pragma once

#include <QLabel>

namespace varno {

/// A label that reports a click on it, as the on-top switch needs. It takes the keyboard
/// focus with Tab, shows it with a focus frame, and Space clicks it, as on a button.
class ClickLabel final : public QLabel {
    Q_OBJECT

public:
    explicit ClickLabel(QWidget* parent);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool pressed_ = false;
};

} // namespace varno
