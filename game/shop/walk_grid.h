#pragma once
// A shop's walk grid: cells 5.08 square from the origin's x and z. The cell
// fields serve as: height, occupant (the Actor that reserved it), wear (the
// mess counter), decalMark (vomit), mark (mess or trash on the block) and
// blocked (a wall, or reserved by its occupant).

#include <cstdint>

#include "engine/core/vector.h"
#include "framework/scene/inches.h"
#include "framework/scene/path_grid.h"

struct WalkCell {
    int32_t column = 0;
    int32_t row = 0;
};

class WalkGrid : public PathGrid {
public:
    static constexpr float kCell = Inches(2);
    static constexpr float kHalfCell = Inches(1);
    static constexpr float kInvCell = 0.19685039f;
    static constexpr float kOutsideHeight = -1000.0f;

    bool Contains(int32_t column, int32_t row) const {
        return column >= 0 && row >= 0 && column < columnCount && row < rowCount;
    }
    PathCell& Cell(int32_t column, int32_t row) const { return rows[row][column]; }

    // The cell's centre at its height; a cell outside the grid gets the
    // outside height and the answer false.
    bool CellToWorld(int32_t column, int32_t row, RwVec3* out) const;
    // Truncated toward zero; a point far outside (or not a number) gives a
    // cell far outside, never an overflow. Always true.
    bool WorldToCell(const RwVec3* point, int32_t* column, int32_t* row) const;
    float GetCellHeight(int32_t column, int32_t row) const;
    bool HasMess(int32_t column, int32_t row) const;
};
