/*
 * Converts between world points and cells and answers questions about one cell. CellToWorld adds
 * half a cell to reach the centre; WorldToCell truncates, so a point less than one cell before the
 * origin still lands in cell 0. The height and mess queries test Contains before they read a cell.
 */
#include "game/shop/walk_grid.h"

namespace {

// Beyond any grid a shop can build, and safely inside int32_t.
constexpr float kFarCells = 1.0e8f;

int32_t TruncateToCell(float cells) {
    // Written as a negated comparison because NaN fails every comparison and so ends here, before
    // the cast.
    if (!(cells > -kFarCells)) return -int32_t(kFarCells);
    if (!(cells < kFarCells)) return int32_t(kFarCells);
    return int32_t(cells);
}

}  // namespace

bool WalkGrid::CellToWorld(int32_t column, int32_t row, RwVec3* out) const {
    out->x = float(column) * kCell + origin.x + kHalfCell;
    out->y = GetCellHeight(column, row);
    out->z = float(row) * kCell + origin.z + kHalfCell;
    return Contains(column, row);
}

bool WalkGrid::WorldToCell(const RwVec3* point, int32_t* column, int32_t* row) const {
    *column = TruncateToCell((point->x - origin.x) * kInvCell);
    *row = TruncateToCell((point->z - origin.z) * kInvCell);
    return true;
}

float WalkGrid::GetCellHeight(int32_t column, int32_t row) const {
    return Contains(column, row) ? Cell(column, row).height : kOutsideHeight;
}

bool WalkGrid::HasMess(int32_t column, int32_t row) const {
    if (!Contains(column, row)) return false;
    return Cell(column, row).HasAnyMark();
}
