#pragma once

#include <QColor>
#include <QWidget>

namespace varno {

/// A rectangle outline drawn over other controls; clicks pass through to what lies beneath.
class OutlineShape final : public QWidget {
    Q_OBJECT

public:
    OutlineShape(const QColor& colour, QWidget* parent);

    QColor Colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

} // namespace varno
