#pragma once

#include "run/KeyUnit.h"
#include "widgets/CellPicture.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace varno {

/// One copy of a floor: where it stands in the run and the unit that makes it.
struct FloorCopy {
    int row = 0;    ///< from 1
    int copy = 0;   ///< from 1 within the row; the row's copy `width` is its advance
    int number = 0; ///< from 1 within the floor
    /// The row's last copy, moved one object size towards the viewer: it starts the next row
    /// (after the last row it is one too many, and the closing delete takes it back).
    bool advance = false;
    KeyUnit keys; ///< "{INSERT}", "{DOWN}" and the key run of one object size
};

/// A floor planned before its first key: the copies in the order they are typed, the delete
/// that takes back the advance after the last row, and the key presses of them all.
struct FloorPlan {
    int width = 0;
    int depth = 0;
    std::vector<FloorCopy> copies;
    KeyUnit closing;
    int totalKeys = 0;

    /// Where `copy` stands, in rows and in copies: "row 3 of 10, 27 of 100 copies".
    QString Place(const FloorCopy& copy) const;
};

/// The floor of `width` by `depth` copies of an object `objectSize` steps wide, laid from the
/// upper left corner: width - 1 copies along each row, rightwards on odd rows and leftwards on
/// even ones, each row followed by its advance. Nothing when the key runs take no such size.
std::optional<FloorPlan> PlanFloor(int width, int depth, qint16 objectSize);

/// The cells of a floor of `width` by `depth` in the order PlanFloor lays them: the starting
/// cell in the upper left corner first, then the first row to the right, the next one
/// towards the viewer to the left, and so on. The copy numbered n lays the cell at n; the
/// advance after the last row lays none.
CellPlan FloorCells(int width, int depth);

} // namespace varno
