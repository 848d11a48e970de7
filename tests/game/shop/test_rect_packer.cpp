// The rectangle packer: where requests land in one bin, the free space
// split around them in its order, and what a request that does not fit
// leaves behind.

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "game/shop/rect_packer.h"

namespace {

// Checks the packer by turning its rectangles into plain boxes that compare by value. A request is
// pending until Pack moves it into the bin, which cuts the free rectangle it lands in into the
// strip to its right and the strip above. Init must set the size before packing, and Pack returns
// false while a request finds no room. The pointer from Request stays good across Pack, so the
// tests read positions and the owning bin through it.
struct PackBox {
    int32_t x, y, width, height;
    bool operator==(const PackBox& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// GoogleTest finds this by its name and the type's namespace, and uses it for failed comparisons
// and for PrintToString. Without it a box would show as raw bytes.
void PrintTo(const PackBox& b, std::ostream* os) {
    *os << "(" << b.x << ", " << b.y << ", " << b.width << ", " << b.height << ")";
}

PackBox PackBoxOf(const PackRect& r) { return {r.x, r.y, r.width, r.height}; }

// Keeps the packer's own order, since the tests compare the lists element by element.
std::vector<PackBox> FreeBoxes(const RectPacker& packer) {
    std::vector<PackBox> boxes;
    for (const auto& r : packer.FreeRects()) boxes.push_back(PackBoxOf(*r));
    return boxes;
}

// Every request in one pack on a 19 x 11 bin.
TEST(RectPacker, RequestsLandTallestFirstAndTheFreeSpaceStaysLowestFirst) {
    struct Case {
        const char* what;
        std::vector<PackBox> requests;  // sizes only
        std::vector<PackBox> placed;    // in request order
        std::vector<PackBox> free;
    };
    // In the third case 6 x 8 goes first and leaves 13 x 8 at (6, 0) and 19 x 3 at (0, 8). The 4 x
    // 4 is too tall for the strip of height 3, so it lands at (6, 0) and leaves 9 x 4 and 13 x 4.
    // Lowest first means smallest height, not position: 3, 4, 4.
    const Case cases[] = {
        {"two halves fill the bin",
         {{0, 0, 10, 11}, {0, 0, 9, 11}},
         {{0, 0, 10, 11}, {10, 0, 9, 11}},
         {}},
        {"a low one leaves the strip right of it first, then the one above",
         {{0, 0, 10, 5}},
         {{0, 0, 10, 5}},
         {{10, 0, 9, 5}, {0, 5, 19, 6}}},
        {"the taller request goes first",
         {{0, 0, 4, 4}, {0, 0, 6, 8}},
         {{6, 0, 4, 4}, {0, 0, 6, 8}},
         {{0, 8, 19, 3}, {10, 0, 9, 4}, {6, 4, 13, 4}}},
        {"of equal height the wider goes first",
         {{0, 0, 5, 11}, {0, 0, 14, 11}},
         {{14, 0, 5, 11}, {0, 0, 14, 11}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectPacker packer;
        packer.Init(19, 11);
        std::vector<PackRect*> requests;
        // The pointers are kept in request order, while the packer places by height, so each
        // result can be matched to its request.
        for (const PackBox& r : c.requests) requests.push_back(packer.Request(r.width, r.height));
        ASSERT_TRUE(packer.Pack());
        ASSERT_NE(packer.Bin(), nullptr);
        EXPECT_TRUE(packer.Pending().empty());
        // Each request has moved from the pending list to the bin; none is in both.
        EXPECT_EQ(packer.Bin()->placed.size(), requests.size());
        for (size_t i = 0; i < requests.size(); ++i) {
            EXPECT_EQ(PackBoxOf(*requests[i]), c.placed[i]) << i;
            EXPECT_EQ(requests[i]->bin, packer.Bin()) << i;
        }
        EXPECT_EQ(FreeBoxes(packer), c.free);
        for (const auto& r : packer.FreeRects())
            EXPECT_TRUE(r->width >= 1 && r->height >= 1) << "no empty free rectangle";
    }
}

// A request larger than the bin, or one without area, is never placed and
// a first such request leaves no bin behind.
TEST(RectPacker, AFirstRequestThatCannotFitLeavesNoBin) {
    // The bin is 19 x 11, so the first is one too wide and the second one too high; the last two
    // have no width or no height.
    const PackBox requests[] = {{0, 0, 20, 5}, {0, 0, 5, 12}, {0, 0, 0, 5}, {0, 0, 5, 0}};
    for (const PackBox& r : requests) {
        SCOPED_TRACE(testing::PrintToString(r));
        RectPacker packer;
        packer.Init(19, 11);
        PackRect* request = packer.Request(r.width, r.height);
        EXPECT_FALSE(packer.Pack());
        EXPECT_EQ(packer.Bin(), nullptr);
        EXPECT_TRUE(packer.FreeRects().empty());
        // The failed request is not dropped: it stays first in the pending list, with no bin,
        // until it is cancelled.
        ASSERT_EQ(packer.Pending().size(), 1u);
        EXPECT_EQ(packer.Pending().front().get(), request);
        EXPECT_EQ(request->bin, nullptr);
    }
}

TEST(RectPacker, TheRequestThatDidNotFitIsCancelledAndTheBinKeepsTheRest) {
    RectPacker packer;
    packer.Init(19, 11);
    EXPECT_FALSE(packer.CancelFirstRequest()) << "nothing pending";
    PackRect* first = packer.Request(10, 11);
    ASSERT_TRUE(packer.Pack());
    // 10 wide does not fit in the 9 that are left, and the packer does not open a second bin for
    // it.
    packer.Request(10, 11);
    EXPECT_FALSE(packer.Pack()) << "9 x 11 is left";
    ASSERT_EQ(packer.Pending().size(), 1u);
    EXPECT_TRUE(packer.CancelFirstRequest());
    EXPECT_TRUE(packer.Pending().empty());
    EXPECT_FALSE(packer.CancelFirstRequest());
    PackRect* fits = packer.Request(9, 6);
    ASSERT_TRUE(packer.Pack());
    // The inner parentheses are needed: without them the macro would split its arguments at the
    // commas inside the braces.
    EXPECT_EQ(PackBoxOf(*fits), (PackBox{10, 0, 9, 6}));
    ASSERT_EQ(packer.Bin()->placed.size(), 2u);
    EXPECT_EQ(packer.Bin()->placed.front().get(), first);
    // The 9 x 6 uses the full width of the 9 x 11 strip, so nothing is left to its right and only
    // 11 - 6 = 5 rows remain above it.
    EXPECT_EQ(FreeBoxes(packer), (std::vector<PackBox>{{10, 6, 9, 5}}));

    packer.Reset();
    EXPECT_EQ(packer.BinWidth(), 0);
    EXPECT_EQ(packer.BinHeight(), 0);
    EXPECT_EQ(packer.Bin(), nullptr);
    EXPECT_TRUE(packer.FreeRects().empty());
    // After Reset the size is 0 x 0, so even the smallest request has to wait for another Init.
    packer.Request(1, 1);
    EXPECT_FALSE(packer.Pack()) << "no room until the bin is sized again";
}

TEST(RectPacker, ACopyOwnsItsRectanglesInItsOwnBin) {
    RectPacker packer;
    packer.Init(19, 11);
    packer.Request(10, 5);
    ASSERT_TRUE(packer.Pack());
    // Left unpacked on purpose, so that the copy has a placed, a free and a pending rectangle to
    // take over.
    packer.Request(3, 3);
    const RectPacker copy(packer);
    EXPECT_EQ(copy.BinWidth(), 19);
    EXPECT_EQ(copy.BinHeight(), 11);
    ASSERT_NE(copy.Bin(), nullptr);
    EXPECT_NE(copy.Bin(), packer.Bin());
    ASSERT_EQ(copy.Bin()->placed.size(), 1u);
    // Each copied rectangle must point to the copy's bin. A pointer carried over as it was would
    // lead into the original, which is reset below.
    EXPECT_EQ(copy.Bin()->placed.front()->bin, copy.Bin());
    EXPECT_EQ(PackBoxOf(*copy.Bin()->placed.front()), (PackBox{0, 0, 10, 5}));
    // Compared as boxes, because the rectangles themselves are separate objects.
    EXPECT_EQ(FreeBoxes(copy), FreeBoxes(packer));
    for (const auto& r : copy.FreeRects()) EXPECT_EQ(r->bin, copy.Bin());
    ASSERT_EQ(copy.Pending().size(), 1u);
    EXPECT_NE(copy.Pending().front().get(), packer.Pending().front().get());

    packer.Reset();
    RectPacker emptied;
    // Assignment must copy as deeply as the constructor: packing the 3 x 3 here gives two placed,
    // while the source keeps its request pending.
    emptied = copy;
    EXPECT_TRUE(emptied.Pack()) << "the copy packs on its own";
    EXPECT_EQ(emptied.Bin()->placed.size(), 2u);
    EXPECT_EQ(copy.Pending().size(), 1u);
}

}  // namespace
