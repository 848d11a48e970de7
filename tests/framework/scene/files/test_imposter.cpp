// Imposters: the atlas file and its checks, rendering the atlas from a model
// scene file written with the project's writers, storing and reusing it, and
// the cells the quads pick.

#include "framework/scene/imposter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <sstream>

#include "engine/core/image/surface.h"
#include "engine/core/little_endian.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_system.h"
#include "engine/world/random.h"
#include "framework/scene/imposter_file.h"
#include "framework/scene/layer_manager.h"
#include "platform/win32/file_replace.h"
#include "scene_fixture.h"
#include "tests/support/fault_log.h"
#include "tests/support/im3d_capture.h"
#include "tests/support/skinned_box.h"

namespace scene_test {
namespace {

constexpr char kModelFile[] = "Customers/Models/chr_cu00_customers.rws";
constexpr char kModelOnDisk[] =
    "Customers/Models/chr_cu00_customers_&.rws";  // scene files carry "_&"
// The name of a group inside the model file, not of a file. The atlas takes its name from this and
// its folder from the model file.
constexpr char kModel[] = "chr_cu08_mimi";
constexpr char kAtlasFile[] = "Customers/Models/chr_cu08_mimi_imp&.rws";
// The two lengths differ so that a mix-up of idle and walk shows in the durations read back.
constexpr float kIdle = 1.0f, kWalk = 1.2f;

Writer SkinnedBox() {
    return [](RwByteStream* s) {
        RpClump* clump = test::skinned_box::MakeClump();
        const bool written = clump && RpClump_StreamWrite(clump, s);
        // The clump is built anew for each write and destroyed even when the write fails. The null
        // check covers a clump that could not be made.
        if (clump) RpClump_Destroy(clump);
        return written;
    };
}

// The box's bend animation stretched to the duration.
Writer Bend(float duration) {
    return [duration](RwByteStream* s) {
        RtKeyAnim* anim = test::skinned_box::MakeBendAnim();
        if (!anim) return false;
        anim->duration = duration;
        auto* keys = static_cast<RtRotTransKey*>(anim->keys);
        // Keys 2 and 3 move to the new end along with the duration, so the keys still span the
        // whole animation. The poses themselves are unchanged.
        keys[2].head.time = keys[3].head.time = duration;
        const bool written = RtKeyAnim_StreamWrite(anim, s) != 0;
        RtKeyAnim_Destroy(anim);
        return written;
    };
}

// Seen by a camera at the origin looking along +z: 0.9 wide across x, 1.8 high.
void ExpectQuad(const ImposterRecord& record, const RwVec3& feet) {
    // Corners run bottom left, top left, bottom right, top right, with the feet at the middle of
    // the bottom edge. Feet at (0, 0, 10) give corner 0 at (-0.45, 0, 10) and corner 3 at (0.45,
    // 1.8, 10).
    const RwVec3 corners[4] = {{feet.x - 0.45f, feet.y, feet.z},
                               {feet.x - 0.45f, feet.y + 1.8f, feet.z},
                               {feet.x + 0.45f, feet.y, feet.z},
                               {feet.x + 0.45f, feet.y + 1.8f, feet.z}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(record.quad[k].position.x, corners[k].x, 1e-5f);
        EXPECT_NEAR(record.quad[k].position.y, corners[k].y, 1e-5f);
        EXPECT_NEAR(record.quad[k].position.z, corners[k].z, 1e-5f);
    }
}

class ImposterTest : public SceneTest {
protected:
    // The scene plug-ins and the particle ones: the style guide looks for
    // particle systems on every atomic a scene file reads, as the program's
    // engine always has them.
    void SetUp() override {
        SceneTest::SetUp();
        ASSERT_TRUE(Init());
        ASSERT_TRUE(mkdata::AttachScenePlugins());
        ASSERT_TRUE(RpRandGen_AttachPlugin() && RpParticleBatch_Attach() && RpParticleSys_Attach());
        ASSERT_TRUE(Start());
        ASSERT_TRUE(test::MountTree(tree));
        ASSERT_TRUE(Rt2dPlayer_OpenModule());
        // Set last, so that after a failed step above, TearDown does not close a module or file
        // manager that may not have been opened.
        started = true;
    }
    void TearDown() override {
        // Clears the forced write failure, which would otherwise carry over into later tests.
        win32::SetFileReplaceFailureForTest(-1);
        SceneTest::TearDown();
    }

