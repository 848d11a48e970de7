#include "framework/scene/path_grid.h"

#include <cstddef>
#include <new>

#include "engine/world/random.h"

PathGrid::~PathGrid() { Clear(); }

bool PathGrid::Create(int32_t newRowCount, int32_t newColumnCount) {
    if (rowCount > 0) Clear();
    if (newRowCount <= 0 || newColumnCount <= 0) return false;
    rows = new (std::nothrow) PathCell*[static_cast<size_t>(newRowCount)]();
    if (rows == nullptr) return false;
    rowCount = newRowCount;
    columnCount = newColumnCount;
    for (int32_t r = 0; r < rowCount; ++r) {
        // Value-initialised: occupant, wear and the three marks start at zero.
        rows[r] = new (std::nothrow) PathCell[static_cast<size_t>(columnCount)]();
        if (rows[r] == nullptr) {
            Clear();
            return false;
        }
    }
    return true;
}

void PathGrid::Clear() {
    if (rows != nullptr) {
        for (int32_t r = 0; r < rowCount; ++r) delete[] rows[r];
        delete[] rows;
        rows = nullptr;
    }
    rowCount = 0;
    columnCount = 0;
}

PathCell& PathGrid::BlockCell(int32_t column, int32_t row) const {
    return rows[row & ~1][column & ~1];
}

bool PathGrid::WearTest(int32_t column, int32_t row) {
    PathCell& cell = BlockCell(column, row);
    if (cell.IsMarked()) return false;
    // Only about every other step is counted.
    if ((RpRandGen_Next() & 1u) != 0) return false;
    const uint32_t draw = RpRandGen_Next();
    ++cell.wear;
    // Passes from the 33rd counted step at the earliest, always from the 96th.
    return static_cast<int32_t>(draw & 63u) + 32 < cell.wear;
}

int32_t PathGrid::GetWear(int32_t column, int32_t row) const { return BlockCell(column, row).wear; }
