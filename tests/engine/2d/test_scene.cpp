/*
 * Builds small scenes of groups, figures, hotspots and labels, reads them through the stream
 * reader and checks what rendering does with them. A render sorts children by depth, skips hidden
 * groups and recomputes combined matrices, and hotspot tests answer from those stored matrices.
 * Labels are checked for how they keep their text and for a typeface that cannot be found. The
 * last test feeds cut and damaged scenes and expects the node pool to end up empty.
 */
#include <cstring>
#include <string>
#include <vector>

#include "engine/2d/figure.h"
#include "engine/2d/kit.h"
#include "engine/2d/typeface.h"
#include "engine/core/fault.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "tests/engine/2d/scene_test.h"

namespace {

using namespace test;

class NodeTest : public SceneTest {
protected:
    // Writes an image and a metrics text under one name, for a typeface with the codes 65 ('A')
    // and highCode. A highCode of 90 fits in one byte; 300 needs wide text.
    void WriteTypeface(const std::string& name, int32_t highCode) {
        const std::vector<uint8_t> bmp = SolidBmp(16, 16, 200, 100, 50);
        tree.write("fonts/" + name + ".bmp", std::string(bmp.begin(), bmp.end()));
        tree.write("fonts/" + name + ".met",
                   Metrics1Text(name, 0, {{65, 0, 0, 4, 4}, {highCode, 4, 0, 8, 4}}));
    }
};

void ExpectMatrixNear(const RwXformMatrix& a, const RwXformMatrix& b) {
    const float* x = &a.right.x;
    const float* y = &b.right.x;
    // Compares the x, y and z of the four rows. The fourth word of each row, at 3, 7, 11 and 15,
    // is left out.
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14}) EXPECT_NEAR(x[i], y[i], 1e-5f) << i;
}

TEST_F(NodeTest, ChildrenDrawInExchangeSortOrderOfDepth) {
    // Two children share depth 5, which pins down how ties come out: the draw order is child 2, 1,
    // 0. A stable sort by rising depth would give 2, 0, 1 and fail here.
    SceneData data{Group({Figure(0, 5), Figure(0, 5), Figure(0, 3)}), {FilledBox(0, 0, 1, 1)}};
    ASSERT_NE(Read(data), nullptr);
    ASSERT_NE(Rt2dGroup_RenderRoot(scene), nullptr);
    const std::vector<const void*> expected = {Rt2dGroup_GetChild(scene, 2)->figure.drawable,
                                               Rt2dGroup_GetChild(scene, 1)->figure.drawable,
                                               Rt2dGroup_GetChild(scene, 0)->figure.drawable};
    EXPECT_EQ(gRenderLog.drawables, expected);

    // A depth change is seen after the group is marked for resorting.
    Rt2dNode_SetDepth(Rt2dGroup_GetChild(scene, 0), 1);
    Rt2dGroup_MarkResort(scene);
    // Starts an empty log, so that front() is the first draw of the second render.
    gRenderLog = RenderLog{};
    Rt2dGroup_RenderRoot(scene);
    EXPECT_EQ(gRenderLog.drawables.front(), Rt2dGroup_GetChild(scene, 0)->figure.drawable);
}

TEST_F(NodeTest, EmptyAndHiddenGroups) {
    SceneData data{Group({Group({}), Group({Figure(0)})}), {FilledBox(0, 0, 1, 1)}};
    data.root.children[0].matrix = Translation(0.25f, 0.5f);
    ASSERT_NE(Read(data), nullptr);
    Rt2dNode* empty = Rt2dGroup_GetChild(scene, 0);
    Rt2dNode* hidden = Rt2dGroup_GetChild(scene, 1);
    Rt2dNode_SetVisible(hidden, 0);
    // The matrix stack has to be back at this height afterwards, even though the empty group has
    // nothing to draw.
    const int32_t top = Rt2dKit.top;
    Rt2dGroup_RenderRoot(scene);
    EXPECT_EQ(Rt2dKit.top, top);
    EXPECT_FLOAT_EQ(Rt2dNode_GetCombinedMatrix(empty)->pos.y, 0.5f) << "the empty group pushed";
    EXPECT_TRUE(gRenderLog.drawables.empty()) << "the hidden group's visible figure stays hidden";
    // Showing the group again brings its figure back, so the flag alone had kept it away.
    Rt2dNode_SetVisible(hidden, 1);
    Rt2dGroup_RenderRoot(scene);
    EXPECT_EQ(gRenderLog.drawables.size(), 1u);
}

