#pragma once

#include "run/KeyUnit.h"
#include "widgets/CellPicture.h"

#include <QString>

#include <optional>
#include <vector>

namespace varno {

/// The Straight Line modes: MakeLine ("Make Line"), MakeCopy ("Copy It!"), MakeMove ("Move It!").
enum class LineMode { MakeLine, MakeCopy, MakeMove };

/// One item of a line: where it stands in the run and the unit that places it.
struct LineItem {
    int item = 0;  ///< from 1
    int items = 0; ///< of the run
    KeyUnit keys;  ///< a copy ("{INSERT}", "{DOWN}") where the mode makes one, then the step
    /// Every item of the line is a copy (Make Line).
    bool copies = false;

    /// "item 3 of 10", or in copies where each item is one: "3 of 10 copies"
    QString Place() const;
};

/// A line planned before its first key: its items in the order they are typed, the closing
/// keys, and the key presses of them all.
struct LinePlan {
    std::vector<LineItem> items;
    /// The last copy is one too many: it is still selected and goes again. Nothing for Move It!,
    /// which makes no copy.
    std::optional<KeyUnit> closing;
    int totalKeys = 0;
};

/// The keys that end a line in `mode`.
std::optional<KeyUnit> LineClosing(LineMode mode);

/// The items `fromItem` ... `items` of a line of `items` items in `mode`, each moved by
/// `stepKeys` ("{RIGHT 20}"), and the closing keys. Make Line copies before every step, Copy It!
/// before the first only, Move It! never. A mode changed during a run counts from the next
/// item on, so the run plans its rest again from there.
LinePlan PlanLine(LineMode mode, int items, const QString& stepKeys, int fromItem = 1);

/// The places of a line of `items` items in the direction `word` ("left", "right", "back",
/// "forward"), in the order the run reaches them: the selected object's first, then one for
/// each item; a row for left and right, a column for back and forward (back is up).
CellPlan LineCells(int items, const QString& word);

} // namespace varno
