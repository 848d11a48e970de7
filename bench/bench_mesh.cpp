// mesh_strips: the mesh set of a 65,535-vertex grid built as strips, against
// the same set built as a triangle list (3 indices per triangle).

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "bench/engine_session.h"
#include "bench/pair.h"
#include "bench/scene.h"
#include "engine/world/geometry.h"
#include "engine/world/mesh_set.h"

namespace bench {
namespace {

using Face = std::array<uint32_t, 4>;  // sorted vertices, then the mesh's material slot

// Every non-degenerate triangle of the set, orientation aside, sorted.
std::vector<Face> FacesOf(const RpMeshSet* set) {
    std::vector<Face> faces;
    // The flag decides how the indices are read. In a strip each index after the second closes a
    // triangle with the two before it, so the window moves by one; in a list it moves by three.
    const bool strip = (set->flags & RP_MESH_TRI_STRIP) != 0;
    for (uint32_t m = 0; m < set->numMeshes; ++m) {
        const RpMeshSlice& mesh = set->meshes[m];
        const uint32_t step = strip ? 1 : 3;
        // Adding to i keeps the unsigned test right for meshes of fewer than three indices, which
        // give no face. Five strip indices give windows at 0, 1 and 2; six list indices give them
        // at 0 and 3.
        for (uint32_t i = 0; i + 2 < mesh.numIndices; i += step) {
            Face face{mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2], m};
            if (face[0] == face[1] || face[1] == face[2] || face[0] == face[2]) continue;
            // Only the three vertices are sorted, so slot m stays last and the same triangle under
            // another material still compares unequal.
            std::sort(face.begin(), face.begin() + 3);
            faces.push_back(face);
        }
    }
    std::sort(faces.begin(), faces.end());
    return faces;
}

// Switches the geometry between strip and list format and builds its mesh set anew. Returns the
// set's index count, or 0 when the build fails.
uint32_t Rebuild(RpGeomData* geometry, bool strips) {
    RpGeomData_Lock(geometry, RP_GEOM_LOCK_TRIANGLES);
    geometry->format =
        strips ? geometry->format | RP_GEOM_TRISTRIP : geometry->format & ~RP_GEOM_TRISTRIP;
    return RpGeomData_BuildMeshSet(geometry) ? geometry->meshSet->totalIndices : 0;
}

void MeshStrips(benchmark::State& state, int64_t materials) {
    EngineSession session(Device::recording);
    if (!session.Started()) return state.SkipWithError("engine did not start");
    // 255 x 257 is 65,535, which still fits 16 bits.
    const int32_t columns = Smoke() ? 8 : 255, rows = Smoke() ? 8 : 257;
    RpGeomData* geometry = Scene_Grid(columns, rows, int32_t(materials), RP_GEOM_NORMALS);
    const double triangles = geometry->numTriangles;
    Rebuild(geometry, false);
    const std::vector<Face> listed = FacesOf(geometry->meshSet);
    const uint32_t stripIndices = Rebuild(geometry, true);
    // The faces in listed are copies, so they outlast the rebuild as strips. The size test catches
    // triangles missing from both sets, which the comparison alone would pass.
    const bool same = FacesOf(geometry->meshSet) == listed && listed.size() == size_t(triangles);
    if (!same) {
        RpGeomData_Destroy(geometry);
        return state.SkipWithError("the strips do not hold the listed triangles");
    }
    PairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(clock.Engine([&] { Rebuild(geometry, true); }));
        clock.Baseline([&] { Rebuild(geometry, false); });
        benchmark::DoNotOptimize(geometry->meshSet);
    }
    RpGeomData_Destroy(geometry);
    ReportRates(state, clock, triangles, "tri/s");
    // One strip of n triangles takes n + 2 indices, so long strips bring this near 1, against the
    // list's fixed 3.
    state.counters["aside"] = double(stripIndices) / triangles;
    state.counters["asideBaseline"] = 3.0;
    state.SetLabel("tri/s|idx/tri");
}

}  // namespace

void RegisterMeshBenchmarks() {
    for (int64_t materials : {1, 4, 16})
        Register("mesh_strips/" + std::to_string(materials), MeshStrips, materials);
}

}  // namespace bench
