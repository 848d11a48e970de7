// Shelves found under their locators in hand-made boards, and product
// models stood on them: the bins the boards give, what is no shelf, the
// groups, and where and how a product stands.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/xform.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/scene/inches.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_names.h"
#include "game/shop/shelf_set.h"
#include "tests/game/shop/shop_engine_test.h"
#include "tests/support/shop_scene_test_seam.h"
#include "tools/mkdata/shop_scene.h"

namespace {

using shop_test::Triangle;

// Handed unchanged to each Build call in these tests. One test compares it with Gap() by plain
// equality, so the set has to store the very same float.
constexpr float kGap = Inches(0.1);
// In radians: 8 * pi / 180. The tilt expected of the crisps further down is another angle and does
// not come from this value.
constexpr float kEightDegrees = 0.13962634f;
// The board most tests use: 0.5 by 0.3 at height 0.5.
constexpr float kX0 = 1.0f, kX1 = 1.5f, kZ0 = 2.0f, kZ1 = 2.3f, kBoardY = 0.5f;

// A product model: its root frame named, one drawable spanning the box, the
// framework's box of it set as a read file's is.
RpClump* MakeShelfModel(const char* name, const RwBounds3& box) {
    // The box literals in the tests name the high corner first and the low one second, so the
    // corners are taken by field here and not by position.
    const RwVec3& lo = box.minimum;
    const RwVec3& hi = box.maximum;
    // Two triangles are enough for a full box. The first lies at the lowest y, the second at the
    // highest, and each reaches both ends in x and z, so the vertices touch all six sides.
    RpGeomData* geometry = test::collision::MakeGeometry(
        {Triangle{RwVec3{lo.x, lo.y, lo.z}, RwVec3{hi.x, lo.y, lo.z}, RwVec3{hi.x, lo.y, hi.z}},
         Triangle{RwVec3{lo.x, hi.y, hi.z}, RwVec3{hi.x, hi.y, hi.z}, RwVec3{lo.x, hi.y, lo.z}}});
    RpClump* clump = RpClump_Create();
    clump->xform = RwXform_Create();
    SetXformName(clump->xform, name);
    RpDrawable* drawable = RpDrawable_Create();
    RpDrawable_SetXform(drawable, clump->xform);
    RpDrawable_SetGeometry(drawable, geometry, 0);
    // Gives up only this function's hold on the geometry. The drawable goes on using it, as the
    // measuring two lines below shows.
    RpGeomData_Destroy(geometry);
    RpClump_AddDrawable(clump, drawable);
    // Has to come after the geometry is set, since the box is taken from its vertices. These
    // models are not read from a file, so the box is filled in by hand.
    GetDrawableVertexBox(drawable, &FwAtomicData_Of(drawable)->localBox);
    return clump;
}

// Walks the world's clumps and does not read the world's own counter, so a test can check one
// against the other. The lambda captures nothing because it is passed as a plain callback; the
// running count travels through the untyped pointer.
int CountWorldClumps(RpWorld* world) {
    int count = 0;
    RpWorld_ForAllClumps(
        world,
        [](RpClump* clump, void* n) {
            ++*static_cast<int*>(n);
            // Returning the clump keeps the walk going to the next one.
            return clump;
        },
        &count);
    return count;
}

// Sets up a shelf scene in a fixed order: make the empty world, put boards in it, write and load
// the locators, then call Build, which looks for the boards near the locators. Boards come from
// the tests, locators from a generated scene file. Models are kept in a list of the fixture,
// because the shelf set destroys only the copies it made itself.
class ShelfSetTest : public shop_test::ShopEngineTest {
protected:
    // The scene file of these locators ("locator_" added), the world empty.
    void WriteLocators(const std::vector<mkdata::ShopLocator>& locators) {
        mkdata::ShopDescription shop;
        shop.file = "Shops/Models/shelves.rws";
        shop.columns = 2;
        shop.rows = 2;
        // With these parts left out, the shelves found can only come from the boards a test has
        // put into the world itself.
        shop.walls = shop.counter = shop.tables = shop.platform = shop.prop = shop.styledProps =
            false;
        shop.locators = locators;
        // A failed ASSERT returns from the function it stands in, which is why this helper and
        // BuildBoard return void.
        ASSERT_TRUE(mkdata::WriteShopScene(tree.root(), shop));
        // The scene's assets take the loaded file from here on. Build is later given it through
        // SceneFile(), so this has to happen before any Build.
        ShopSceneTestSeam::TakeSceneFile(*scene, RWSfile::Load(shop.file.c_str(), 0));
        ASSERT_NE(scene->Assets().SceneFile(), nullptr);
    }
    // Just above the middle of the rectangle.
    static mkdata::ShopLocator Above(const char* name, float x0, float z0, float x1, float z1,
                                     float y) {
        // The extra 0.1 puts the locator over the surface, within Build's reach. For the usual
        // board it lands at (1.25, 0.6, 2.15).
        return {name, {(x0 + x1) / 2, y + 0.1f, (z0 + z1) / 2}};
    }
    // The usual board with its locator "shelf1_2", the shelves built.
    void BuildBoard(bool flip, const RwXformMatrix* frame = nullptr) {
        // Leaves one shelf, reached through First(), and the board's drawable in the fixture.
        // Without a frame the board stays where its vertices say. Calling it again needs a new
        // scene first, as the looping tests do.
        MakeSceneWorld();
        board = test::collision::AddAtomic(
            scene->World(), test::collision::MakeGeometry(Flat(kX0, kZ0, kX1, kZ1, kBoardY)),
            frame);
        mkdata::ShopLocator locator = Above("shelf1_2", kX0, kZ0, kX1, kZ1, kBoardY);
        // The frame moves the board but not the locator, so the locator is moved by hand. Only the
        // frame's position is added, so a turned frame would not be followed. With an offset of
        // (10, 0, 5) the locator goes to (11.25, 0.6, 7.15).
        if (frame) locator.position = RwVec3_Add(locator.position, frame->pos);
        WriteLocators({locator});
        // Groups count from 0 while the locator's suffix counts from 1: asking for group 1 reads
        // "shelf1_2", and "shelf1_1" belongs to group 0.
        ASSERT_TRUE(shelves().Build(scene->World(), scene->Assets().SceneFile(), kGap,
                                    kEightDegrees, flip, {1}));
        ASSERT_EQ(shelves().All().size(), 1u);
    }
    ShelfSet& shelves() { return scene->Assets().Shelves(); }
    // Needs a Build that found at least one shelf. The reference points into the set, so it must
    // not be used after Clear().
    Shelf& First() { return shelves().ShelfAt(0); }
    // Models the test made and the set does not own.
    RpClump* Model(const char* name, const RwBounds3& box) {
        // Kept in the list until TearDown, also when a test goes through several scenes, so a
        // model outlives the shelves it stood on.
        models.push_back(MakeShelfModel(name, box));
        return models.back();
    }
    // The order matters. A product placed without copying is the test's own model standing in the
    // scene's world, so the scene has to let go of it before the model is destroyed. The base
    // class cleans up last, when nothing here uses the engine any more.
    void TearDown() override {
        if (scene) scene->Unload(true);
        for (RpClump* model : models) RpClump_Destroy(model);
        ShopEngineTest::TearDown();
    }

