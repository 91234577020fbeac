#include "tools/StraightLinePlan.h"

namespace varno {

QString LineItem::Place() const
{
    return (copies ? QStringLiteral("%1 of %2 copies") : QStringLiteral("item %1 of %2")).arg(item).arg(items);
}

std::optional<KeyUnit> LineClosing(LineMode mode)
{
    if (mode == LineMode::MakeMove)
        return std::nullopt;
    return KeyUnit{QStringLiteral("{INSERT}"), QStringLiteral("{DOWN}"), QStringLiteral("{DELETE}")};
}

LinePlan PlanLine(LineMode mode, int items, const QString& stepKeys, int fromItem)
{
    LinePlan plan;
    for (int item = fromItem; item <= items; ++item) {
        LineItem placed{item, items, {}, mode == LineMode::MakeLine};
        if (mode == LineMode::MakeLine || (mode == LineMode::MakeCopy && item == 1))
            placed.keys.Keys(QStringLiteral("{INSERT}")).Keys(QStringLiteral("{DOWN}"));
        placed.keys.Keys(stepKeys);
        plan.totalKeys += placed.keys.Presses();
        plan.items.push_back(std::move(placed));
    }
    plan.closing = LineClosing(mode);
    if (plan.closing)
        plan.totalKeys += plan.closing->Presses();
    return plan;
}

CellPlan LineCells(int items, const QString& word)
{
    CellPlan cells;
    if (items < 1)
        return cells;
    const bool across = word == u"left" || word == u"right";
    const bool backwards = word == u"left" || word == u"back";
    cells.columns = across ? items + 1 : 1;
    cells.rows = across ? 1 : items + 1;
    for (int i = 0; i <= items; ++i) {
        const int at = backwards ? items - i : i;
        cells.order.emplace_back(across ? at : 0, across ? 0 : at);
    }
    return cells;
}

} // namespace varno
