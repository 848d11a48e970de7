/*
 * Builds terrain worlds, grid geometries and clumps directly in the engine's structures, without
 * reading files. Scene_Terrain halves the sector grid recursively, and each leaf cell gets its
 * vertices, triangles, box and collision tree before the world derives its sector boxes and
 * meshes. Scene_GridClump wraps a Scene_Grid geometry in one drawable. Both kinds of grid number
 * their vertices row by row and share FillGridTriangles, so those layouts must stay in step.
 * Heights come from the engine's one generator, so a scene depends on the generator's state and on
 * the order in which scenes are built.
 */
#include "bench/scene.h"

#include <algorithm>
#include <vector>

#include "engine/core/kernel.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/hit_tree.h"
#include "engine/world/material.h"
#include "engine/world/random.h"
#include "engine/world/world.h"

namespace bench {
namespace {

constexpr uint32_t kArrayHint = RW_HINT_OBJECT | 9;
// Names the arrays FillSector fills; the flags and those arrays have to agree.
constexpr uint32_t kTerrainFormat = RP_GEOM_NORMALS | RP_GEOM_PRELIT | RP_GEOM_TEXCOORDS1;
constexpr uint32_t kLeafTriangles = 4;

template <typename T>
T* Array(int32_t count) {
    return static_cast<T*>(RwKernel_Calloc(size_t(count), sizeof(T), kArrayHint));
}

RpSurfaceMat* NewMaterial(int32_t n) {
    RpSurfaceMat* material = RpSurfaceMat_Create();
    // Material 3 is (120, 195, 128). The bytes wrap for larger numbers: at 7, red is 280 - 256 =
    // 24.
    material->colour = RwColour32{uint8_t(40 * n), uint8_t(255 - 20 * n), 128, 255};
    return material;
}

// Two triangles per cell, counter-clockwise seen from above; the band of
// rows a cell lies in chooses its material.
void FillGridTriangles(RpTriFace* out, int32_t columns, int32_t rows, int32_t materials) {
    int32_t t = 0;
    for (int32_t z = 0; z + 1 < rows; ++z) {
        // With 5 rows and 2 materials, cell rows 0 and 1 get material 0, and rows 2 and 3 get 1.
        // As z stays below rows - 1, the result stays below `materials`. A single row never enters
        // the loop, so nothing is divided by zero.
        const auto material = uint16_t(z * materials / (rows - 1));
        for (int32_t x = 0; x + 1 < columns; ++x) {
            // Indices are 16 bits wide, which limits a grid to 65536 vertices.
            const auto v = uint16_t(z * columns + x);
            const auto up = uint16_t(v + columns);
            // With 3 columns the first cell gives (0, 3, 1) and (1, 3, 4), which share the edge
            // from 1 to 3.
            out[t++] = RpTriFace{{v, up, uint16_t(v + 1)}, material};
            out[t++] = RpTriFace{{uint16_t(v + 1), up, uint16_t(up + 1)}, material};
        }
    }
}

// A median-split collision tree over the triangles, leaves of at most four.
class HitTreeBuild {
public:
    HitTreeBuild(const RwVec3* positions, const RpTriFace* triangles, uint16_t count)
        : positions_(positions), triangles_(triangles), order_(count) {
        // Starts as the identity. Half only reorders it, so each node's triangles form one
        // contiguous run.
        for (uint16_t t = 0; t < count; ++t) order_[t] = t;
    }

    RpHitTree* Make() {
        const auto count = uint16_t(order_.size());
        Half(0, count, 0);  // the root is split 0, or else the one leaf
        // Allocated after the split pass because the number of splits is known only then; four
        // triangles or fewer need none.
        RpHitTree* tree = RpHitTree_Allocate(RP_HIT_TREE_REMAP, uint16_t(splits_.size()), count);
        if (!tree) return nullptr;
        tree->box = Bounds(0, count);
        std::copy(splits_.begin(), splits_.end(), tree->splits);
        std::copy(order_.begin(), order_.end(), tree->remap);
        return tree;
    }

private:
    RwBounds3 Bounds(uint32_t first, uint32_t count) const {
        // Starts inside out, maximum first, so the first point sets both corners.
        RwBounds3 box{{-1e30f, -1e30f, -1e30f}, {1e30f, 1e30f, 1e30f}};
        for (uint32_t i = first; i < first + count; ++i)
            for (uint16_t v : triangles_[order_[i]].vertex) {
                const RwVec3& p = positions_[v];
                box.maximum = RwVec3{std::max(box.maximum.x, p.x), std::max(box.maximum.y, p.y),
                                     std::max(box.maximum.z, p.z)};
                box.minimum = RwVec3{std::min(box.minimum.x, p.x), std::min(box.minimum.y, p.y),
                                     std::min(box.minimum.z, p.z)};
            }
        return box;
    }

