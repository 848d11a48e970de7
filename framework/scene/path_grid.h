#pragma once
// The walk areas of a scene as grids of square cells. The grid knows no
// walls or characters: its cell fields serve the owner, except the wear
// counter that the footfall test keeps and the marks it reads.

#include <cstdint>

#include "engine/core/vector.h"

class PathCell {
public:
    // Mess or a stain on the block: the wear test answers false.
    bool IsMarked() const { return mark_ != 0; }
    void Mark() { mark_ = 1; }
    void Unmark() { mark_ = 0; }
    // A decal laid on the block as well (the owner says what it is).
    bool HasDecalMark() const { return decalMark_ != 0; }
    void MarkDecal() { decalMark_ = 1; }
    bool HasAnyMark() const { return mark_ != 0 || decalMark_ != 0; }
    void ClearMarks() {
        decalMark_ = 0;
        mark_ = 0;
    }
    // The block cleaned: its marks gone and its footfalls counted afresh.
    void Clean() {
        wear = 0;
        ClearMarks();
    }

    float height;  // floor height, filled by the owner
    void* occupant;
    int32_t wear;  // footfalls of the 2x2 block whose even corner this is
    uint8_t blocked;

private:
    uint8_t decalMark_;
    uint8_t mark_;
};

class PathGrid {
public:
    PathGrid() = default;
    PathGrid(const PathGrid&) = delete;
    PathGrid& operator=(const PathGrid&) = delete;
    virtual ~PathGrid();

    // Clears a filled grid first; every cell's occupant, wear and marks start
    // at zero. False, with the grid left empty, when a count is not positive
    // or memory runs out.
    bool Create(int32_t rowCount, int32_t columnCount);
    void Clear();

    // Counts a footfall on the cell's block now and then, and answers true
    // once the block is worn enough to take mess. Cells are not checked.
    bool WearTest(int32_t column, int32_t row);
    int32_t GetWear(int32_t column, int32_t row) const;

    PathCell** rows = nullptr;
    int32_t rowCount = 0;
    int32_t columnCount = 0;
    RwVec3 origin{};  // minimum corner of the walk area, set by the owner

private:
    PathCell& BlockCell(int32_t column, int32_t row) const;
};
