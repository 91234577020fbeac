#pragma once

#include <QLabel>

namespace varno {

/// A label that reports a click on it, as the on-top switch needs.
class ClickLabel final : public QLabel {
    Q_OBJECT

public:
    explicit ClickLabel(QWidget* parent);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

} // namespace varno
