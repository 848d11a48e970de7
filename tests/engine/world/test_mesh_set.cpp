/*
 * Checks how mesh sets are built from triangles, as lists or as strips, and how they pass through
 * streams. The tests feed triangles to a builder, turn it into a set, decode the resulting indices
 * back into triangles and compare them with the input. Where triangle order may change, both sides
 * are first normalised so that only winding and repeat counts matter. One fixture keeps the
 * materials and sets made by its helpers until teardown; a second one derives from it, adds
 * geometries and runs sets through memory streams. Malformed bodies and refused memory cover the
 * failure paths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <vector>

#include "engine/core/chunk.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/stream.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/mesh_set.h"
#include "engine/world/mesh_set_stream.h"
#include "tests/engine/world/world_test.h"
#include "tests/support/byte_builder.h"

namespace {

using Tri = std::array<uint16_t, 3>;

// The same triangle with the same winding compares equal whatever vertex it starts at.
Tri Canonical(Tri t) {
    while (t[0] > t[1] || t[0] > t[2]) t = Tri{t[1], t[2], t[0]};
    // The smallest index now leads and the cyclic order is untouched: (5, 3, 4) becomes (3, 4, 5),
    // while its mirror (5, 4, 3) ends as (3, 5, 4), so opposite windings stay different.
    return t;
}

// Gives a form that ignores triangle order and starting vertex. Repeats are kept, so two sorted
// vectors match only if each triangle occurs equally often in both.
std::vector<Tri> Sorted(std::vector<Tri> tris) {
    for (Tri& t : tris) t = Canonical(t);
    std::sort(tris.begin(), tris.end());
    return tris;
}

// The real triangles of a strip, every other one with its order swapped back.
std::vector<Tri> DecodeStrip(const RpMeshSlice& mesh) {
    std::vector<Tri> tris;
    const uint16_t* s = mesh.indices;
    // Adding 2 to i, not subtracting it from the unsigned count, keeps the loop from running when
    // a mesh has fewer than two indices.
    for (uint32_t i = 0; i + 2 < mesh.numIndices; ++i) {
        // The strip 0 1 2 3 gives (0, 1, 2) at i = 0 and (2, 1, 3) at i = 1. The swap follows the
        // position in the whole strip, so joining repeats count towards it too.
        const Tri t = i % 2 ? Tri{s[i + 1], s[i], s[i + 2]} : Tri{s[i], s[i + 1], s[i + 2]};
        // A window with an equal pair comes from the repeats that join strips and covers no area.
        if (t[0] != t[1] && t[1] != t[2] && t[0] != t[2]) tris.push_back(t);
    }
    return tris;
}

// Each three indices stand alone, so winding is read as stored; one or two left over at the end
// are ignored.
std::vector<Tri> DecodeList(const RpMeshSlice& mesh) {
    std::vector<Tri> tris;
    for (uint32_t i = 0; i + 2 < mesh.numIndices; i += 3)
        tris.push_back(Tri{mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});
    return tris;
}

std::vector<uint16_t> Indices(const RpMeshSlice& mesh) {
    return std::vector<uint16_t>(mesh.indices, mesh.indices + mesh.numIndices);
}

// One call to the builder. Material and index are separate so that a test can name the same
// material by several list indices.
struct Input {
    Tri tri;
    RpSurfaceMat* material;
    uint16_t materialIndex;
    uint16_t textureSlot = 0;
};

// Owns what its helpers make, so a test that stops at a failed ASSERT still has its sets and
// materials destroyed.
class MeshSetTest : public test::WorldTest {
protected:
    void TearDown() override {
        // Sets go before materials because their meshes point at them, and the base fixture is
        // torn down last.
        for (RpMeshSet* set : sets) RpMeshSet_Destroy(set);
        for (RpSurfaceMat* material : materials) RpSurfaceMat_Destroy(material);
        test::WorldTest::TearDown();
    }

    // The default alpha is opaque; a lower value makes the material count as translucent when
    // meshes are sorted. EXPECT is used because gtest's ASSERT macros need a function returning
    // void.
    RpSurfaceMat* Material(uint8_t alpha = 255) {
        RpSurfaceMat* material = RpSurfaceMat_Create();
        EXPECT_NE(material, nullptr);
        material->colour.alpha = alpha;
        materials.push_back(material);
        return material;
    }

    // A set built from the triangles, destroyed by the fixture.
    RpMeshSet* Build(const std::vector<Input>& inputs, uint32_t flags) {
        RpMeshBuilder* builder = RpMeshBuilder_Create(0);  // grows one triangle at a time
        EXPECT_NE(builder, nullptr);
        for (const Input& in : inputs)
            EXPECT_TRUE(RpMeshBuilder_AddTriangle(builder, in.material, in.tri[0], in.tri[1],
                                                  in.tri[2], in.materialIndex, in.textureSlot, 0,
                                                  0));
        // After a successful build the builder is no longer the caller's, so it is not destroyed
        // here.
        RpMeshSet* set = RpMeshSet_Build(builder, flags);
        EXPECT_NE(set, nullptr);
        // A failed build is not recorded, so teardown sees only real sets.
        if (set) sets.push_back(set);
        return set;
    }

    std::vector<RpSurfaceMat*> materials;
    std::vector<RpMeshSet*> sets;
};

TEST_F(MeshSetTest, OwnersWithoutTrianglesShareOneEmptySet) {
    // No builder at all gives null, unlike a builder that holds no triangles.
    EXPECT_EQ(RpMeshSet_Build(nullptr, 0), nullptr);
    RpMeshSet* first = RpMeshSet_Build(RpMeshBuilder_Create(4), 0);
    // Neither the initial capacity nor the strip flag matters without triangles: the same set
    // comes back, with flags 0.
    RpMeshSet* second = RpMeshSet_Build(RpMeshBuilder_Create(0), RP_MESH_TRI_STRIP);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->flags, 0u);
    EXPECT_EQ(first->numMeshes, 0);
    EXPECT_EQ(first->serial, 0);
    EXPECT_EQ(first->totalIndices, 0u);
    EXPECT_EQ(RpMeshSet_Destroy(first), 1);  // leaves the shared set alone
    EXPECT_EQ(RpMeshSet_Destroy(second), 1);
}

TEST_F(MeshSetTest, EachBuiltSetTakesTheNextSerial) {
    RpSurfaceMat* m = Material();
    RpMeshSet* first = Build({{{0, 1, 2}, m, 0}}, 0);
    RpMeshSet* second = Build({{{0, 1, 2}, m, 0}}, RP_MESH_TRI_STRIP);
    ASSERT_TRUE(first && second);
    // The sum is an int, so the cast brings it back to 16 bits: after 65535 the expected value is
    // 0.
    EXPECT_EQ(second->serial, uint16_t(first->serial + 1));
    // Asking with flags 0 yields a set marked as a list.
    EXPECT_EQ(first->flags, RP_MESH_TRI_LIST);
    EXPECT_EQ(second->flags, RP_MESH_TRI_STRIP);
}

TEST_F(MeshSetTest, TranslucentColourSortsLastWhateverTheListOrder) {
    RpSurfaceMat* translucent = Material(128);
    RpSurfaceMat* opaque = Material();
    for (uint32_t flags : {0u, uint32_t(RP_MESH_TRI_STRIP)}) {
        // The translucent material comes first both in triangle order and by index, so only its
        // alpha can move it to the end. Each mesh is one lone triangle, three indices as list or
        // strip, hence 6 in total.
        RpMeshSet* set = Build({{{0, 1, 2}, translucent, 0}, {{3, 4, 5}, opaque, 1}}, flags);
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(set->numMeshes, 2);
        EXPECT_EQ(set->meshes[0].material, opaque);
        EXPECT_EQ(set->meshes[1].material, translucent);
        EXPECT_EQ(set->totalIndices, 6u);
    }
}

TEST_F(MeshSetTest, TexturesWithAlphaFormatsSortLast) {
    for (uint8_t code = 0; code <= 6; ++code) {
        RwSurface* surface = RwSurface_Create(1, 1, 32, RW_SURFACE_CREATE_TEXTURE);
        ASSERT_NE(surface, nullptr);
        // Overwrites the format the surface was created with, so the sort sees exactly the code
        // under test.
        surface->format = uint8_t(RW_SURFACE_FORMAT_MIPMAP | code);
        RwTex* texture = RwTex_Create(surface);
        ASSERT_NE(texture, nullptr);
        RpSurfaceMat* textured = Material();
        RpSurfaceMat_SetTexture(textured, texture);
        // Drops the test's own reference; the material has to keep the texture alive until the
        // build looks at it.
        RwTex_Release(texture);
        RpSurfaceMat* plain = Material();
        RpMeshSet* set = Build({{{0, 1, 2}, textured, 0}, {{3, 4, 5}, plain, 1}}, 0);
        ASSERT_NE(set, nullptr);
        // The textured material has list index 0 and would lead by that alone, so finding it in
        // second place shows that its format counted as alpha.
        const bool alpha = code == 1 || code == 3 || code == 5;
        EXPECT_EQ(set->meshes[alpha ? 1 : 0].material, textured) << "format code " << int(code);
    }
}

TEST_F(MeshSetTest, LikeTexturesStayTogetherAheadOfListOrder) {
    RpSurfaceMat* a = Material();
    RpSurfaceMat* b = Material();
    RpSurfaceMat* c = Material();
    // Slots are 0, 1, 0: a and c share slot 0 and come out adjacent, although b at index 1 lies
    // between them in the list.
    RpMeshSet* set = Build({{{0, 1, 2}, a, 0, 0}, {{3, 4, 5}, b, 1, 1}, {{6, 7, 8}, c, 2, 0}}, 0);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->numMeshes, 3);
    EXPECT_EQ(set->meshes[0].material, a);
    EXPECT_EQ(set->meshes[1].material, c);
    EXPECT_EQ(set->meshes[2].material, b);
}

// A material listed twice keeps one key (its first list index): its triangles
// form one mesh, in triangle order, and the order is the same however the
// triangles name it.
TEST_F(MeshSetTest, MaterialListedTwiceFormsOneMeshInTriangleOrder) {
    RpSurfaceMat* a = Material();
    RpSurfaceMat* b = Material();
    // The first triangle names a by index 2, behind b at 1, yet a must lead because it is also
    // listed at 0. No two triangles share a vertex, so the list ordering has no cause to move any
    // within a mesh.
    const std::vector<Input> inputs = {{{0, 1, 2}, a, 2},    {{3, 4, 5}, b, 1},
                                       {{6, 7, 8}, a, 0},    {{9, 10, 11}, b, 1},
                                       {{12, 13, 14}, a, 2}, {{15, 16, 17}, a, 0}};
    RpMeshSet* set = Build(inputs, 0);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->numMeshes, 2);
    EXPECT_EQ(set->meshes[0].material, a);
    EXPECT_EQ(Indices(set->meshes[0]),
              (std::vector<uint16_t>{0, 1, 2, 6, 7, 8, 12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(set->meshes[1].material, b);
    EXPECT_EQ(Indices(set->meshes[1]), (std::vector<uint16_t>{3, 4, 5, 9, 10, 11}));
}

TEST_F(MeshSetTest, StripsOfSmallMeshes) {
    RpSurfaceMat* m = Material();
    struct Case {
        const char* name;
        std::vector<Tri> tris;
        std::vector<uint16_t> strip;
    };
    // In the last case 1 2 3 is followed by 3 0 0 and then 0 1 2. With only 3 0 between them the
    // second triangle would start at position 5, an odd one, and be read as (1, 0, 2); the extra 0
    // moves it to position 6, where its winding holds.
    const Case cases[] = {
        {"isolated triangle", {{4, 5, 6}}, {4, 5, 6}},
        {"shared edge, consistent winding", {{0, 1, 2}, {2, 1, 3}}, {0, 1, 2, 3}},
        // Edge 1-2 runs the same way in both: two strips joined by repeats.
        {"shared edge, same direction", {{0, 1, 2}, {1, 2, 3}}, {1, 2, 3, 3, 0, 0, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<Input> inputs;
        for (const Tri& t : c.tris) inputs.push_back({t, m, 0});
        RpMeshSet* set = Build(inputs, RP_MESH_TRI_STRIP);
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(set->numMeshes, 1);
        // The exact strip pins down the builder's choice of start and joins; the decoded
        // comparison below confirms that the expected strip itself stands for the input triangles.
        EXPECT_EQ(Indices(set->meshes[0]), c.strip) << c.name;
        EXPECT_EQ(Sorted(DecodeStrip(set->meshes[0])), Sorted(c.tris)) << c.name;
        EXPECT_EQ(set->totalIndices, c.strip.size()) << c.name;
    }
}

TEST_F(MeshSetTest, TriangleListPassesTakeTrianglesSharingNoVertexYet) {
    RpSurfaceMat* m = Material();
    // The second triangle shares vertex 2 with the first: it waits for pass two.
    RpMeshSet* set =
        Build({{{0, 1, 2}, m, 0}, {{2, 3, 4}, m, 0}, {{5, 6, 7}, m, 0}, {{4, 8, 9}, m, 0}}, 0);
    ASSERT_NE(set, nullptr);
    // Pass one takes the first, third and fourth triangles. The fourth shares vertex 4 only with
    // the skipped second one, and a skipped triangle does not claim its vertices.
    EXPECT_EQ(DecodeList(set->meshes[0]),
              (std::vector<Tri>{{0, 1, 2}, {5, 6, 7}, {4, 8, 9}, {2, 3, 4}}));

    // A fan around one vertex places one triangle per pass, so its order holds.
    std::vector<Input> fan;
    std::vector<Tri> fanTris;
    for (uint16_t i = 1; i <= 6; ++i) {
        // All six triangles contain vertex 0, so after one is taken the others must wait for a
        // later pass.
        fanTris.push_back({0, i, uint16_t(i + 1)});
        fan.push_back({fanTris.back(), m, 0});
    }
    set = Build(fan, 0);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(DecodeList(set->meshes[0]), fanTris);
}

// A grid of quads split on random diagonals; closed into a torus when asked.
std::vector<Tri> Grid(std::mt19937& random, int width, int height, bool torus) {
    std::vector<Tri> tris;
    // An open grid has one cell fewer than vertices along each side; a torus also has the cells
    // that wrap round. With 3 by 3 vertices that is 4 quads or 9.
    const int cells = torus ? 0 : 1;
    for (int y = 0; y + cells < height; ++y) {
        for (int x = 0; x + cells < width; ++x) {
            const auto v = [&](int dx, int dy) {
                // The remainders wrap the far edge to the near one: in a 4 by 3 torus, cell x = 3,
                // y = 2 has (3 % 3) * 4 + 4 % 4 = 0 as its opposite corner. An open grid never
                // reaches the wrap.
                return uint16_t((y + dy) % height * width + (x + dx) % width);
            };
            // Both splits run the shared diagonal in opposite directions in their two triangles,
            // so the winding stays consistent whichever is drawn.
            if (random() % 2) {
                tris.push_back({v(0, 0), v(1, 0), v(1, 1)});
                tris.push_back({v(0, 0), v(1, 1), v(0, 1)});
            } else {
                tris.push_back({v(0, 0), v(1, 0), v(0, 1)});
                tris.push_back({v(1, 0), v(1, 1), v(0, 1)});
            }
        }
    }
    return tris;
}

// An icosahedron with every face split in four: 80 triangles, each with
// three neighbours.
std::vector<Tri> Sphere() {
    const std::vector<Tri> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                    {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                    {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                    {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    std::map<std::pair<uint16_t, uint16_t>, uint16_t> middles;
    // The corners use 0 to 11, so the 30 edge midpoints take 12 to 41.
    uint16_t next = 12;
    const auto middle = [&](uint16_t a, uint16_t b) {
        // Ordering the ends gives an edge one key from either side, so neighbouring faces share
        // its midpoint and the surface stays closed.
        const auto key = std::minmax(a, b);
        // The first face creates 12, 13 and 14 for edges 0-11, 11-5 and 5-0; the second face
        // starts with edge 0-5 and finds 14 again.
        auto [it, added] = middles.try_emplace(key, next);
        if (added) ++next;
        return it->second;
    };
    std::vector<Tri> tris;
    for (const Tri& f : faces) {
        const uint16_t ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
        // Three corner triangles and the middle one, all wound like the face they replace.
        tris.insert(tris.end(), {{f[0], ab, ca}, {f[1], bc, ab}, {f[2], ca, bc}, {ab, bc, ca}});
    }
    return tris;
}

// Open grid patches, tori and spheres (so that strips also start inside and
// grow both ways), with holes, flipped windings, both windings of one
// triangle and repeats, over three materials: every mesh, strip or list,
// holds exactly its material's triangles with their winding.
TEST_F(MeshSetTest, StripsAndListsHoldExactlyTheInputTrianglesWithTheirWinding) {
    // The middle material is translucent, so mesh order can differ from the order of this array.
    RpSurfaceMat* mats[3] = {Material(), Material(200), Material()};
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        // Each round has its own generator, so a seed printed by a failure can be rerun alone on
        // the same build.
        std::mt19937 random(seed);
        // A percentage of 0 never succeeds but still uses up a draw.
        const auto chance = [&](int percent) { return int(random() % 100) < percent; };
        std::vector<Tri> shape;
        int holes = int(random() % 40);
        switch (seed % 3) {
            case 0:
                shape = Grid(random, 3 + int(random() % 12), 3 + int(random() % 12), false);
                break;
            case 1:
                // Sides run from 3 to 14, so wrapping never gives a triangle two equal corners;
                // DecodeStrip would drop such a triangle and the comparison would fail.
                shape = Grid(random, 3 + int(random() % 12), 3 + int(random() % 12), true);
                // Half of the tori keep all their faces, which leaves no border for a strip to
                // start from.
                if (chance(50)) holes = 0;
                break;
            default:
                shape = Sphere();
                break;
        }
        const int flips = chance(50) ? 0 : 10;
        const int mixed = chance(50) ? 0 : 30;
        std::vector<Input> inputs;
        for (Tri t : shape) {
            if (chance(holes)) continue;
            // Exchanging two corners reverses the winding, so the neighbours now run their shared
            // edges in the same direction.
            if (chance(flips)) std::swap(t[1], t[2]);
            const int material = chance(mixed) ? int(random() % 3) : 0;
            inputs.push_back({t, mats[material], uint16_t(material)});
            if (chance(2))
                inputs.push_back({Tri{t[0], t[2], t[1]}, mats[material], uint16_t(material)});
            // Repeats whichever entry came last, which may be the reversed twin just added.
            if (chance(2)) inputs.push_back(inputs.back());
        }
        // Mixes the order so that neighbouring triangles no longer arrive next to each other.
        std::shuffle(inputs.begin(), inputs.end(), random);
        // Without triangles the build returns the shared empty set, which has no mesh to check.
        if (inputs.empty()) continue;

        for (uint32_t flags : {uint32_t(RP_MESH_TRI_STRIP), 0u}) {
            RpMeshSet* set = Build(inputs, flags);
            ASSERT_NE(set, nullptr);
            uint32_t total = 0;
            for (uint32_t m = 0; m < set->numMeshes; ++m) {
                const RpMeshSlice& mesh = set->meshes[m];
                std::vector<Tri> expected;
                // Picked by material pointer, since a mesh's position in the set says nothing
                // about the index its triangles used.
                for (const Input& in : inputs)
                    if (in.material == mesh.material) expected.push_back(in.tri);
                const std::vector<Tri> got = flags ? DecodeStrip(mesh) : DecodeList(mesh);
                ASSERT_EQ(Sorted(got), Sorted(expected)) << "seed " << seed << " flags " << flags;
                total += mesh.numIndices;
            }
            EXPECT_EQ(total, set->totalIndices);
        }
    }
}

TEST_F(MeshSetTest, FailedBuildLeavesTheBuilderToTheCaller) {
    RpSurfaceMat* m = Material();
    RpMeshBuilder* builder = RpMeshBuilder_Create(2);
    ASSERT_NE(builder, nullptr);
    RpMeshBuilder_AddTriangle(builder, m, 0, 1, 2, 0, 0, 0, 0);
    RpMeshBuilder_AddTriangle(builder, m, 2, 1, 3, 0, 0, 0, 0);
    for (uint32_t flags : {0u, uint32_t(RP_MESH_TRI_STRIP)}) {
        // Every allocation now fails, so the build has to give up without consuming or changing
        // the builder.
        test::TestMemory::RefuseAll();
        EXPECT_EQ(RpMeshSet_Build(builder, flags), nullptr);
        test::TestMemory::RefuseNothing();
        EXPECT_EQ(TakeFault().code, RW_ERR_NO_MEMORY);
        // Both triangles must still be there, as the same builder is tried again with the other
        // flags.
        EXPECT_EQ(builder->count, 2);
    }
    // No build succeeded, so the builder still belongs to the test.
    RpMeshBuilder_Destroy(builder);
}

// The mesh-set extension of geometry through the extension chunk writer and reader.
class MeshSetStreamTest : public MeshSetTest {
protected:
    void TearDown() override {
        // Geometries refer to materials that the base fixture destroys, so they go first.
        for (RpGeomData* geometry : geometries) RpGeomData_Destroy(geometry);
        MeshSetTest::TearDown();
    }

    RpGeomData* Geometry(int32_t vertices, int32_t triangles, uint32_t format,
                         RpSurfaceMat* material) {
        RpGeomData* geometry = RpGeomData_Create(vertices, triangles, format);
        EXPECT_NE(geometry, nullptr);
        geometries.push_back(geometry);
        // A filler takes list index 0 and puts the caller's material at 1, so a reader that always
        // picked the first entry would be caught.
        RpSurfaceMatList_Append(&geometry->matList, Material());
        RpSurfaceMatList_Append(&geometry->matList, material);
        return geometry;
    }

    static std::vector<uint8_t> WriteExtension(RpGeomData* geometry) {
        RwByteStream* out = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
        EXPECT_TRUE(RwExtensionTable_WriteChunk(RpGeomData_ExtensionTable(), out, geometry));
        RwStreamMemory memory{};
        // Closing a written memory stream hands its buffer to the caller, who copies it and frees
        // it through the kernel.
        EXPECT_TRUE(RwByteStream_Close(out, &memory));
        std::vector<uint8_t> bytes(memory.buffer, memory.buffer + memory.size);
        RwKernel_Free(memory.buffer);
        return bytes;
    }

    // The bytes are taken by value because the stream is given a mutable pointer to them; they
    // must outlive the stream.
    static bool ReadExtension(RpGeomData* geometry, std::vector<uint8_t> bytes) {
        RwStreamMemory memory{bytes.data(), uint32_t(bytes.size())};
        RwByteStream* in = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        const bool ok =
            RwExtensionTable_ReadChunk(RpGeomData_ExtensionTable(), in, geometry) != nullptr;
        RwByteStream_Close(in, nullptr);
        return ok;
    }

    // RpMeshSet_StreamRead over a body, for an owner of 4 vertices and 2 materials.
    RpMeshSet* ReadBody(test::ByteBuilder body, bool native = false) {
        RpSurfaceMatList list;
        RpSurfaceMatList_Init(&list);
        RpSurfaceMatList_Append(&list, Material());
        RpSurfaceMatList_Append(&list, Material());
        RwStreamMemory memory{body.data(), uint32_t(body.size())};
        RwByteStream* in = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        // The owner has 4 vertices, so 0 to 3 are the valid indices, and material indices 0 and 1
        // are valid.
        RpMeshSet* set = RpMeshSet_StreamRead(in, int32_t(body.size()), &list, 4, native);
        RwByteStream_Close(in, nullptr);
        // The set may outlive this list: the materials stay in the fixture until teardown, after
        // the sets are gone.
        RpSurfaceMatList_Release(&list);
        if (set) sets.push_back(set);
        return set;
    }

    std::vector<RpGeomData*> geometries;
};

TEST_F(MeshSetStreamTest, GeometryMeshSetRoundTrips) {
    RpSurfaceMat* m = Material();
    RpGeomData* source = Geometry(5, 3, RP_GEOM_TRISTRIP, m);
    // These three fit one strip, 0 1 2 3 4, with the middle triangle at an odd position.
    const Tri tris[] = {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}};
    for (int t = 0; t < 3; ++t) {
        RpGeomData_SetTriangleVertices(source, t, tris[t][0], tris[t][1], tris[t][2]);
        // Index 1 is m in the list that Geometry fills.
        source->triangles[t].material = 1;
    }
    ASSERT_TRUE(RpGeomData_BuildMeshSet(source));
    const std::vector<uint8_t> bytes = WriteExtension(source);

    RpGeomData* copy = Geometry(5, 3, RP_GEOM_TRISTRIP, m);
    ASSERT_TRUE(ReadExtension(copy, bytes));
    const RpMeshSet* a = source->meshSet;
    const RpMeshSet* b = copy->meshSet;
    ASSERT_NE(b, nullptr);
    // A set read from a stream gets a serial of its own; the serial is not carried over.
    EXPECT_NE(b->serial, a->serial);
    EXPECT_EQ(b->flags, a->flags);
    EXPECT_EQ(b->totalIndices, a->totalIndices);
    ASSERT_EQ(b->numMeshes, 1);
    EXPECT_EQ(b->meshes[0].material, m);
    EXPECT_EQ(Indices(b->meshes[0]), Indices(a->meshes[0]));

    // Header, one mesh record and every index as 32 bits, in a 0x50E sub-chunk.
    const uint32_t body = 12 + 8 + 4 * a->totalIndices;
    // Two chunk headers of 12 bytes surround the body. With five indices the body is 12 + 8 + 20 =
    // 40 bytes and the whole is 64.
    ASSERT_EQ(bytes.size(), 12 + 12 + body);
    test::ByteBuilder head;
    // The outer size counts the inner chunk's 12-byte header as well as its body.
    head.chunk(RW_CHUNK_EXTENSION, 12 + body)
        .chunk(0x50E, body)
        .u32(RP_MESH_TRI_STRIP)
        .u32(1)
        .u32(a->totalIndices);
    // The mesh record holds its index count and then the material's list index, not a pointer.
    head.u32(a->totalIndices).i32(1);
    // Compares only the bytes up to the first index; the indices themselves were compared above.
    EXPECT_TRUE(std::equal(head.bytes().begin(), head.bytes().end(), bytes.begin()));

    // A set supplied by the stream is kept by the next build.
    RpMeshSet* read = copy->meshSet;
    EXPECT_TRUE(RpGeomData_BuildMeshSet(copy));
    EXPECT_EQ(copy->meshSet, read);
}

TEST_F(MeshSetStreamTest, NativeOwnerStreamsNoIndices) {
    RpSurfaceMat* m = Material();
    RpGeomData* source = Geometry(0, 0, RP_GEOM_NATIVE, m);
    RpMeshBuilder* builder = RpMeshBuilder_Create(1);
    RpMeshBuilder_AddTriangle(builder, m, 0, 1, 2, 1, 0, 0, 0);
    // Attached to the geometry and left out of the fixture's sets, so that it is not destroyed
    // twice.
    source->meshSet = RpMeshSet_Build(builder, 0);
    ASSERT_NE(source->meshSet, nullptr);
    const std::vector<uint8_t> bytes = WriteExtension(source);
    // Two chunk headers, the set header and one mesh record: 44 bytes, with nothing after the
    // record.
    EXPECT_EQ(bytes.size(), 12 + 12 + 12 + 8u);

    RpGeomData* copy = Geometry(0, 0, RP_GEOM_NATIVE, m);
    ASSERT_TRUE(ReadExtension(copy, bytes));
    ASSERT_NE(copy->meshSet, nullptr);
    EXPECT_EQ(copy->meshSet->totalIndices, 3u);
    ASSERT_EQ(copy->meshSet->numMeshes, 1);
    EXPECT_EQ(copy->meshSet->meshes[0].numIndices, 3u);
    // The count survives without data, so a native mesh's indices must not be walked by
    // numIndices.
    EXPECT_EQ(copy->meshSet->meshes[0].indices, nullptr);
    EXPECT_EQ(copy->meshSet->meshes[0].material, m);
}

TEST_F(MeshSetStreamTest, ReadRefusesSetsThatDisagreeWithTheirOwner) {
    // Writes the fields exactly as given, without checking that they agree, so each case can break
    // one rule.
    const auto body = [](uint32_t meshes, uint32_t total,
                         std::vector<std::pair<uint32_t, int32_t>> records,
                         std::vector<uint32_t> indices) {
        test::ByteBuilder b;
        b.u32(RP_MESH_TRI_STRIP).u32(meshes).u32(total);
        for (auto [count, material] : records) b.u32(count).i32(material);
        for (uint32_t index : indices) b.u32(index);
        return b;
    };
    // The well-formed body must be accepted first; otherwise the refusals below could have some
    // other cause.
    ASSERT_NE(ReadBody(body(1, 4, {{4, 1}}, {0, 1, 2, 3})), nullptr);
    struct Case {
        const char* name;
        test::ByteBuilder bytes;
    };
    // Cut to 16 bits, index 0x10001 would become 1 and pass the vertex limit, and 0x10000 meshes
    // would become 0, so both must be checked at full width. In the second case the counts add up
    // to 7 against a total of 4; the short header has 8 of its 12 bytes.
    const Case cases[] = {
        {"total above the meshes' counts", body(1, 5, {{4, 1}}, {0, 1, 2, 3, 0})},
        {"total below the meshes' counts", body(2, 4, {{4, 1}, {3, 0}}, {0, 1, 2, 3})},
        {"material past the list", body(1, 4, {{4, 2}}, {0, 1, 2, 3})},
        {"negative material", body(1, 4, {{4, -1}}, {0, 1, 2, 3})},
        {"index past the vertices", body(1, 4, {{4, 0}}, {0, 1, 4, 3})},
        {"index past 16 bits", body(1, 4, {{4, 0}}, {0, 0x10001, 2, 3})},
        {"fewer indices than the total", body(1, 4, {{4, 0}}, {0, 1, 2})},
        {"more meshes than fit", body(0x10000, 0, {}, {})},
        {"header cut short", test::ByteBuilder().u32(1).u32(0)},
    };
    for (const Case& c : cases) {
        // Clears any earlier fault, so the one checked below comes from this read.
        TakeFault();
        EXPECT_EQ(ReadBody(c.bytes), nullptr) << c.name;
        // Returning null is not enough: the reader must also report why.
        EXPECT_NE(TakeFault().code, RW_FAULT_EMPTY) << c.name;
    }
    // A native owner's set carries no indices to check.
    EXPECT_NE(ReadBody(body(1, 4, {{4, 1}}, {}), true), nullptr);
}

}  // namespace