TEST_F(NodeTest, MatrixUpdateGivesWhatARenderComputes) {
    NodeData inner = Group({Figure(0), Hotspot(0, 0, 1, 1)});
    inner.matrix = Scaling(0.5f, 0.25f, 0.1f, 0.2f);
    NodeData outer = Group({inner, Figure(0)});
    outer.matrix = Translation(0.3f, 0.1f);
    SceneData data{Group({outer}), {FilledBox(0, 0, 1, 1)}};
    data.root.matrix = Translation(-0.1f, 0.05f);
    ASSERT_NE(Read(data), nullptr);
    Rt2dKit_ScaleMatrix(2.0f, 3.0f);  // the page transform
    const int32_t top = Rt2dKit.top;
    Rt2dGroup_UpdateMatrices(scene);
    EXPECT_EQ(Rt2dKit.top, top);
    std::vector<RwXformMatrix> updated;
    std::vector<Rt2dNode*> nodes;
    // A lambda cannot name itself, so it is handed itself as an argument. Groups go in before
    // their children, and both loops below use this one order.
    auto collect = [&](auto&& self, Rt2dNode* group) -> void {
        nodes.push_back(group);
        for (int32_t i = 0; i < Rt2dGroup_GetChildCount(group); ++i) {
            Rt2dNode* child = Rt2dGroup_GetChild(group, i);
            if (Rt2dNode_IsGroup(child))
                self(self, child);
            else
                nodes.push_back(child);
        }
    };
    collect(collect, scene);
    for (Rt2dNode* n : nodes) updated.push_back(*Rt2dNode_GetCombinedMatrix(n));
    // Marks all nodes as changed, so the render has to work the matrices out again and cannot just
    // hand back the ones just copied.
    for (Rt2dNode* n : nodes) Rt2dNode_MarkMatrixChanged(n);
    Rt2dGroup_RenderRoot(scene);
    for (size_t i = 0; i < nodes.size(); ++i) ExpectMatrixNear(updated[i], nodes[i]->combined);
    Rt2dNode* hotspot = Rt2dGroup_GetChild(Rt2dGroup_GetChild(Rt2dGroup_GetChild(scene, 0), 0), 1);
    // Unit box under scale 0.5 x 0.25, offsets and the page scale 2 x 3.
    const float x = 2.0f * (-0.1f + 0.3f + 0.1f + 0.25f), y = 3.0f * (0.05f + 0.1f + 0.2f + 0.125f);
    // The point is the middle of the box, (1.1, 1.425). The box is 2 * 0.5 = 1 wide and spans 0.6
    // to 1.6 in x, so a step of 1.2 to the right lands outside at 2.3.
    EXPECT_EQ(Rt2dHotspot_Contains(hotspot, x, y), 1);
    EXPECT_EQ(Rt2dHotspot_Contains(hotspot, x + 1.2f, y), 0);
}

TEST_F(NodeTest, HotspotsFollowRecomputedMatricesOnlyAndNeverWhenHiddenOrFlat) {
    SceneData data{Group({Group({Hotspot(0, 0, 0.2f, 0.2f)}), Group({Hotspot(0, 0, 1, 1)})}), {}};
    data.root.children[1].matrix = Scaling(0.0f, 0.0f);
    ASSERT_NE(Read(data), nullptr);
    Rt2dNode* mover = Rt2dGroup_GetChild(scene, 0);
    Rt2dNode* hotspot = Rt2dGroup_GetChild(mover, 0);
    Rt2dGroup_UpdateMatrices(scene);
    EXPECT_EQ(Rt2dHotspot_Contains(hotspot, 0.1f, 0.1f), 1);
    const RwXformMatrix moved = Translation(0.5f, 0.0f);
    Rt2dNode_SetMatrix(mover, &moved);
    // Setting a matrix does not move the hotspot by itself; the old place answers until a render
    // or UpdateMatrices runs.
    EXPECT_EQ(Rt2dHotspot_Contains(hotspot, 0.6f, 0.1f), 0) << "before the recompute";
    Rt2dGroup_RenderRoot(scene);
    EXPECT_EQ(Rt2dHotspot_Contains(hotspot, 0.6f, 0.1f), 1);
    EXPECT_EQ(Rt2dHotspot_Contains(hotspot, 0.1f, 0.1f), 0);
    // Unlike a matrix, visibility counts at once, with no render in between.
    Rt2dNode_SetVisible(hotspot, 0);
    EXPECT_EQ(Rt2dHotspot_Contains(hotspot, 0.6f, 0.1f), 0);
    // A button scaled to nothing catches nothing, the origin included.
    Rt2dNode* flat = Rt2dGroup_GetChild(Rt2dGroup_GetChild(scene, 1), 0);
    for (float p : {0.0f, 0.5f, 3.0f}) EXPECT_EQ(Rt2dHotspot_Contains(flat, p, p), 0) << p;
}