    // The sum of the three corners, not their mean: it is used only for comparing, and dividing
    // both sides by three would change nothing.
    float Centre(uint16_t triangle, int32_t axis) const {
        float sum = 0.0f;
        for (uint16_t v : triangles_[triangle].vertex) sum += RpSplitAxis_Of(positions_[v], axis);
        return sum;
    }

    // Returns the half that the parent stores for this run of triangles. For a leaf that is its
    // count and first position in order_, for a split its index; the parent fills in the final
    // type and extent.
    RpHitHalf Half(uint32_t first, uint32_t count, int32_t depth) {
        // The depth limit wins over the leaf size, so a leaf at the limit can hold more than four
        // triangles.
        if (count <= kLeafTriangles || depth + 1 >= RP_HIT_MAX_DEPTH)
            return RpHitHalf{0, uint8_t(count), uint16_t(first), 0.0f};
        const RwBounds3 box = Bounds(first, count);
        const RwVec3 extent = RwVec3_Sub(box.maximum, box.minimum);
        // The longest side is split; on a tie x goes before y, and y before z.
        const int32_t axis = extent.x >= extent.y && extent.x >= extent.z ? RP_SPLIT_X
                             : extent.y >= extent.z                       ? RP_SPLIT_Y
                                                                          : RP_SPLIT_Z;
        const uint32_t half = count / 2;
        auto begin = order_.begin() + first;
        // Only partitions: the smaller centres come first, in no order within either half. Nine
        // triangles become 4 and 5, and the 5 become 2 and 3.
        std::nth_element(begin, begin + half, begin + count,
                         [&](uint16_t a, uint16_t b) { return Centre(a, axis) < Centre(b, axis); });
        // The slot is taken before the recursion so that the root is number 0. It is kept as an
        // index because the children's splits may move the vector's storage.
        const auto index = uint16_t(splits_.size());
        splits_.emplace_back();
        RpHitHalf left = Half(first, half, depth + 1);
        RpHitHalf right = Half(first + half, count - half, depth + 1);
        // The recursion shuffled triangles only within each half, so these bounds still hold.
        RwBounds3 leftBox = Bounds(first, half), rightBox = Bounds(first + half, count - half);
        left.type = uint8_t(axis | RP_HIT_HALF_LEFT);
        // The left half reaches up to its maximum and the right one starts at its minimum. The two
        // may overlap, because a triangle goes whole to one side.
        left.extent = RpSplitAxis_Of(leftBox.maximum, axis);
        right.type = uint8_t(axis);
        right.extent = RpSplitAxis_Of(rightBox.minimum, axis);
        splits_[index] = RpHitSplit{left, right};
        return RpHitHalf{uint8_t(axis), RP_HIT_CHILD_SPLIT, index, 0.0f};
    }

