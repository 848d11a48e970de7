#pragma once
// Benchmark inputs made in memory from the engine's random numbers: a
// terrain world cut into a square grid of sectors, each with a collision
// tree, and grid geometries for clumps and mesh sets.

#include <cstdint>

struct RpClump;
struct RpGeomData;
struct RpWorld;

namespace bench {

struct TerrainSize {
    int32_t sectorsPerSide;  // a power of two
    int32_t columns;         // vertices along x in each sector
    int32_t rows;            // vertices along z in each sector
};

inline constexpr float kSectorSpan = 16.0f;

// Normals, prelit colours and one texture-coordinate set; heights random in
// [0, 2); the world spans [0, sectorsPerSide * kSectorSpan] in x and z.
RpWorld* Scene_Terrain(const TerrainSize& size);

// A grid of columns x rows vertices (normals and one texture-coordinate
// set), its cells' triangles spread over `materials` materials in bands.
RpGeomData* Scene_Grid(int32_t columns, int32_t rows, int32_t materials, uint32_t format);

// One drawable of a grid geometry with `materials` materials on the clump's frame.
RpClump* Scene_GridClump(int32_t columns, int32_t rows, int32_t materials);

// Uniform in [low, high) from the engine's generator.
float Scene_Random(float low, float high);

}  // namespace bench