TEST_F(NodeTest, LabelsKeepTheirBufferAndStoreWideText) {
    WriteTypeface("wide", 300);
    WriteTypeface("narrow", 90);
    // The length is given because the text holds a zero byte. Read low byte first, the pairs are
    // 65 and 0x012C = 300, the two codes of the "wide" typeface.
    NodeData wide = Label(std::string("A\0\x2C\x01", 4), "wide");
    wide.wideText = true;
    SceneData data{Group({Label("AAAA", "narrow"), wide}), {}};
    ASSERT_NE(Read(data), nullptr);
    Rt2dNode* narrow = Rt2dGroup_GetChild(scene, 0);
    EXPECT_STREQ(static_cast<const char*>(Rt2dLabel_GetText(narrow)), "AAAA");
    const void* buffer = Rt2dLabel_GetText(narrow);
    ASSERT_NE(Rt2dLabel_SetText(narrow, "AZ"), nullptr);
    EXPECT_EQ(Rt2dLabel_GetText(narrow), buffer);
    // The size stays at the 4 bytes of "AAAA" although "AZ" needs only 2, so it tells the room in
    // the buffer and not the length of the text.
    EXPECT_EQ(narrow->label.textSize, 4u);
    EXPECT_STREQ(static_cast<const char*>(Rt2dLabel_GetText(narrow)), "AZ");

    Rt2dNode* w = Rt2dGroup_GetChild(scene, 1);
    ASSERT_NE(Rt2dLabel_GetTypeface(w), nullptr);
    EXPECT_EQ(w->label.textSize, 4u);
    // Wide text ends in a two-byte zero, which textSize leaves out: 4 bytes of text, 6 compared.
    const uint8_t expected[] = {'A', 0, 0x2C, 0x01, 0, 0};
    EXPECT_EQ(std::memcmp(Rt2dLabel_GetText(w), expected, sizeof expected), 0);
    // Three wide characters need 6 bytes where 4 were held, so here the size has to grow.
    const uint8_t longer[] = {'A', 0, 'A', 0, 'A', 0, 0, 0};
    ASSERT_NE(Rt2dLabel_SetText(w, longer), nullptr);
    EXPECT_EQ(w->label.textSize, 6u);
    EXPECT_EQ(std::memcmp(Rt2dLabel_GetText(w), longer, sizeof longer), 0);
    Rt2dGroup_RenderRoot(scene);
    EXPECT_FALSE(Draws().empty()) << "labels with their typeface draw";
}

TEST_F(NodeTest, ALabelWithoutItsTypefaceStaysButNeverDraws) {
    SceneData data{Group({Label("AB", "missing")}), {}};
    RwFault taken{};
    // Empties the fault record first, so the one taken after the read comes from that read.
    RwFault_Take(&taken);
    ASSERT_NE(Read(data), nullptr);
    RwFault_Take(&taken);
    EXPECT_EQ(taken.owner, 0x190u);
    EXPECT_EQ(taken.code, 0u);
    Rt2dNode* label = Rt2dGroup_GetChild(scene, 0);
    EXPECT_EQ(Rt2dLabel_GetTypeface(label), nullptr);
    EXPECT_TRUE(label->flags & RT2D_NODE_NO_TYPEFACE);
    Rt2dGroup_RenderRoot(scene);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(NodeTest, DamagedScenesFailWithNothingLeft) {
    SceneData good{Group({Figure(0), Hotspot(0, 0, 1, 1), Label("A", "none"), Group({Figure(0)})}),
                   {FilledBox(0, 0, 1, 1)}};
    const ByteBuilder body = SceneBody(good);
    EXPECT_TRUE(AcceptedCuts(body.bytes(), [](RwByteStream* s) {
                    Rt2dNode* read = Rt2dGroup_Read(s);
                    if (read) Rt2dGroup_Destroy(read);
                    return read != nullptr;
                }).empty());
    EXPECT_EQ(LiveEntries(Rt2dNode_Pool()), 0);

    SceneData outside{Group({Figure(1)}), {FilledBox(0, 0, 1, 1)}};
    EXPECT_EQ(Read(outside), nullptr) << "a figure naming no shape";
    NodeData deep = Group({});
    // Each round wraps one more group around the last, which takes the nesting past the limit.
    for (int32_t i = 0; i < RT2D_MAX_GROUP_NESTING + 1; ++i) deep = Group({deep});
    EXPECT_EQ(Read(SceneData{deep, {}}), nullptr) << "nested too deep";
    SceneData badChild{Group({Figure(0), Figure(0)}), {FilledBox(0, 0, 1, 1)}};
    ByteBuilder bytes = SceneBody(badChild);
    // The second child's type word: a type no node has.
    const size_t second = bytes.size() - 4 - (44 + MatrixChunk(RwXformMatrix_Identity()).size());
    // The offset is counted back from the end of the body, so a change to the size of a child's
    // record or to the four bytes after it moves the place. The first child is left sound, so the
    // refusal comes at the second and the first must be given back too.
    bytes.data()[second + 4] = 9;
    EXPECT_FALSE(ReadBytes(bytes.bytes(), bytes.size(), [](RwByteStream* s) {
        Rt2dNode* read = Rt2dGroup_Read(s);
        if (read) Rt2dGroup_Destroy(read);
        return read != nullptr;
    }));
    EXPECT_EQ(LiveEntries(Rt2dNode_Pool()), 0);
}

}  // namespace