    // Borrowed: both arrays must outlive the builder, while the finished tree gets copies of the
    // splits and the order.
    const RwVec3* positions_;
    const RpTriFace* triangles_;
    std::vector<uint16_t> order_;  // becomes the remap table
    std::vector<RpHitSplit> splits_;
};

RpWorldSector* NewSector() {
    RwExtensionTable* table = RpWorldSector_ExtensionTable();
    // The table's total size covers the sector and its plug-in data, which are constructed once
    // the plain fields are set.
    auto* sector = static_cast<RpWorldSector*>(RwKernel_Malloc(table->totalSize, kArrayHint));
    *sector = RpWorldSector{};
    sector->node.type = RP_SECTOR_TYPE;
    RwExtensionTable_ConstructAll(table, sector);
    return sector;
}

// A sector of terrain over the cell (i, j) of the sector grid.
void FillSector(RpWorldSector* sector, const TerrainSize& size, int32_t i, int32_t j) {
    const int32_t vertices = size.columns * size.rows;
    // A link pointing at itself is an empty circular list.
    sector->drawableTies = RwLink{&sector->drawableTies, &sector->drawableTies};
    sector->lightTies = RwLink{&sector->lightTies, &sector->lightTies};
    // Vertex and triangle counts are 16 bits wide, which bounds the columns and rows of a sector.
    sector->numVertices = uint16_t(vertices);
    sector->numTriangles = uint16_t(2 * (size.columns - 1) * (size.rows - 1));
    sector->positions = Array<RwVec3>(vertices);
    sector->normals = Array<RpPackedNormal>(vertices);
    sector->prelit = Array<RwColour32>(vertices);
    sector->texCoords[0] = Array<RwVec2>(vertices);
    sector->triangles = Array<RpTriFace>(sector->numTriangles);
    // One step fewer than vertices puts the last one on the border: 5 columns step by 4, giving 0,
    // 4, 8, 12 and 16, where the next sector begins.
    const float stepX = kSectorSpan / float(size.columns - 1);
    const float stepZ = kSectorSpan / float(size.rows - 1);
    for (int32_t v = 0; v < vertices; ++v) {
        const int32_t x = v % size.columns, z = v / size.columns;
        sector->positions[v] =
            RwVec3{float(i) * kSectorSpan + float(x) * stepX, Scene_Random(0.0f, 2.0f),
                   float(j) * kSectorSpan + float(z) * stepZ};
        sector->normals[v] = RpPackedNormal{0, 127, 0, 0};
        sector->prelit[v] = RwColour32{uint8_t(x), uint8_t(z), 200, 255};
        // Divided by the full count, so the coordinates stay below 1: 0 to 0.8 for 5 columns.
        sector->texCoords[0][v] =
            RwVec2{float(x) / float(size.columns), float(z) / float(size.rows)};
    }
    FillGridTriangles(sector->triangles, size.columns, size.rows, 1);
    const RwBounds3 box = [&] {
        RwBounds3 b;
        RwBounds3_FromPoints(&b, sector->positions, vertices);
        return b;
    }();
    sector->geometryBox = box;
    // The tree hangs in the sector's plug-in data, at an offset asked for at run time. It is built
    // last because it reads the finished positions and triangles.
    const int32_t slot =
        RwExtensionTable_GetOffset(RpWorldSector_ExtensionTable(), RP_OWNER_HIT_TREE);
    *reinterpret_cast<RpHitTree**>(reinterpret_cast<char*>(sector) + slot) =
        HitTreeBuild(sector->positions, sector->triangles, sector->numTriangles).Make();
}

// The sectors of cells [x0, x1) x [z0, z1), split across the longer side.
RpSectorNode* BuildTree(RpWorldSector** first, const TerrainSize& size, int32_t x0, int32_t x1,
                        int32_t z0, int32_t z1) {
    if (x1 - x0 == 1 && z1 - z0 == 1) {
        // The world's own sector goes to the first leaf reached, cell (0, 0); clearing the pointer
        // makes later leaves allocate theirs.
        RpWorldSector* sector = *first ? *first : NewSector();
        *first = nullptr;
        FillSector(sector, size, x0, z0);
        return &sector->node;
    }
    auto* split =
        static_cast<RpSectorSplit*>(RwKernel_Malloc(sizeof(RpSectorSplit), RW_HINT_OBJECT | 10));
    const bool alongX = x1 - x0 >= z1 - z0;
    const int32_t middle = alongX ? (x0 + x1) / 2 : (z0 + z1) / 2;
    // Cells meet exactly on this plane, so the split stores the same number three times. Four
    // cells a side split first at 2 * 16 = 32.
    const float value = float(middle) * kSectorSpan;
    // Left is built before right in separate statements, which fixes who gets the first sector and
    // the order of the random heights.
    RpSectorNode* left = alongX ? BuildTree(first, size, x0, middle, z0, z1)
                                : BuildTree(first, size, x0, x1, z0, middle);
    RpSectorNode* right = alongX ? BuildTree(first, size, middle, x1, z0, z1)
                                 : BuildTree(first, size, x0, x1, middle, z1);
    *split = RpSectorSplit{{alongX ? RP_SPLIT_X : RP_SPLIT_Z}, value, left, right, value, value};
    return &split->node;
}

}  // namespace

float Scene_Random(float low, float high) {
    // Steps of a millionth of the range: a remainder of 250000 between 0 and 2 gives 0.5.
    return low + (high - low) * float(RpRandGen_Next() % 1000000u) / 1000000.0f;
}

RpWorld* Scene_Terrain(const TerrainSize& size) {
    const float span = float(size.sectorsPerSide) * kSectorSpan;
    // The maximum corner comes first.
    const RwBounds3 box{{span, 2.0f, span}, {0.0f, 0.0f, 0.0f}};
    RpWorld* world = RpWorld_Create(&box);
    if (!world) return nullptr;
    world->format = kTerrainFormat;
    world->numTexSets = 1;
    RpSurfaceMat* material = NewMaterial(0);
    RpSurfaceMatList_Append(&world->matList, material);
    // Gives up the creating reference; the material lives on in the world's list.
    RpSurfaceMat_Destroy(material);
    // The created world's one sector becomes the first cell.
    RpWorldSector* first = RpSectorNode_Sector(world->root);
    // The sector is about to get new triangles, and its meshes are built afresh at the end.
    RpMeshSet_Destroy(first->meshSet);
    first->meshSet = nullptr;
    world->root = BuildTree(&first, size, 0, size.sectorsPerSide, 0, size.sectorsPerSide);
    // Needs the finished tree, so it follows the root's replacement.
    RpWorld_DeriveSectorBoxes(world);
    return RpWorld_BuildSectorMeshes(world) ? world : nullptr;
}

// Leaves the mesh set unbuilt, so a caller that wants to draw the geometry builds it, as
// Scene_GridClump does.
RpGeomData* Scene_Grid(int32_t columns, int32_t rows, int32_t materials, uint32_t format) {
    const int32_t triangles = 2 * (columns - 1) * (rows - 1);
    RpGeomData* geometry = RpGeomData_Create(columns * rows, triangles, format);
    if (!geometry) return nullptr;
    RpShapeTarget& target = geometry->shapeTargets[0];
    for (int32_t v = 0; v < columns * rows; ++v) {
        const int32_t x = v % columns, z = v / columns;
        target.positions[v] = RwVec3{float(x), Scene_Random(0.0f, 1.0f), float(z)};
        // Normals and texture coordinates are there only if `format` asks for them.
        if (target.normals) target.normals[v] = RwVec3{0.0f, 1.0f, 0.0f};
        if (geometry->numTexSets > 0)
            geometry->texCoords[0][v] = RwVec2{float(x) / float(columns), float(z) / float(rows)};
    }
    RpShapeTarget_CalcBoundingSphere(&target, &target.sphere);
    for (int32_t m = 0; m < materials; ++m) {
        RpSurfaceMat* material = NewMaterial(m);
        RpSurfaceMatList_Append(&geometry->matList, material);
        RpSurfaceMat_Destroy(material);
    }
    FillGridTriangles(geometry->triangles, columns, rows, materials);
    return geometry;
}

RpClump* Scene_GridClump(int32_t columns, int32_t rows, int32_t materials) {
    RpGeomData* geometry =
        Scene_Grid(columns, rows, materials, RP_GEOM_NORMALS | RP_GEOM_LIGHT | RP_GEOM_TEXCOORDS1);
    if (!geometry || !RpGeomData_BuildMeshSet(geometry)) return nullptr;
    RpClump* clump = RpClump_Create();
    clump->xform = RwXform_Create();
    RpDrawable* drawable = RpDrawable_Create();
    RpDrawable_SetGeometry(drawable, geometry, 0);
    // The drawable keeps the geometry from here on.
    RpGeomData_Destroy(geometry);
    // The drawable shares the clump's frame, so moving the clump moves it.
    RpDrawable_SetXform(drawable, clump->xform);
    RpClump_AddDrawable(clump, drawable);
    return clump;
}

}  // namespace bench
