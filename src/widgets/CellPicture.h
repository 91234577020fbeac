#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QRectF>
#include <QWidget>

#include <vector>

class QPainter;
class QTimer;

namespace varno {

/// What a run lays, cell by cell: a grid of `columns` by `rows` and the cells in the order they
/// are laid, each as (column, row) from the upper left corner; the first is the starting cell,
/// the object the user selected. No columns: nothing planned.
struct CellPlan {
    int columns = 0;
    int rows = 0;
    std::vector<QPoint> order;

    bool Empty() const { return order.empty(); }
};

/// How far a run got along its plan's order.
struct CellProgress {
    /// Cells laid, the starting cell included.
    int laid = 0;
    /// The cell after them, order[laid], is being laid now.
    bool inFlight = false;
    /// The run stopped before order[laid] was laid whole: that is where going on goes on.
    bool stopped = false;

    friend bool operator==(const CellProgress&, const CellProgress&) = default;
};

/// What one cell of the picture shows.
enum class CellState { Planned, Laid, InFlight, Stopped };

/// A picture of a plan of cells and of the run that lays it: the grid in proportion, the
/// starting cell in green, the laying order as a blue path, the cells laid filled, the one in
/// flight red, and where a stopped run got to outlined in red. With nothing planned it is a
/// plain black outline. Progress repaints at most a few times a second, so that a run may tell
/// it every unit.
class CellPicture final : public QWidget {
    Q_OBJECT

public:
    explicit CellPicture(QWidget* parent);

    void SetPlan(CellPlan plan);
    void SetProgress(const CellProgress& progress);
    /// Paints the last progress at once (at the end of a run, so that it shows its end).
    void ShowNow();

    const CellPlan& Plan() const { return plan_; }
    const CellProgress& Progress() const { return progress_; }
    /// The state of the cell at `index` of the order.
    CellState StateOf(int index) const;
    /// Where the cell (column, row) is drawn, in the widget's own coordinates.
    QRectF CellRect(QPoint cell) const;
    /// The floor's outline: the grid in proportion, in the upper left corner.
    QRectF GridRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintPlan(QPainter& painter) const;
    void PaintOrder(QPainter& painter) const;

    CellPlan plan_;
    CellProgress progress_;
    QElapsedTimer sincePaintAsked_;
    QTimer* laterPaint_ = nullptr;
};

} // namespace varno
