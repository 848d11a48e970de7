// Mess decals and trash on the level-3 generated shop, drawn from the
// engine's seeded generator: where they land, the marks and the cleaner's
// messages, fading, falling and settling, the paid clean-up and clearing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/scene/inches.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_names.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "tests/game/shop/mess/mess_fixture.h"
#include "tests/support/engine_call_log.h"
#include "tests/support/im3d_capture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/shop_scene_test_seam.h"

namespace shop_test {
namespace {

constexpr RwVec3 kEast{1.0f, 0.0f, 0.0f};

// Bounds every vertex of every piece of the decal, in whatever space the vertices are stored. A
// decal without pieces gives back the inverted starting box, so callers check for pieces first.
RwBounds3 Extent(const MessDecal& decal) {
    // Starts inside out, the maximum at -1e9 and the minimum at 1e9, so the first vertex replaces
    // both corners.
    RwBounds3 box{{-1e9f, -1e9f, -1e9f}, {1e9f, 1e9f, 1e9f}};
    for (const auto& piece : decal.Pieces())
        for (const RwInstantVertex& v : piece) {
            box.maximum = {std::max(box.maximum.x, v.position.x),
                           std::max(box.maximum.y, v.position.y),
                           std::max(box.maximum.z, v.position.z)};
            box.minimum = {std::min(box.minimum.x, v.position.x),
                           std::min(box.minimum.y, v.position.y),
                           std::min(box.minimum.z, v.position.z)};
        }
    return box;
}

// The side of the last projection's square, from its texture gradient.
float ProjectedSize(const DecalProjector& projector, const RwVec3& at) {
    // Two points one unit apart differ in texture space by 1 / side, whichever way the square is
    // turned: a side of 2 gives a distance of 0.5, and 1 / 0.5 is 2 again. The projector keeps
    // just its latest projection, so measure before the next decal is laid.
    const RwVec3 a = projector.ProjectPoint(at);
    const RwVec3 b = projector.ProjectPoint(RwVec3_Add(at, RwVec3{1.0f, 0.0f, 0.0f}));
    return 1.0f / std::hypot(b.x - a.x, b.y - a.y);
}

// An upright, unrotated pose at the given point, looking along +Z. The rows are filled by hand
// because the zeroed matrix has no axes.
RwXformMatrix Standing(const RwVec3& at) {
    RwXformMatrix m{};
    m.right = {1.0f, 0.0f, 0.0f};
    m.up = {0.0f, 1.0f, 0.0f};
    m.at = {0.0f, 0.0f, 1.0f};
    m.pos = at;
    return m;
}

// Mess is kept per block of two by two cells, under the block's even corner cell. Cell (5, 7)
// therefore rounds down to (4, 6), and that corner gives the key, the mark and the cleaner's job.
TEST_F(MessTest, AWalkersDirtLiesOnItsBlockAndCallsTheCleaner) {
    view->AddMessAtCell(5, 7, &kEast);
    const int key = Key(4, 6);
    ASSERT_EQ(view->Mess().Decals().count(key), 1u);
    const MessDecal& decal = view->Mess().Decals().at(key);
    // The two marks are separate: dirt sets the plain one and leaves the decal mark clear, while
    // vomit sets both.
    EXPECT_TRUE(Block(4, 6).IsMarked());
    EXPECT_FALSE(Block(4, 6).HasDecalMark());
    EXPECT_EQ(decal.Column(), 4);
    EXPECT_EQ(decal.Row(), 6);
    // Kinds 2 to 8 are the walkers' dirt; kind 1 is vomit, so a random draw here must not give it.
    EXPECT_GE(decal.Kind(), 2);
    EXPECT_LE(decal.Kind(), 8);
    EXPECT_EQ(decal.Fading(), 1);
    EXPECT_EQ(decal.Alpha(), 0.0f);
    ASSERT_FALSE(decal.Pieces().empty());
    const RwBounds3 box = Extent(decal);
    const RwVec3 centre = BlockCentre(4, 6);
    EXPECT_NEAR(box.maximum.y, centre.y + 0.0254f, 0.001f) << "just off the floor";
    const RwVec3 middle = view->Mess().Projector().ProjectPoint(centre);
    EXPECT_NEAR(middle.x, 0.5f, 0.001f) << "centred on the block";
    EXPECT_NEAR(middle.y, 0.5f, 0.001f) << "centred on the block";
    const float size = ProjectedSize(view->Mess().Projector(), centre);
    EXPECT_GE(size, Inches(1) - 0.01f);
    EXPECT_LE(size, Inches(3) + 0.01f);
    EXPECT_TRUE(Learned(key));

    // A second walker's dirt replaces the record; vomit is refused there.
    view->AddMessAtCell(4, 6, &kEast);
    // Cell (4, 6) lies in the same block as (5, 7), so the count stays at one even though a second
    // decal was laid.
    ASSERT_EQ(view->Mess().Decals().size(), 1u);
    EXPECT_NE(ProjectedSize(view->Mess().Projector(), centre), size) << "another draw";
    RwVec3 cell{};
    view->Grids().Floor().CellToWorld(4, 6, &cell);
    const RwXformMatrix sick = Standing(RwVec3_Add(cell, RwVec3{1.0f, 3.0f, 0.0f}));
    view->AddMessAhead(&sick, Inches(30), 1, 1);
    // The record is looked up afresh, since the entry under this key has been replaced since the
    // first decal was read. A refused vomit must change neither the kind nor the decal mark.
    EXPECT_NE(view->Mess().Decals().at(key).Kind(), 1);
    EXPECT_FALSE(Block(4, 6).HasDecalMark());
}

// Covers the path that takes its kind and fade from the caller, unlike a walker's dirt, which
// draws its kind and starts by fading in.
TEST_F(MessTest, VomitAheadMarksBothBytesAndKeepsItsKindAndFade) {
    int column = 0;
    int row = 0;
    // The index counts from 0, so 3 skips three free blocks and takes the fourth.
    ASSERT_TRUE(FreeBlock(3, &column, &row));
    RwVec3 cell{};
    view->Grids().Floor().CellToWorld(column, row, &cell);
    // On its feet beside the cell's middle.
    const RwXformMatrix sick = Standing(RwVec3_Add(cell, RwVec3{1.0f, 0.0f, 0.0f}));
    // The last two arguments are the kind and the fade; they come back below as Kind() 1 and
    // Fading() 0, a decal that is steady from the start.
    view->AddMessAhead(&sick, Inches(30), 1, 0);
    const int key = Key(column, row);
    ASSERT_EQ(view->Mess().Decals().count(key), 1u);
    const MessDecal& decal = view->Mess().Decals().at(key);
    EXPECT_EQ(decal.Kind(), 1);
    EXPECT_EQ(decal.Fading(), 0);
    EXPECT_FALSE(decal.Pieces().empty());
    EXPECT_TRUE(Block(column, row).IsMarked());
    EXPECT_TRUE(Block(column, row).HasDecalMark());
    EXPECT_TRUE(Learned(key));
}

// Where the projection finds no floor nothing lies, so the block stays
// open to mess and nobody is sent there.
TEST_F(MessTest, AProjectionWithoutGeometryLeavesTheBlockOpen) {
    Block(4, 6).height += 100.0f;  // the floor far below the decal's reach
    view->AddMessAtCell(4, 6, &kEast);
    EXPECT_TRUE(view->Mess().Decals().empty());
    EXPECT_FALSE(Block(4, 6).IsMarked());
    EXPECT_FALSE(Learned(Key(4, 6)));
}

// Alpha rises by 150 a second and falls by 100, within 0 to 255. Faded in for 4/3 s a decal stands
// at 200; one more second would make 350, so it stops at 255 and turns steady. A scorch faded out
// for 2.05 s stands at 50, and the next second takes it to -50, which erases it. A decal already
// at 0 when the step begins is kept.
TEST_F(MessTest, DecalsFadeInAndOutAndTheirVerticesFollow) {
    // One decal prepared, stepped once and compared. The last two fields are not read when the
    // decal is expected to be erased.
    struct Case {
        const char* what;
        bool scorch;     // shown at once, else dirt fading in from clear
        float fadedFor;  // seconds faded before the step
        bool cleaned;    // then told to fade out
        float step;
        bool kept;
        float alphaAfter;
        int fadeAfter;
    };
    const Case cases[] = {
        {"fading in", false, 0.0f, false, 1.0f, true, 150.0f, 1},
        {"steady at the top", false, 4.0f / 3.0f, false, 1.0f, true, 255.0f, 0},
        {"steady", true, 0.0f, false, 1.0f, true, 255.0f, 0},
        {"fading out", true, 0.0f, true, 1.0f, true, 155.0f, -1},
        {"at 0 it lingers", false, 0.0f, true, 1.0f, true, 0.0f, -1},
        {"erased below 0", true, 2.05f, true, 1.0f, false, 0.0f, 0},
    };
    for (const Case& c : cases) {
        DecalPieces pieces = {std::vector<RwInstantVertex>(3, RwInstantVertex{})};
        // Only the chosen branch is evaluated, so the pieces are moved from once. The scorch
        // starts steady at 255, the dirt at 0 and fading in.
        MessDecal decal = c.scorch ? MessDecal::Scorch(0, 0, std::move(pieces))
                                   : MessDecal(0, 0, 3, MessDecal::kFadingIn, std::move(pieces));
        // Comes before the earlier fading, so that in the erased case the 2.05 s already count
        // downwards.
        if (c.cleaned) decal.FadeOut();
        if (c.fadedFor > 0.0f) {
            ASSERT_TRUE(decal.Fade(c.fadedFor)) << c.what;
        }
        // Empties the records so that key 7 holds this case's decal and nothing from the one
        // before.
        ShopSceneTestSeam::ForgetMess(*view);
        ShopSceneTestSeam::LayMessDecal(*view, 7, decal);
        view->Mess().FadeDecals(c.step);
        ASSERT_EQ(view->Mess().Decals().count(7), c.kept ? 1u : 0u) << c.what;
        if (!c.kept) continue;
        const MessDecal& after = view->Mess().Decals().at(7);
        EXPECT_FLOAT_EQ(after.Alpha(), c.alphaAfter) << c.what;
        EXPECT_EQ(after.Fading(), c.fadeAfter) << c.what;
        // The alpha sits in the top byte above plain white: 150 gives 0x96FFFFFF. Checking the
        // last of the three vertices shows that the update reaches the end of the piece.
        EXPECT_EQ(after.Pieces()[0][2].colour, (uint32_t(c.alphaAfter) << 24) | 0xFFFFFFu)
            << c.what;
    }
}

// Follows one cup through its three states. The pointer leads into the shop's own record, so each
// update shows through it without another lookup.
TEST_F(MessTest, ThrownTrashFallsSettlesAndRestsWithAShadow) {
    int key = 0;
    const TrashObject* trash = DropUntil(false, true, &key);
    ASSERT_NE(trash, nullptr);
    EXPECT_EQ(trash->state, TrashObject::State::Falling);
    EXPECT_EQ(RpClump_GetWorld(trash->clump), view->World());
    EXPECT_TRUE(Block(trash->column, trash->row).IsMarked());
    EXPECT_FALSE(Learned(key)) << "told only once at rest";
    const float floor = Block(trash->column, trash->row).height;
    int frames = 0;
    float velocity = 0.0f;
    // The frame counter is shared by both loops: falling may take 300 steps, or 10 seconds, and
    // settling must end by 400 in total. A cup stuck in either state fails the assertion after the
    // loop instead of hanging the test.
    while (trash->state == TrashObject::State::Falling && frames++ < 300) {
        // Read before the update, so the value of the last falling step survives the change of
        // state.
        velocity = trash->velocity.y;
        view->UpdateTrash(1.0f / 30.0f);
    }
    ASSERT_EQ(trash->state, TrashObject::State::Settling);
    EXPECT_LT(velocity, 0.0f) << "fell under gravity";
    EXPECT_FLOAT_EQ(trash->settle, 0.000001f);
    while (trash->state == TrashObject::State::Settling && frames++ < 400)
        view->UpdateTrash(1.0f / 30.0f);
    ASSERT_EQ(trash->state, TrashObject::State::AtRest);
    // Brings the world matrices up to date after the moves; the world box read next depends on
    // them.
    RwXform_SyncDirty();
    RwBounds3 box{};
    GetClumpWorldBox(trash->clump, &box);
    EXPECT_NEAR(box.minimum.y, floor + 0.1f, 0.001f);
    const RwXformMatrix& m = trash->clump->xform->modelling;
    EXPECT_NEAR(m.up.y, 1.0f, 0.001f) << "upright";
    EXPECT_TRUE(Learned(key));
}

// Even when thrown, a spill skips falling and settling. It is at rest as soon as the drop returns,
// with no update in between.
TEST_F(MessTest, SpillsRestAtOnceOnTheFloorWithNeitherShadowNorMessage) {
    int key = 0;
    const TrashObject* spill = DropUntil(true, true, &key);
    ASSERT_NE(spill, nullptr);
    EXPECT_EQ(spill->state, TrashObject::State::AtRest);
    EXPECT_EQ(spill->shadowRaster, nullptr);
    EXPECT_FALSE(Learned(key));
    RwXform_SyncDirty();
    // A spill is placed by its origin, exactly at the cell's height, whereas a cup is measured by
    // the bottom of its box, 0.1 above the floor.
    EXPECT_FLOAT_EQ(RwXform_GetWorldMatrix(spill->clump->xform)->pos.y,
                    Block(spill->column, spill->row).height);
}

// Each condition is tried alone on a block known to be free, so a refusal can come from nothing
// else.
TEST_F(MessTest, BlockedMarkedAndUnreachableCellsTakeNoTrash) {
    int column = 0;
    int row = 0;
    ASSERT_TRUE(FreeBlock(0, &column, &row));
    RwVec3 at{};
    view->Grids().Floor().CellToWorld(column, row, &at);
    struct Case {
        const char* what;
        void (*spoil)(PathCell& cell);
    };
    const Case cases[] = {
        {"blocked", [](PathCell& cell) { cell.blocked = 1; }},
        {"marked", [](PathCell& cell) { cell.Mark(); }},
        {"vomit", [](PathCell& cell) { cell.MarkDecal(); }},
    };
    for (const Case& c : cases) {
        // A copy of the whole cell puts back whichever field the case spoils, leaving the block
        // free for the next one.
        PathCell saved = Block(column, row);
        c.spoil(Block(column, row));
        view->DropTrash(&at, true);
        EXPECT_TRUE(view->Mess().Trash().empty()) << c.what;
        Block(column, row) = saved;
    }
    // Walled in: no way from the counter's queue.
    for (int dc = -1; dc <= 2; ++dc)
        for (int dr = -1; dr <= 2; ++dr)
            if ((dc < 0 || dc > 1 || dr < 0 || dr > 1) &&
                view->Grids().Floor().Contains(column + dc, row + dr))
                Block(column + dc, row + dr).blocked = 1;
    // The ring of up to 12 cells around the block is now blocked, fewer at the grid's edge, while
    // the block itself is still free and unmarked. Only the missing path can refuse the drop.
    view->DropTrash(&at, true);
    EXPECT_TRUE(view->Mess().Trash().empty()) << "unreachable";
}

TEST_F(MessTest, ATrashFileWithoutModelsDropsNothing) {
    ASSERT_NE(view->Mess().TrashFile(), nullptr);
    std::vector<RpClump*> kept;
    // Swapping leaves the file loaded with an empty list, so the drop meets a file without models
    // and not a null file.
    kept.swap(view->Mess().TrashFile()->clumps);
    int column = 0;
    int row = 0;
    ASSERT_TRUE(FreeBlock(0, &column, &row));
    RwVec3 at{};
    view->Grids().Floor().CellToWorld(column, row, &at);
    view->DropTrash(&at, true);
    // Gives the models back before the checks, so the view is torn down with its file as it was
    // loaded.
    kept.swap(view->Mess().TrashFile()->clumps);
    EXPECT_TRUE(view->Mess().Trash().empty());
    EXPECT_FALSE(Block(column, row).IsMarked());
}

// Clearing has to undo both halves of the state, the records and the marks in the grid. A mark
// left behind would keep its block closed with nothing on it to clean.
TEST_F(MessTest, ClearingFreesEveryBlockForNewMess) {
    view->AddMessAtCell(4, 6, &kEast);
    int key = 0;
    const TrashObject* trash = DropUntil(false, true, &key);
    ASSERT_NE(trash, nullptr);
    // Copied out first, because clearing erases the record that the pointer leads to.
    const int column = trash->column;
    const int row = trash->row;
    // Gives the cell some wear, so that the zero expected after clearing proves a reset.
    Block(4, 6).wear = 9;
    view->ClearMess();
    EXPECT_TRUE(view->Mess().Decals().empty());
    EXPECT_TRUE(view->Mess().Trash().empty());
    for (const PathCell* cell : {&Block(4, 6), &Block(column, row)}) {
        EXPECT_FALSE(cell->HasAnyMark());
        EXPECT_EQ(cell->wear, 0);
    }
    view->AddMessAtCell(4, 6, &kEast);
    EXPECT_EQ(view->Mess().Decals().count(Key(4, 6)), 1u) << "open again";
}

// The clean-up costs 5000. Exactly that much is enough and leaves 0; with 4999 the cash stays, the
// scorch stays steady and the box changes to its other button set.
TEST_F(MessTest, ThePaidCleanUpFadesOnlyTheScorchMarks) {
    view->OfferCleanUp();
    EXPECT_FALSE(view->Mess().CleanUpPending()) << "nothing scorched";
    struct Case {
        const char* what;
        int32_t cash;
        int32_t cashAfter;
        int scorchFade;
        int buttonSet;
    };
    const Case cases[] = {{"paid", 5000, 0, -1, 2}, {"too poor", 4999, 4999, 0, 1}};
    for (const Case& c : cases) {
        ShopSceneTestSeam::ForgetMess(*view);
        // Block keys start at 0, so -1 cannot collide with the dirt laid next. No pieces are
        // needed, as only the fade is compared.
        ShopSceneTestSeam::LayMessDecal(*view, -1, MessDecal::Scorch(0, 0, {}));
        ShopSceneTestSeam::LayMessDecal(*view, Key(4, 6),
                                        MessDecal(0, 0, 3, MessDecal::kSteady, {}));
        model_kit::ReachCash(*GetGame().company, c.cash);
        view->OfferCleanUp();
        EXPECT_TRUE(view->Mess().CleanUpPending()) << c.what;
        EXPECT_EQ(view->Mess().CleanUpBox().buttonSet, 2) << c.what;
        view->Mess().CleanUpBox().OnTick(0);
        view->Mess().AnswerCleanUp();
        EXPECT_FALSE(view->Mess().CleanUpPending()) << c.what;
        EXPECT_EQ(GetGame().company->GetBookedCash(), c.cashAfter) << c.what;
        EXPECT_EQ(view->Mess().Decals().at(-1).Fading(), c.scorchFade) << c.what;
        EXPECT_EQ(view->Mess().Decals().at(Key(4, 6)).Fading(), 0) << c.what;
        EXPECT_EQ(view->Mess().CleanUpBox().buttonSet, c.buttonSet) << c.what;
        view->Mess().CleanUpBox().Reset();
    }
}

// The upkeep member walks to the dirt with the mop and cleans it: the
// centre block is clean and its decal fades away, the messy block beside it
// is cleaned next, and a spill is taken away with its model.
TEST_F(MessTest, TheUpkeepMemberMopsTheMessAway) {
    view->AddMessAtCell(4, 6, &kEast);
    view->AddMessAtCell(6, 6, &kEast);
    int spillKey = 0;
    ASSERT_NE(DropUntil(true, false, &spillKey), nullptr);
    // A spill sends no message of its own, so the member is told of it by hand.
    const ActorMessage spilled = ActorMessage::Number(MsgFloorMess, spillKey);
    upkeep->OnMessage(&spilled);
    ASSERT_EQ(view->Mess().Decals().size(), 2u);
    bool mopped = false;
    // At most 9000 frames of 1/30 s, five minutes of shop time. Cups that landed before the spill
    // did count too, since the loop waits for all trash to go.
    for (int frame = 0; frame < 30 * 60 * 5; ++frame) {
        // Gathered over the frames, because he need not still hold the mop when the last decal has
        // faded.
        mopped |= upkeep->HoldsMop();
        if (view->Mess().Decals().empty() && view->Mess().Trash().empty()) break;
        view->Update(1.0f / 30.0f);
    }
    EXPECT_TRUE(mopped);
    EXPECT_TRUE(view->Mess().Decals().empty()) << "faded out";
    EXPECT_TRUE(view->Mess().Trash().empty()) << "taken away";
    for (const int column : {4, 6}) EXPECT_FALSE(Block(column, 6).IsMarked()) << column;
}

// The decals go to the 3D layer kind by kind, each kind under its own dirt
// picture, with the blending the fade needs and no depth writes.
TEST_F(MessTest, DecalsAreDrawnKindByKindUnderTheirDirtPictures) {
    // The keys are out of step with the kinds on purpose: drawing by key alone would give 10, 20,
    // 30, while kind by kind gives 20 and then 10 and 30.
    const struct {
        int key;
        int kind;
    } placed[] = {{10, 5}, {20, 3}, {30, 5}};
    for (const auto& p : placed) {
        std::vector<RwInstantVertex> piece(3, RwInstantVertex{});
        // The key travels in the texture coordinate, which identifies each decal among the
        // captured batches.
        for (RwInstantVertex& v : piece) v.u = float(p.key);
        ShopSceneTestSeam::LayMessDecal(*view, p.key,
                                        MessDecal(0, 0, p.kind, MessDecal::kFadingIn, {piece}));
    }
    ASSERT_NE(view->Mess().DirtTexture(3), nullptr);
    ASSERT_NE(view->Mess().DirtTexture(5), nullptr);
    ASSERT_TRUE(LayerManager::Init());
    view->SetShown(true);
    view->Appliances().TakeEnvMapsDirty();
    test::Im3dCapture capture;
    test::EngineCallLog log;
    ASSERT_TRUE(LayerManager::BeginFrame(view->Cameras().Current()));
    view->Render();
    LayerManager::RenderLayers();
    std::vector<int> drawn;
    // Other things in the shop are drawn too; three vertices and a tag of at least 10 pick out the
    // placed decals.
    for (const test::Im3dBatch& batch : test::Im3dCapture::batches)
        if (batch.vertices.size() == 3 && batch.vertices[0].u >= 10.0f)
            drawn.push_back(int(batch.vertices[0].u));
    EXPECT_EQ(drawn, (std::vector<int>{20, 10, 30}));
    std::vector<intptr_t> rasters;
    bool depthWriteOff = false;
    // Keeps the order in which the two dirt pictures were set. The first must be kind 3's and the
    // last kind 5's, however often either is set in between.
    for (const auto& [state, value] : log.States()) {
        if (state == RW_STATE_TEXTURE_RASTER &&
            (value == intptr_t(view->Mess().DirtTexture(3)->surface) ||
             value == intptr_t(view->Mess().DirtTexture(5)->surface)))
            rasters.push_back(value);
        depthWriteOff |= state == RW_STATE_DEPTH_WRITE && value == 0;
    }
    ASSERT_FALSE(rasters.empty());
    EXPECT_EQ(rasters.front(), intptr_t(view->Mess().DirtTexture(3)->surface));
    EXPECT_EQ(rasters.back(), intptr_t(view->Mess().DirtTexture(5)->surface));
    EXPECT_TRUE(depthWriteOff);
    LayerManager::Shutdown();
}

}  // namespace
}  // namespace shop_test
