#pragma once
// The shelves of a shop and what stands on them. A locator
// "locator_shelf<k>_<group + 1>" lies just above each board; the board's
// rectangles are found in the geometry under it, each with a packer sized
// to it, and product models stand on them by their footprints until the
// set is cleared.

#include <cstdint>
#include <list>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/matrix.h"
#include "game/shop/rect_packer.h"

class RWSfile;
struct RpClump;
struct RpDrawable;
struct RpWorld;

struct ShelfProduct {
    PackRect* rect = nullptr;  // the shelf packer's
    RpClump* clump = nullptr;
    uint8_t owned = 0;  // a clone destroyed with the record
};

// One rectangle of a board.
struct Shelf {
    RwVec3 edgeA{};  // from the first corner; its length is the width
    RwVec3 edgeB{};  // its length is the depth
    RectPacker packer;
    // Right along edgeA, up the board's normal, at along edgeB, at the
    // first corner, in the board geometry's space.
    RwXformMatrix matrix{};
    std::list<ShelfProduct> products;
    RpDrawable* drawable = nullptr;
    uint8_t flipped = 0;  // products stand turned by half a turn
    int32_t group = 0;
};

class ShelfSet {
public:
    // Packer units per scene unit.
    static constexpr float kPackerScale = 39.37008f;

    ShelfSet() = default;
    ShelfSet(const ShelfSet&) = delete;
    ShelfSet& operator=(const ShelfSet&) = delete;
    ~ShelfSet() { Clear(); }

    // Finds the shelves of each group under its locators. angle is the
    // tolerance of the right angles; flip orders the corners ascending and
    // turns the products. Answers true.
    bool Build(RpWorld* world, RWSfile* sceneFile, float gap, float angle, bool flip,
               const std::vector<int32_t>& groups);
    // Packs the model's footprint on the shelf and stands it there (a clone
    // when asked); null when it does not fit.
    ShelfProduct* PlaceProduct(RpClump* model, Shelf& shelf, bool clone);
    // The first shelf of the group that takes it, named in *shelfOut.
    ShelfProduct* PlaceProductInGroup(RpClump* model, bool clone, int32_t group, Shelf** shelfOut);
    // Every product out of the world (clones destroyed) and no shelves.
    void Clear();

    // The world the products stand in (borrowed) and the gap left round
    // each footprint, as the last Build gave them.
    RpWorld* World() const { return world_; }
    float Gap() const { return gap_; }
    const std::vector<Shelf>& All() const { return shelves_; }
    // A shelf to place products on by hand.
    Shelf& ShelfAt(size_t index) { return shelves_.at(index); }

private:
    RpWorld* world_ = nullptr;
    std::vector<Shelf> shelves_;
    float gap_ = 0.0f;

    void FindShelves(const RwXformMatrix& locator, float angle, bool flip, int32_t group);
    void Position(RpClump* clump, const RwBounds3& box, const Shelf& shelf,
                  const PackRect& rect) const;
};