    RpDrawable* board = nullptr;
    std::vector<RpClump*> models;
};

// Uses EXPECT so that all three axes are reported for one failing vector. The tolerance allows for
// float rounding in the placement sums.
void ExpectNear(const RwVec3& actual, const RwVec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Numbers 1 and 2 of group 1 are read; 4 lies past the missing 3, and the
// group-0 locator is not asked for.
TEST_F(ShelfSetTest, TheGroupsLocatorsAreReadUpToTheFirstMissingNumber) {
    // Four equal boards stand 2 apart in x, in the order of the locators written below, so
    // boards[i] can be compared with shelf i. The third and fourth have good locators too, which
    // shows that the names alone keep them out.
    MakeSceneWorld();
    std::vector<RpDrawable*> boards;
    for (const float x : {0.0f, 2.0f, 4.0f, 6.0f})
        boards.push_back(AddSurface(scene->World(), Flat(x, 0, x + 0.5f, 0.3f, 1), "mat_shelf"));
    WriteLocators({Above("shelf1_2", 0, 0, 0.5f, 0.3f, 1), Above("shelf2_2", 2, 0, 2.5f, 0.3f, 1),
                   Above("shelf4_2", 4, 0, 4.5f, 0.3f, 1), Above("shelf1_1", 6, 0, 6.5f, 0.3f, 1)});
    ASSERT_TRUE(shelves().Build(scene->World(), scene->Assets().SceneFile(), kGap, kEightDegrees,
                                true, {1}));
    // An ASSERT, because the loop below indexes two shelves.
    ASSERT_EQ(shelves().All().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const Shelf& shelf = shelves().All()[i];
        EXPECT_EQ(shelf.drawable, boards[i]) << i;
        EXPECT_EQ(shelf.group, 1) << i;
        EXPECT_EQ(shelf.flipped, 1) << i;
        EXPECT_TRUE(shelf.products.empty()) << i;
    }
    EXPECT_EQ(shelves().World(), scene->World());
    EXPECT_EQ(shelves().Gap(), kGap);
}

// Ascending corners start at the near left, descending ones at the far
// right; either way a 19 x 11 bin, made at the first product.
TEST_F(ShelfSetTest, AHalfByThreeTenthsBoardGivesA19By11Bin) {
    // The corner and the two edges expected for one direction. Both edges change sign together:
    // turning over only one would make the shelf's up point down or mirror its frame.
    struct Case {
        bool flip;
        RwVec3 corner, edgeA, edgeB;
    };
    const Case cases[] = {
        {true, {kX0, kBoardY, kZ0}, {0.5f, 0, 0}, {0, 0, 0.3f}},
        {false, {kX1, kBoardY, kZ1}, {-0.5f, 0, 0}, {0, 0, -0.3f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flip ? "ascending" : "descending");
        // A new scene for each case, so no shelf or board of the previous direction is left.
        scene = std::make_unique<shop_test::TestShopScene>();
        BuildBoard(c.flip);
        const Shelf& shelf = First();
        EXPECT_EQ(shelf.drawable, board);
        ExpectNear(shelf.edgeA, c.edgeA, "edge A");
        ExpectNear(shelf.edgeB, c.edgeB, "edge B");
        ExpectNear(shelf.matrix.pos, c.corner, "corner");
        // Edge A is 0.5 long, so twice the edge is a unit vector; edge B is 0.3 long and is
        // divided by 0.3 in the same way. The axes keep the direction of the edges, so they are
        // negative on the descending shelf.
        ExpectNear(shelf.matrix.right, RwVec3_Scale(c.edgeA, 2.0f), "right");
        ExpectNear(shelf.matrix.up, {0, 1, 0}, "up");
        ExpectNear(shelf.matrix.at, RwVec3_Scale(c.edgeB, 1.0f / 0.3f), "at");
        // Both counts agree with one cell size slightly above 0.025, rounded down to whole cells.
        // At exactly 0.025 they would be 20 and 12.
        EXPECT_EQ(shelf.packer.BinWidth(), 19);
        EXPECT_EQ(shelf.packer.BinHeight(), 11);
        EXPECT_EQ(shelf.packer.Bin(), nullptr);
    }
}

// With the gap a 0.1 x 0.1 product asks for 13 x 13, deeper than the bin.
TEST_F(ShelfSetTest, AProductDeeperThanTheBinIsNotPlaced) {
    BuildBoard(true);
    RpClump* deep = Model("prod", {{0.05f, 0.1f, 0.05f}, {-0.05f, 0, -0.05f}});
    // The last argument asks for a copy of the model. The checks that follow show that a refused
    // product leaves neither a copy in the world nor a request in the packer.
    EXPECT_EQ(shelves().PlaceProduct(deep, First(), true), nullptr);
    EXPECT_TRUE(First().products.empty());
    EXPECT_TRUE(First().packer.Pending().empty()) << "the request is cancelled";
    EXPECT_EQ(First().packer.Bin(), nullptr);
    EXPECT_EQ(CountWorldClumps(scene->World()), 1) << "only the board";
    // The same shelf is tried again, so the refusal must not have spoiled it. The depth falls from
    // 0.1 to 0.02 and the request from 13 to 10, which fits the bin's 11.
    RpClump* flat = Model("prod", {{0.05f, 0.1f, 0.01f}, {-0.05f, 0, -0.01f}});
    ASSERT_NE(shelves().PlaceProduct(flat, First(), true), nullptr) << "13 x 10 fits";
    const PackRect& rect = *First().products.front().rect;
    EXPECT_EQ(rect.width, 13);
    EXPECT_EQ(rect.height, 10);
}

// A model standing in the shop's world is cloned into it once, and the
// shelves' clear takes the copy out again.
TEST_F(ShelfSetTest, ACopyOfAModelInTheWorldJoinsItOnce) {
    BuildBoard(true);
    RpClump* model = Model("prod", {{0.01f, 0.1f, 0.01f}, {-0.01f, 0, -0.01f}});
    // The model is put into the world by hand, not by the shelves, so Clear() has to leave it
    // there.
    RpWorld_AddClump(scene->World(), model);
    ASSERT_NE(shelves().PlaceProduct(model, First(), true), nullptr);
    // A copy that joined twice would make this 4.
    ASSERT_EQ(scene->World()->numClumps, 3) << "the board, the model and its copy";
    shelves().Clear();
    // The world's counter and a walk over its clumps are checked apart, because an uneven add and
    // remove could leave them different.
    ASSERT_EQ(scene->World()->numClumps, 2);
    EXPECT_EQ(CountWorldClumps(scene->World()), 2);
    // The scene's unload destroys what its world holds; the model is the test's.
    RpWorld_RemoveClump(scene->World(), model);
}

// Bad boards: nothing within reach of the locator, or no rectangle in what
// lies there.
TEST_F(ShelfSetTest, NoShelfWithoutABoardOrARectangle) {
    // Corners of a 0.5 by 0.3 board at height 1, going round from a to d.
    const RwVec3 a{0, 1, 0}, b{0, 1, 0.3f}, c{0.5f, 1, 0.3f}, d{0.5f, 1, 0};
    // On either side of the distance within which two corners count as one: 0.02 is still joined,
    // 0.03 is not.
    const RwVec3 near{0.02f, 1, 0}, apart{0.03f, 1, 0};
    // The skewed pair leans by 0.1, so the edges from a have the dot product 0.5 * 0.1 = 0.05 and
    // not 0: no right angle. The raised corner is d lifted by 0.2, which takes the second triangle
    // out of the plane of the first.
    const RwVec3 skewB{0.1f, 1, 0.3f}, skewC{0.6f, 1, 0.3f}, raised{0.5f, 1.2f, 0};
    struct Case {
        const char* what;
        std::vector<Triangle> triangles;
        size_t shelves;
    };
    const Case cases[] = {
        {"a rectangle", {{a, b, c}, {a, c, d}}, 1},
        {"corners 0.02 apart are one", {{a, b, c}, {near, c, d}}, 1},
        {"the board too far below", Flat(0, 0, 0.5f, 0.3f, 0.6f), 0},
        {"one triangle", {{a, b, c}}, 0},
        {"corners 0.03 apart are two", {{a, b, c}, {apart, c, d}}, 0},
        {"a parallelogram", {{a, skewB, skewC}, {a, skewC, d}}, 0},
        {"folded along the diagonal", {{a, b, c}, {a, c, raised}}, 0},
    };
    // The locator stays at (0.3, 1.1, 0.2) for all cases. Boards at height 1 are 0.1 below it,
    // while the one at 0.6 is 0.5 below and out of reach.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        scene = std::make_unique<shop_test::TestShopScene>();
        MakeSceneWorld();
        AddSurface(scene->World(), k.triangles, "mat_shelf");
        WriteLocators({{"shelf1_2", {0.3f, 1.1f, 0.2f}}});
        // Build still answers true when a board is unusable. The locator just gives no shelf, so
        // callers have to look at the number of shelves.
        ASSERT_TRUE(shelves().Build(scene->World(), scene->Assets().SceneFile(), kGap,
                                    kEightDegrees, true, {1}));
        EXPECT_EQ(shelves().All().size(), k.shelves);
    }
}

// Two equal boards, one in each group. Filling group 0 must stop when its shelf is full and not
// run over to the free shelf of group 1.
TEST_F(ShelfSetTest, ProductsStandOnlyOnTheShelvesOfTheirGroup) {
    MakeSceneWorld();
    AddSurface(scene->World(), Flat(0, 0, 0.5f, 0.3f, 1), "mat_shelf");
    AddSurface(scene->World(), Flat(2, 0, 2.5f, 0.3f, 1), "mat_shelf");
    WriteLocators({Above("shelf1_1", 0, 0, 0.5f, 0.3f, 1), Above("shelf1_2", 2, 0, 2.5f, 0.3f, 1)});
    ASSERT_TRUE(shelves().Build(scene->World(), scene->Assets().SceneFile(), kGap, kEightDegrees,
                                true, {0, 1}));
    ASSERT_EQ(shelves().All().size(), 2u);
    // Shelves follow the order of the requested groups, {0, 1}, so index and group agree here.
    Shelf& groupZero = shelves().ShelfAt(0);
    Shelf& groupOne = shelves().ShelfAt(1);
    ASSERT_EQ(groupZero.group, 0);
    ASSERT_EQ(groupOne.group, 1);
    RpClump* model = Model("prod", {{0.01f, 0.1f, 0.01f}, {-0.01f, 0, -0.01f}});
    int placed = 0;
    // Places copies until the answer is null, and each time the out parameter must name the shelf
    // used. A second 10 x 10 would need 20 cells along one side, more than either 19 or 11, so the
    // loop ends after one.
    for (Shelf* named = nullptr; shelves().PlaceProductInGroup(model, true, 0, &named); ++placed)
        EXPECT_EQ(named, &groupZero);
    EXPECT_EQ(placed, 1) << "one 10 x 10 in a 19 x 11 bin";
    EXPECT_EQ(groupZero.products.size(), 1u);
    EXPECT_TRUE(groupOne.products.empty());
    // Starts at a real shelf, so the null afterwards shows that the call itself writes the pointer
    // when it fails. Group 2 was never built.
    Shelf* none = &groupOne;
    EXPECT_EQ(shelves().PlaceProductInGroup(model, true, 2, &none), nullptr);
    EXPECT_EQ(none, nullptr);
}

// A box 0.1 x 0.08 x 0.02 with its origin at its low corner, at the first
// rectangle: its corner gap / 2 in from the shelf's. Turned on a flipped
// shelf about its middle, tilted as "obj_food_ppChips", and on a board
// whose frame is moved it stands on the moved board.
TEST_F(ShelfSetTest, AProductStandsAtItsRectangleTurnedAndTiltedAsItsShelfAndNameSay) {
    const float halfGap = kGap / 2;
    // The angle is 18 degrees, and its cosine of about 0.951 is what remains of the up axis in y
    // after the tilt.
    const float tilted = std::cos(0.31415927f);
    struct Case {
        const char* what;
        const char* name;
        bool flip;
        RwVec3 frameOffset;
        RwVec3 origin;
        float rightX, upY;
    };
    // Right.x is -1 in all cases. A descending shelf's own axis runs that way; on a flipped shelf
    // the axis is +1 and the half turn reverses it. That turn also brings the model's low corner
    // to the far side of its rectangle, hence the added 0.1 and 0.02. The crisps' name is written
    // in other letter case, so the match has to ignore case.
    const Case cases[] = {
        {"descending", "prod", false, {}, {kX1 - halfGap, kBoardY, kZ1 - halfGap}, -1, 1},
        {"flipped",
         "prod",
         true,
         {},
         {kX0 + halfGap + 0.1f, kBoardY, kZ0 + halfGap + 0.02f},
         -1,
         1},
        {"crisps",
         "OBJ_Food_ppChips",
         false,
         {},
         {kX1 - halfGap, kBoardY, kZ1 - halfGap},
         -1,
         tilted},
        {"moved board",
         "prod",
         false,
         {10, 0, 5},
         {kX1 + 10 - halfGap, kBoardY, kZ1 + 5 - halfGap},
         -1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene = std::make_unique<shop_test::TestShopScene>();
        RwXformMatrix frame = RwXformMatrix_Identity();
        // Cases without an offset use this frame as well, as a plain identity.
        RwXformMatrix_Translate(&frame, &c.frameOffset, RW_COMBINE_REPLACE);
        BuildBoard(c.flip, &frame);
        RpClump* model = Model(c.name, {{0.1f, 0.08f, 0.02f}, {0, 0, 0}});
        ShelfProduct* product = shelves().PlaceProduct(model, First(), false);
        ASSERT_NE(product, nullptr);
        EXPECT_EQ(product->clump, model);
        // Placed without a copy, so the product is the test's model itself and the set does not
        // own it.
        EXPECT_EQ(product->owned, 0);
        EXPECT_EQ(RpClump_GetWorld(model), scene->World());
        const RwXformMatrix& placed = *RwXform_GetWorldMatrix(model->xform);
        ExpectNear(placed.pos, c.origin, "origin");
        EXPECT_NEAR(placed.right.x, c.rightX, 1e-4f);
        EXPECT_NEAR(placed.up.y, c.upY, 1e-4f);
        // The triple product is 1 only for a right-handed frame of unit size, so a mirrored or
        // scaled placement fails even when the two axis checks above pass.
        EXPECT_NEAR(RwVec3_Dot(RwVec3_Cross(placed.right, placed.up), placed.at), 1.0f, 1e-4f);
        // Measured in the world after turning and tilting. The product has to stay within the
        // board's edges in x and z.
        RwBounds3 box{};
        GetClumpWorldBox(model, &box);
        EXPECT_GE(box.minimum.x, kX0 + c.frameOffset.x);
        EXPECT_LE(box.maximum.x, kX1 + c.frameOffset.x);
        EXPECT_GE(box.minimum.z, kZ0 + c.frameOffset.z);
        EXPECT_LE(box.maximum.z, kZ1 + c.frameOffset.z);
    }
}

TEST_F(ShelfSetTest, ClearTakesEveryProductOutAndDestroysOnlyTheClones) {
    MakeSceneWorld();
    // This board is 1 long instead of 0.5, because two 10 x 10 products have to stand side by side
    // and the usual bin has room for only one.
    AddSurface(scene->World(), Flat(0, 0, 1, 0.3f, 1), "mat_shelf");
    WriteLocators({Above("shelf1_2", 0, 0, 1, 0.3f, 1)});
    ASSERT_TRUE(shelves().Build(scene->World(), scene->Assets().SceneFile(), kGap, kEightDegrees,
                                true, {1}));
    ASSERT_EQ(shelves().All().size(), 1u);
    RpClump* model = Model("prod", {{0.01f, 0.1f, 0.01f}, {-0.01f, 0, -0.01f}});
    ShelfProduct* clone = shelves().PlaceProduct(model, First(), true);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->clump, model);
    EXPECT_EQ(clone->owned, 1);
    EXPECT_EQ(RpClump_GetWorld(model), nullptr) << "the model itself stays out";
    // The same model now goes in itself, next to its copy, so one Clear() meets both kinds of
    // ownership.
    ASSERT_NE(shelves().PlaceProduct(model, First(), false), nullptr);
    EXPECT_EQ(CountWorldClumps(scene->World()), 3);
    shelves().Clear();
    EXPECT_TRUE(shelves().All().empty());
    EXPECT_EQ(CountWorldClumps(scene->World()), 1);
    // Asking the model after Clear() also needs it to be alive still: it was taken out of the
    // world, not destroyed.
    EXPECT_EQ(RpClump_GetWorld(model), nullptr);
}

}  // namespace
