#include "widgets/CellPicture.h"

#include "widgets/Look.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace varno {

namespace {

// A few repaints a second tell a run's progress; more would cost the run its pace.
constexpr int kRepaintMs = 250;
// A side of the grid is never thinner than this, or a floor of 1 by 100 would vanish.
constexpr double kMinSide = 4;
// Rows of the laying order drawn closer than this merge into a blur: every few rows then stand
// for those between them.
constexpr double kMinPathPitch = 6;
// Cell borders show when the cells are at least this large.
constexpr double kMinGridCell = 5;

const QColor kPlannedWhite = colours::kWhite;
const QColor kLaidGrey = colours::kGrey;
const QColor kGridGrey = colours::kLightGrey;

/// The order's runs along a row: the first and last cell of each, in laying order.
std::vector<std::pair<QPoint, QPoint>> RowRuns(const std::vector<QPoint>& order, std::size_t from)
{
    std::vector<std::pair<QPoint, QPoint>> runs;
    for (std::size_t i = from; i < order.size(); ++i) {
        const QPoint& cell = order[i];
        if (!runs.empty() && runs.back().second.y() == cell.y())
            runs.back().second = cell;
        else
            runs.emplace_back(cell, cell);
    }
    return runs;
}

void PaintArrowHead(QPainter& painter, QPointF from, QPointF to)
{
    const QPointF along = to - from;
    const double length = std::hypot(along.x(), along.y());
    if (length < 1)
        return;
    const QPointF unit = along / length;
    const QPointF across(-unit.y(), unit.x());
    const double size = 3;
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(to - unit * size + across * size * 0.7);
    head.lineTo(to - unit * size - across * size * 0.7);
    head.closeSubpath();
    painter.fillPath(head, painter.pen().color());
}

} // namespace

CellPicture::CellPicture(QWidget* parent) : QWidget(parent)
{
    // It lies around controls (Pick) and must never take the clicks meant for them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    laterPaint_ = new QTimer(this);
    laterPaint_->setSingleShot(true);
    connect(laterPaint_, &QTimer::timeout, this, [this] { ShowNow(); });
}

void CellPicture::SetPlan(CellPlan plan)
{
    plan_ = std::move(plan);
    progress_ = {};
    ShowNow();
}

void CellPicture::SetProgress(const CellProgress& progress)
{
    if (progress == progress_)
        return;
    progress_ = progress;
    if (!sincePaintAsked_.isValid() || sincePaintAsked_.elapsed() >= kRepaintMs) {
        ShowNow();
        return;
    }
    // The last progress of a burst still shows, a little later.
    if (!laterPaint_->isActive())
        laterPaint_->start(static_cast<int>(kRepaintMs - sincePaintAsked_.elapsed()));
}

void CellPicture::ShowNow()
{
    laterPaint_->stop();
    sincePaintAsked_.start();
    update();
}

CellState CellPicture::StateOf(int index) const
{
    if (index < progress_.laid)
        return CellState::Laid;
    if (index == progress_.laid) {
        if (progress_.stopped)
            return CellState::Stopped;
        if (progress_.inFlight)
            return CellState::InFlight;
    }
    return CellState::Planned;
}

QRectF CellPicture::GridRect() const
{
    if (plan_.columns <= 0 || plan_.rows <= 0)
        return QRectF(rect());
    // One pixel is the outline's; the grid fits inside it.
    const double areaWidth = width() - 1;
    const double areaHeight = height() - 1;
    const double cell = std::min(areaWidth / plan_.columns, areaHeight / plan_.rows);
    const double gridWidth = std::clamp(cell * plan_.columns, kMinSide, areaWidth);
    const double gridHeight = std::clamp(cell * plan_.rows, kMinSide, areaHeight);
    return {0, 0, gridWidth, gridHeight};
}

QRectF CellPicture::CellRect(QPoint cell) const
{
    const QRectF grid = GridRect();
    const double cellWidth = grid.width() / std::max(plan_.columns, 1);
    const double cellHeight = grid.height() / std::max(plan_.rows, 1);
    return {grid.left() + cell.x() * cellWidth, grid.top() + cell.y() * cellHeight, cellWidth, cellHeight};
}

void CellPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (plan_.Empty()) {
        painter.setPen(QPen(colours::kBlack, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    PaintPlan(painter);
}

void CellPicture::PaintPlan(QPainter& painter) const
{
    const QRectF grid = GridRect();
    // Marks never smaller than a few pixels, however small the cells of a large floor are.
    const auto atLeast = [&grid](QRectF cell, double side) {
        const QPointF centre = cell.center();
        cell.setWidth(std::max(cell.width(), side));
        cell.setHeight(std::max(cell.height(), side));
        cell.moveCenter(centre);
        cell.moveLeft(std::clamp(cell.left(), grid.left(), std::max(grid.left(), grid.right() - cell.width())));
        cell.moveTop(std::clamp(cell.top(), grid.top(), std::max(grid.top(), grid.bottom() - cell.height())));
        return cell;
    };
    painter.fillRect(grid, kPlannedWhite);
    const int cells = static_cast<int>(plan_.order.size());
    const int laid = std::clamp(progress_.laid, 0, cells);
    // Two pixels at least, so that the first copies of a floor of 100 by 100 show too.
    for (int i = 0; i < laid; ++i)
        painter.fillRect(atLeast(CellRect(plan_.order[static_cast<std::size_t>(i)]), 2), kLaidGrey);

    const QRectF first = CellRect({0, 0});
    if (first.width() >= kMinGridCell && first.height() >= kMinGridCell) {
        painter.setPen(QPen(kGridGrey, 0));
        for (int column = 1; column < plan_.columns; ++column)
            painter.drawLine(QPointF(CellRect({column, 0}).left(), grid.top()),
                             QPointF(CellRect({column, 0}).left(), grid.bottom()));
        for (int row = 1; row < plan_.rows; ++row)
            painter.drawLine(QPointF(grid.left(), CellRect({0, row}).top()),
                             QPointF(grid.right(), CellRect({0, row}).top()));
    }
    painter.setPen(QPen(colours::kBlack, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(grid);

    PaintOrder(painter);
    if (progress_.inFlight && !progress_.stopped && laid < cells)
        painter.fillRect(atLeast(CellRect(plan_.order[static_cast<std::size_t>(laid)]), 3), colours::kRed);

    // The starting cell, in green as the plain sketch has it.
    const QRectF start = atLeast(CellRect(plan_.order.front()), 5);
    painter.setPen(QPen(colours::kGreen, 2));
    painter.drawRect(start.adjusted(1, 1, -1, -1));

    if (progress_.stopped) {
        // The edge between the cells laid and the rest, in red: it shows where the run stopped
        // even where a control lies over the stopped cell.
        std::vector<char> isLaid(static_cast<std::size_t>(plan_.columns) * static_cast<std::size_t>(plan_.rows), 0);
        const auto at = [this](QPoint cell) {
            return static_cast<std::size_t>(cell.y()) * static_cast<std::size_t>(plan_.columns) + static_cast<std::size_t>(cell.x());
        };
        for (int i = 0; i < laid; ++i)
            isLaid[at(plan_.order[static_cast<std::size_t>(i)])] = 1;
        const auto laidAt = [&](QPoint cell) {
            return cell.x() >= 0 && cell.y() >= 0 && cell.x() < plan_.columns && cell.y() < plan_.rows &&
                   isLaid[at(cell)] != 0;
        };
        painter.setPen(QPen(colours::kRed, 1));
        for (int i = 0; i < laid; ++i) {
            const QPoint cell = plan_.order[static_cast<std::size_t>(i)];
            const QRectF box = CellRect(cell);
            if (cell.y() + 1 < plan_.rows && !laidAt(cell + QPoint(0, 1)))
                painter.drawLine(box.bottomLeft(), box.bottomRight());
            if (cell.x() + 1 < plan_.columns && !laidAt(cell + QPoint(1, 0)))
                painter.drawLine(box.topRight(), box.bottomRight());
            if (cell.x() > 0 && !laidAt(cell - QPoint(1, 0)))
                painter.drawLine(box.topLeft(), box.bottomLeft());
        }
        const int stoppedAt = std::min(laid, cells - 1);
        QRectF stop = atLeast(CellRect(plan_.order[static_cast<std::size_t>(stoppedAt)]), 7);
        painter.setPen(QPen(colours::kRed, 2));
        painter.drawRect(stop.adjusted(1, 1, -1, -1));
    }
}

void CellPicture::PaintOrder(QPainter& painter) const
{
    // The way still to go, from the last cell laid: the cells laid show for themselves.
    const std::size_t lastLaid = static_cast<std::size_t>(std::clamp(progress_.laid - 1, 0, static_cast<int>(plan_.order.size()) - 1));
    const std::vector<std::pair<QPoint, QPoint>> runs = RowRuns(plan_.order, lastLaid);
    const double rowPitch = CellRect({0, 1}).top() - CellRect({0, 0}).top();
    // Every `step`-th row, an odd step so that the rows drawn still turn to and fro.
    int step = rowPitch >= kMinPathPitch ? 1 : static_cast<int>(std::ceil(kMinPathPitch / std::max(rowPitch, 0.01)));
    step |= 1;
    QPolygonF path;
    std::vector<std::pair<QPointF, QPointF>> rowSegments;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const int row = runs[i].first.y();
        if (row % step != 0 && i != 0)
            continue;
        const QPointF from = CellRect(runs[i].first).center();
        const QPointF to = CellRect(runs[i].second).center();
        path << from << to;
        if (runs[i].first != runs[i].second)
            rowSegments.emplace_back(from, to);
    }
    if (path.size() < 2 || (path.size() == 2 && path.front() == path.back()))
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colours::kBlue, 1));
    painter.drawPolyline(path);
    for (const auto& [from, to] : rowSegments) {
        if (std::hypot(to.x() - from.x(), to.y() - from.y()) >= 6)
            PaintArrowHead(painter, from, to);
    }
    PaintArrowHead(painter, path[path.size() - 2], path.back());
    painter.setRenderHint(QPainter::Antialiasing, false);
}

} // namespace varno
