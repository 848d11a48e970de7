// Neighbour triangles across each edge, from the first morph target's
// positions compared byte for byte.

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/fault.h"
#include "engine/world/geometry.h"
#include "framework/scene/fw_records.h"

namespace {

bool SamePosition(const RwVec3& a, const RwVec3& b) {
    return std::memcmp(&a, &b, sizeof(RwVec3)) == 0;
}

// Both arrays, or neither and the out-of-memory code.
bool AllocateNeighbours(FwGeometryData* data, uint32_t entries) {
    data->neighbourTriangles = new (std::nothrow) uint16_t[entries];
    data->neighbourEdges = new (std::nothrow) uint16_t[entries];
    // The nothrow form yields null on failure and delete[] accepts null, so the cleanup below
    // serves whichever of the two failed.
    if (data->neighbourTriangles && data->neighbourEdges) return true;
    delete[] data->neighbourTriangles;
    delete[] data->neighbourEdges;
    data->neighbourTriangles = nullptr;
    data->neighbourEdges = nullptr;
    RwFault_Report(0, RW_ERR_NO_MEMORY, "Cannot hold the neighbour arrays");
    return false;
}

}  // namespace

bool BuildEdgeAdjacency(RpGeomData* geometry) {
    FwGeometryData* data = FwGeometryData_Of(geometry);
    const int32_t triangles = geometry->numTriangles;
    // Existing arrays are left as they are, which also keeps values set through SetEdgeNeighbour.
    if (data->neighbourTriangles || triangles <= 0) return true;
    const uint32_t entries = 3u * static_cast<uint32_t>(triangles);
    if (!AllocateNeighbours(data, entries)) return false;
    std::fill_n(data->neighbourTriangles, entries, FW_NO_NEIGHBOUR);
    std::fill_n(data->neighbourEdges, entries, FW_NO_NEIGHBOUR);
    // Without positions or faces the build still succeeds, with every slot marked as having no
    // neighbour.
    if (!geometry->triangles || geometry->numShapeTargets < 1 ||
        !geometry->shapeTargets[0].positions)
        return true;

    const RwVec3* positions = geometry->shapeTargets[0].positions;
    const RpTriFace* faces = geometry->triangles;
    const auto at = [&](int32_t t, int32_t k) -> const RwVec3& {
        // A vertex index past the vertex count is read as vertex 0.
        const uint16_t vertex = faces[t].vertex[k];
        return positions[vertex < geometry->numVertices ? vertex : 0];
    };
    for (int32_t t = 0; t < triangles; ++t) {
        for (int32_t k = 0; k < 3; ++k) {
            const RwVec3& from = at(t, k);
            const RwVec3& to = at(t, (k + 1) % 3);
            for (int32_t u = 0;
                 u < triangles && data->neighbourTriangles[3 * t + k] == FW_NO_NEIGHBOUR; ++u) {
                if (u == t) continue;
                for (int32_t m = 0; m < 3; ++m) {
                    // Triangles with the same winding cross a shared edge in opposite directions.
                    // With faces (A,B,C) and (C,B,D), edge 1 of triangle 0 runs B to C and edge 0
                    // of triangle 1 runs C to B, so slot 1 gets triangle 1, edge 0.
                    if (SamePosition(at(u, (m + 1) % 3), from) && SamePosition(at(u, m), to)) {
                        data->neighbourTriangles[3 * t + k] = static_cast<uint16_t>(u);
                        data->neighbourEdges[3 * t + k] = static_cast<uint16_t>(m);
                        break;
                    }
                }
            }
        }
    }
    return true;
}

void GetEdgeNeighbour(const RpGeomData* geometry, uint16_t slot, uint16_t* triangle,
                      uint16_t* edge) {
    const FwGeometryData* data = FwGeometryData_Of(geometry);
    // Two triangles give slots 0 to 5; slot 6 answers FW_NO_NEIGHBOUR in both outputs.
    const bool inside =
        data->neighbourTriangles && slot < 3u * static_cast<uint32_t>(geometry->numTriangles);
    *triangle = inside ? data->neighbourTriangles[slot] : FW_NO_NEIGHBOUR;
    *edge = inside ? data->neighbourEdges[slot] : FW_NO_NEIGHBOUR;
}

void SetEdgeNeighbour(RpGeomData* geometry, uint16_t slot, uint16_t triangle, uint16_t edge) {
    FwGeometryData* data = FwGeometryData_Of(geometry);
    if (!data->neighbourTriangles || slot >= 3u * static_cast<uint32_t>(geometry->numTriangles))
        return;
    data->neighbourTriangles[slot] = triangle;
    data->neighbourEdges[slot] = edge;
}