    // The model group with the clump and its animation groups.
    void SaveModel(bool withWalk = true) {
        // The animation groups nest inside the model's group: the GroupEnd here closes the idle
        // group, and the one pushed last closes the model.
        std::vector<Writer> writers{Group(kModel), SkinnedBox(), Group("chr_cu08_mimi_idle01"),
                                    Bend(kIdle), GroupEnd()};
        if (withWalk)
            writers.insert(writers.end(), {Group("chr_cu08_mimi_walk"), Bend(kWalk), GroupEnd()});
        writers.push_back(GroupEnd());
        Save(kModelOnDisk, Written(writers));
    }

    // The cells the camera was pointed at, from the device's viewports.
    static std::set<std::pair<int, int>> RenderedCells() {
        std::set<std::pair<int, int>> cells;
        for (const std::string& line : Lines()) {
            std::istringstream words(line);
            std::string call;
            int x = 0, y = 0, w = 0, h = 0;
            if (words >> call >> x >> y >> w >> h && call == "SetViewport" && w == 25 && h == 51)
                cells.insert({x, y});
        }
        return cells;
    }

    std::string AtlasBytes() const { return tree.read(kAtlasFile); }
};

TEST(ImposterNames, TheAtlasLiesBesideTheModelFile) {
    EXPECT_EQ(Imposter::FileName("Customers/Models/chr_cu00_customers.rws", "chr_cu08_mimi"),
              "Customers/Models/chr_cu08_mimi_imp&.rws");
    // The model file's own name is dropped after its last slash of either kind, and that slash is
    // kept as written. With no folder, the atlas name stands alone.
    EXPECT_EQ(Imposter::FileName("Customers\\chr.rws", "a"), "Customers\\a_imp&.rws");
    EXPECT_EQ(Imposter::FileName("chr.rws", "b"), "b_imp&.rws");
}

// Column k shows the model from k x 36 degrees around it: 0 from behind, 5
// from the front, 2 or 8 from the sides; straight below the camera, 0.
TEST(ImposterCells, ColumnsByViewAndRowsByTime) {
    // The direction the model faces. Height plays no part in the angle: (0, -5, 3) still counts as
    // straight behind. The sides fall between columns, 90 / 36 = 2.5, and come out mirrored, as 2
    // and 10 - 2 = 8.
    const RwVec3 away{0, 0, 1};
    const struct {
        RwVec3 toRecord;
        int32_t column;
    } columns[] = {
        {{0, -5, 3}, 0}, {{0, 0, -3}, 5}, {{4, 2, 0}, 2}, {{-4, 0, 0}, 8}, {{0, -9, 0}, 0}};
    for (const auto& c : columns) EXPECT_EQ(ImposterColumn(c.toRecord, away, 10), c.column);
    // Rows cut the fraction off: 0.61 / 1.2 x 10 = 5.08 gives 5, and 0.1 / 1.2 x 10 = 0.83 gives
    // 0. The very end would give 10 and is held to the last row, 9. A duration of zero or less
    // gives row 0.
    const struct {
        float time, duration;
        int32_t row;
    } rows[] = {
        {0.61f, 1.2f, 5}, {0.1f, 1.2f, 0}, {1.2f, 1.2f, 9}, {0.5f, 0.0f, 0}, {0.5f, -1.0f, 0}};
    for (const auto& r : rows)
        EXPECT_EQ(ImposterRow(r.time, r.duration), r.row) << r.time << " " << r.duration;
}

TEST_F(ImposterTest, UpdateQuadsWrapsTimeAndPicksTheCells) {
    // The imposter record sits at the front of a larger 272-byte record, so the group must step by
    // the size it is given and not by sizeof(ImposterRecord).
    struct Record {
        ImposterRecord imposter;
        uint8_t crowdData[272 - sizeof(ImposterRecord)];
    } records[2]{};
    Imposter imposter;
    imposter.idleDuration = kIdle;
    imposter.walkDuration = kWalk;
    imposter.AddGroup(records, sizeof(Record), 2);
    // The records started zeroed, so these values come from AddGroup. Checking the second record
    // shows that the stride was used.
    EXPECT_EQ(records[1].imposter.placement.flags & 0x20003u, 0x20003u);
    EXPECT_EQ(records[1].imposter.quad[3].colour, 0xFFFFFFFFu);
    records[0].imposter.placement.pos = {0, 0, 10};  // facing +z, away from the camera
    records[1].imposter.animIndex = 1;
    records[1].imposter.placement.pos = {0, 0, -10};  // facing +z, toward it
    records[1].imposter.animTime = 0.6f;

    RwCamera* camera = RwCamera_Create();
    RwXform* frame = RwXform_Create();
    RwAttachable_SetXform(&camera->object, frame);
    // Time moves on before the cells are picked: the walk goes from 0.6 to 0.61, safely inside row
    // 5, and the idle from 0 to 0.01, in row 0.
    imposter.UpdateQuads(camera, 0.01f);
    const ImposterRecord& idle = records[0].imposter;
    const ImposterRecord& walk = records[1].imposter;
    // Twenty columns across both halves make each 0.05 wide, and ten rows make each 0.1 high.
    // Corner 0 takes the cell's right and bottom edges, corner 3 the left and top ones, so the
    // picture is mirrored across the quad.
    EXPECT_FLOAT_EQ(idle.quad[0].u, 0.05f);  // column 0, row 0
    EXPECT_FLOAT_EQ(idle.quad[0].v, 0.1f);
    ExpectQuad(idle, {0, 0, 10});
    EXPECT_NEAR(walk.quad[3].u, 0.5f + 0.25f, 1e-6f);  // column 5 of the walk half, row 5
    EXPECT_NEAR(walk.quad[3].v, 0.5f, 1e-6f);
    imposter.UpdateQuads(camera, 0.69f);  // 1.3 wraps to 0.1
    EXPECT_NEAR(walk.animTime, 0.1f, 1e-5f);
    EXPECT_NEAR(walk.quad[3].v, 0.0f, 1e-6f);
    imposter.groups.clear();
    RwAttachable_DetachXform(&camera->object);
    RwXform_Destroy(frame);
    RwCamera_Destroy(camera);
}

// The scene file's model is rendered into the 200 cells, stored, and read
// back by the next imposter without rendering; its quads are drawn as one
// indexed list per group with the atlas's states.
TEST_F(ImposterTest, CreateRendersTheCellsStoresTheAtlasAndReusesIt) {
    SaveModel();
    Imposter imposter;
    // Cleared after the model is written, so that the log holds just what CreateImposter draws.
    ClearLog();
    ASSERT_TRUE(imposter.CreateImposter(kModelFile, kModel));
    ASSERT_NE(imposter.texture, nullptr);
    EXPECT_FLOAT_EQ(imposter.idleDuration, kIdle);
    EXPECT_FLOAT_EQ(imposter.walkDuration, kWalk);
    // Two halves of ten columns and ten rows make 200 cells. Columns are 25.5 texels apart,
    // rounded down: 0, 25, 51, 76 and so on to 229. The walk half starts at 256, and the last row
    // at 459 ends at 510, within the 512 texels.
    std::set<std::pair<int, int>> expected;
    for (int row = 0; row < 10; ++row)
        for (int half = 0; half < 2; ++half)
            for (int column = 0; column < 10; ++column)
                expected.insert({half * 256 + column * 51 / 2, row * 51});
    EXPECT_EQ(RenderedCells(), expected);
    EXPECT_EQ(imposter.texture->surface->width, 512);
    const std::string stored = AtlasBytes();
    ASSERT_FALSE(stored.empty());

    Imposter again;
    ClearLog();
    ASSERT_TRUE(again.CreateImposter(kModelFile, kModel));
    // No cell viewport and no scene begun means the picture came from the stored file. The walk
    // duration must come from there too.
    EXPECT_TRUE(RenderedCells().empty());
    EXPECT_EQ(Count("BeginScene"), 0u);
    EXPECT_FLOAT_EQ(again.walkDuration, kWalk);
    EXPECT_EQ(AtlasBytes(), stored);

    ASSERT_TRUE(LayerManager::Init());
    {
        test::Im3dCapture capture;
        ImposterRecord records[3]{};
        again.AddGroup(records, sizeof(ImposterRecord), 3);
        RwCamera* camera = RwCamera_Create();
        RwXform* frame = RwXform_Create();
        RwAttachable_SetXform(&camera->object, frame);
        // The camera needs its own colour and depth surfaces before BeginUpdate; the test makes
        // them and so must destroy them.
        camera->frameBuffer = RwSurface_Create(64, 64, 0, RW_SURFACE_CAMERA);
        camera->depthBuffer = RwSurface_Create(64, 64, 0, RW_SURFACE_DEPTH);
        again.UpdateQuads(camera, 0.0f);
        ASSERT_TRUE(RwCamera_BeginUpdate(camera));
        again.Render();
        RwCamera_EndUpdate(camera);
        ASSERT_EQ(capture.batches.size(), 1u);
        EXPECT_EQ(capture.batches[0].flags, 25u);
        EXPECT_EQ(capture.batches[0].vertices.size(), 12u);
        // Four vertices a record, 12 for three. Each quad is two triangles sharing the edge
        // between its corners 1 and 2, and each record's indices start four higher than the last
        // one's.
        EXPECT_EQ(capture.batches[0].indices,
                  (std::vector<uint16_t>{0, 1, 2, 1, 2, 3, 4, 5, 6, 5, 6, 7, 8, 9, 10, 9, 10, 11}));
        for (RwSurface* surface : {camera->frameBuffer, camera->depthBuffer})
            RwSurface_Destroy(surface);
        // Cleared once the surfaces are gone, so that the camera is not destroyed while still
        // pointing at them.
        camera->frameBuffer = camera->depthBuffer = nullptr;
        RwAttachable_DetachXform(&camera->object);
        RwXform_Destroy(frame);
        RwCamera_Destroy(camera);
    }
    LayerManager::Shutdown();
}

// A deleted atlas is made again; a damaged one is replaced, not used.
TEST_F(ImposterTest, AMissingOrDamagedAtlasIsRenderedAndStoredAgain) {
    SaveModel();
    {
        Imposter first;
        ASSERT_TRUE(first.CreateImposter(kModelFile, kModel));
    }
    const std::string stored = AtlasBytes();
    // The empty string stands for deleting the file. The other two leave a file in place that must
    // be refused: one missing its last four bytes, one that is no atlas at all.
    for (const std::string& damaged :
         {std::string(), stored.substr(0, stored.size() - 4), std::string("junk")}) {
        if (damaged.empty())
            std::filesystem::remove(tree.path(kAtlasFile));
        else
            tree.write(kAtlasFile, damaged);
        Imposter imposter;
        ClearLog();
        ASSERT_TRUE(imposter.CreateImposter(kModelFile, kModel));
        EXPECT_EQ(RenderedCells().size(), 200u);
        // Rendering the same model again must give the very same bytes, so the new file can be
        // compared with the first.
        EXPECT_EQ(AtlasBytes(), stored);
    }
}

TEST_F(ImposterTest, AnAtlasThatCannotBeStoredIsStillUsed) {
    SaveModel();
    test::FaultLog faults;
    // Makes storing the file fail. The fault log is already listening, so the write error is heard
    // although CreateImposter still succeeds with its rendered texture.
    win32::SetFileReplaceFailureForTest(100);
    Imposter imposter;
    ASSERT_TRUE(imposter.CreateImposter(kModelFile, kModel));
    EXPECT_NE(imposter.texture, nullptr);
    EXPECT_TRUE(faults.Heard(RW_ERR_WRITE)) << faults.Describe();
    EXPECT_FALSE(std::filesystem::exists(tree.path(kAtlasFile)));
}

TEST_F(ImposterTest, AModelWithoutItsAnimationsOrGroupMakesNone) {
    Imposter imposter;
    EXPECT_FALSE(imposter.CreateImposter(kModelFile, kModel));  // no file
    // Writes the model with its idle but no walk: one missing animation is enough to refuse it.
    SaveModel(false);
    EXPECT_FALSE(imposter.CreateImposter(kModelFile, kModel));
    EXPECT_EQ(imposter.texture, nullptr);
    SaveModel();
    // Drops the cached scene file so that the complete model is read from disk. Otherwise the
    // refusal below could be due to the missing walk and not to the unknown group name.
    RWSfile::ShutdownCache();
    EXPECT_FALSE(imposter.CreateImposter(kModelFile, "chr_cu09_other"));
    EXPECT_FALSE(std::filesystem::exists(tree.path(kAtlasFile)));
}

// Each field the reader checks, broken in a stored file: it reads as none.
TEST_F(ImposterTest, TheReaderRefusesAnythingButTheStoredShape) {
    RwTex* texture = mkdata::BuildTexture("atlas", 4, 4, 0xFF00FFFFu, false);
    ASSERT_NE(texture, nullptr);
    const std::vector<uint8_t> good = ImposterFile_Bytes({texture, kIdle, kWalk, 10});
    RwTex_Release(texture);
    ASSERT_GT(good.size(), 24u);
    // The chunk comes last: a 12-byte header with the type at +0 and the length at +4, then the
    // idle duration at +12, the walk at +16 and the direction count at +20.
    const size_t chunk = good.size() - 24;  // the 0xFE3365 header
    const auto read = [](const std::vector<uint8_t>& bytes) {
        RwStreamMemory memory{const_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size())};
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        ImposterAtlas atlas;
        const bool ok = ImposterFile_Read(stream, &atlas);
        RwByteStream_Close(stream, nullptr);
        // After a successful read the texture belongs to the caller, who has to release it.
        if (ok) RwTex_Release(atlas.texture);
        return ok;
    };
    // The untouched bytes must be read first; otherwise the refusals below would prove nothing
    // about the field each one breaks.
    EXPECT_TRUE(read(good));
    // Overwrites four bytes in a copy, so each case differs from the good file in one field.
    const auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        RwLE_PutU32(bytes.data() + at, value);
        return bytes;
    };
    const auto floatBits = [](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return bits;
    };
    // The stored chunk is 12 bytes long, so a length of 16 is wrong. Durations must be finite and
    // above zero, and the last case cuts into the direction count.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"no dictionary", patched(0, 0x16 + 1)},
        {"another chunk type", patched(chunk, 0xFE3366)},
        {"a longer chunk", patched(chunk + 4, 16)},
        {"idle of zero", patched(chunk + 12, floatBits(0.0f))},
        {"negative walk", patched(chunk + 16, floatBits(-1.2f))},
        {"walk not a number",
         patched(chunk + 16, floatBits(std::numeric_limits<float>::quiet_NaN()))},
        {"infinite idle", patched(chunk + 12, floatBits(std::numeric_limits<float>::infinity()))},
        {"nine directions", patched(chunk + 20, 9)},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 2)},
    };
    for (const auto& c : cases) EXPECT_FALSE(read(c.bytes)) << c.what;
}

}  // namespace
}  // namespace scene_test
