/*
 * Tests the frame tree and its deferred updates. A change to a frame flags its hierarchy and lists
 * the root in RwEngine->dirtyFrames; RwXform_GetWorldMatrix then brings matrices up to date, while
 * RwXform_SyncDirty also calls the sync of attached objects and empties the list. The tests read
 * that shared list through ListedRoots. A second fixture adds an extension block to frames, whose
 * callbacks count live blocks and can be made to fail, to show that a failed clone leaves nothing
 * behind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/kernel.h"
#include "engine/core/xform.h"
#include "tests/support/scripted_driver.h"

namespace {

// head must stay the first member, because countSync casts the RwAttachable pointer it receives
// back to Counted.
struct Counted {
    RwAttachable head{};
    int syncs = 0;
};

RwAttachable* countSync(RwAttachable* object) {
    ++reinterpret_cast<Counted*>(object)->syncs;
    return object;
}

// The callback is set before the object joins the frame, so a sync pass that reaches it finds the
// callback in place.
void Attach(Counted& object, RwXform* frame) {
    object.head.sync = countSync;
    RwAttachable_SetXform(&object.head, frame);
}

// Walks the circular list from the head inside RwEngine until it comes back to that head. An empty
// list is a head that points at itself.
std::vector<RwXform*> ListedRoots() {
    std::vector<RwXform*> roots;
    for (RwLink* link = RwEngine->dirtyFrames.next; link != &RwEngine->dirtyFrames;
         link = link->next) {
        // The link is embedded in the frame, so subtracting its offset gives the frame's address.
        roots.push_back(reinterpret_cast<RwXform*>(reinterpret_cast<char*>(link) -
                                                   offsetof(RwXform, dirtyLink)));
    }
    return roots;
}

// Creates a frame whose modelling matrix is a plain translation along x, and leaves it dirty. The
// caller has to destroy it, alone or with its tree.
RwXform* MovedFrame(float x) {
    RwXform* frame = RwXform_Create();
    const RwVec3 offset{x, 0, 0};
    RwXform_Translate(frame, &offset, RW_COMBINE_REPLACE);
    return frame;
}

class XformTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::StartEngine()); }
    void TearDown() override { test::StopEngine(); }
};

TEST_F(XformTest, GetWorldMatrixRecomputesOnlyWhatChanged) {
    RwXform* root = MovedFrame(1);
    RwXform* a = MovedFrame(10);
    RwXform* b = MovedFrame(100);
    RwXform_AddChild(root, a);
    RwXform_AddChild(root, b);
    // Clears the flags left by building the tree, so those seen below come from the one step
    // applied to a.
    RwXform_SyncDirty();
    EXPECT_EQ(RwXform_GetWorldMatrix(b)->pos.x, 101.0f);
    ASSERT_EQ(RwXform_IsDirty(root), 0u);

    const RwVec3 step{0, 5, 0};
    RwXform_Translate(a, &step, RW_COMBINE_POST);
    EXPECT_EQ(RwXform_IsDirty(a), uint32_t(RW_XFORM_HIERARCHY_DIRTY | RW_XFORM_HIERARCHY_SYNC));
    b->world.pos.z = -7.0f;  // a marker that a recomputation would overwrite

    // Asking for b also brings its sibling a up to date, to x = 1 + 10 and y = 5, while b keeps
    // its marker because nothing above it or in it changed.
    const RwXformMatrix* bWorld = RwXform_GetWorldMatrix(b);
    EXPECT_EQ(bWorld->pos.z, -7.0f);
    EXPECT_EQ(a->world.pos.x, 11.0f);
    EXPECT_EQ(a->world.pos.y, 5.0f);
    // Objects still need their sync: the root stays listed.
    EXPECT_EQ(RwXform_IsDirty(root), uint32_t(RW_XFORM_HIERARCHY_SYNC));
    EXPECT_EQ(ListedRoots(), std::vector<RwXform*>{root});
    RwXform_DestroyTree(root);
}

TEST_F(XformTest, SyncDirtyTellsEveryObjectOnceAndEmptiesTheList) {
    RwXform* root = MovedFrame(1);
    RwXform* child = MovedFrame(2);
    RwXform* grandchild = MovedFrame(4);
    RwXform_AddChild(root, child);
    RwXform_AddChild(child, grandchild);
    RwXform* other = MovedFrame(8);     // synchronised below through GetWorldMatrix first
    RwXform* clean = RwXform_Create();  // never dirty

    Counted objects[5];
    Attach(objects[0], root);
    Attach(objects[1], child);
    Attach(objects[2], grandchild);
    Attach(objects[3], grandchild);
    Attach(objects[4], other);
    Counted idle;
    Attach(idle, clean);
    // Uses up the syncs owed from building the trees. The counters are then zeroed, so they
    // measure just the second pass.
    RwXform_SyncDirty();
    for (Counted& object : objects) object.syncs = 0;
    idle.syncs = 0;

    const RwVec3 up{0, 1, 0};
    RwXform_Translate(child, &up, RW_COMBINE_POST);
    RwXform_Translate(other, &up, RW_COMBINE_POST);
    RwXform_GetWorldMatrix(other);  // leaves only the object sync to do
    EXPECT_EQ(ListedRoots().size(), 2u);

    // Two roots were listed and the result is 1, so it is not a count of roots.
    EXPECT_EQ(RwXform_SyncDirty(), 1);
    // The object on root is told too, although only child moved: the sync covers the whole
    // hierarchy. The two objects sharing grandchild are told once each.
    for (const Counted& object : objects) EXPECT_EQ(object.syncs, 1);
    EXPECT_EQ(idle.syncs, 0);
    EXPECT_TRUE(ListedRoots().empty());
    EXPECT_EQ(RwXform_IsDirty(root), 0u);
    EXPECT_EQ(grandchild->privateFlags, 0u);
    // x adds up the chain, 1 + 2 + 4 = 7, and y is the step inherited from child.
    EXPECT_EQ(grandchild->world.pos.x, 7.0f);
    EXPECT_EQ(grandchild->world.pos.y, 1.0f);
    EXPECT_EQ(other->world.pos.y, 1.0f);

    // The objects are locals of this test, so they leave their frames before the frames are
    // destroyed.
    for (Counted& object : objects) RwAttachable_DetachXform(&object.head);
    RwAttachable_DetachXform(&idle.head);
    RwXform_DestroyTree(root);
    RwXform_Destroy(other);
    RwXform_Destroy(clean);
}

TEST_F(XformTest, AddingAListedRootUnlistsItAndListsTheNewRoot) {
    RwXform* parent = RwXform_Create();
    RwXform* child = RwXform_Create();
    RwXform_SyncDirty();
    RwXform_MarkDirty(child);
    ASSERT_EQ(ListedRoots(), std::vector<RwXform*>{child});

    // The list holds roots, so a frame that gains a parent must come off it, drop its hierarchy
    // flags and have its new root listed instead.
    EXPECT_EQ(RwXform_AddChild(parent, child), parent);
    EXPECT_EQ(ListedRoots(), std::vector<RwXform*>{parent});
    EXPECT_EQ(child->privateFlags & (RW_XFORM_HIERARCHY_DIRTY | RW_XFORM_HIERARCHY_SYNC), 0);
    EXPECT_EQ(RwXform_GetRoot(child), parent);

    // Detaching makes it a root of its own, listed, with world = modelling.
    const RwVec3 offset{3, 0, 0};
    RwXform_Translate(parent, &offset, RW_COMBINE_REPLACE);
    RwXform_Detach(child);
    EXPECT_EQ(RwXform_GetRoot(child), child);
    EXPECT_EQ(parent->firstChild, nullptr);
    // The child's own matrix is still the identity, so the parent's offset of 3 no longer reaches
    // it.
    EXPECT_EQ(RwXform_GetWorldMatrix(child)->pos.x, 0.0f);
    EXPECT_EQ(ListedRoots().size(), 2u);
    RwXform_Destroy(child);
    RwXform_Destroy(parent);
    // Destroying a listed frame must unlink it, or the list would keep a pointer into freed
    // memory.
    EXPECT_TRUE(ListedRoots().empty());
}

// New children go to the front of the child list, so root holds B then A, and the clone holds A
// then B.
TEST_F(XformTest, CloneReversesChildOrderAndRestoresRoots) {
    RwXform* root = MovedFrame(1);
    RwXform_AddChild(root, MovedFrame(2));  // A
    RwXform_AddChild(root, MovedFrame(3));  // B, now first in the list
    // firstChild is B here, so the frame at 4 hangs below B and its world x is 1 + 3 + 4 = 8.
    RwXform_AddChild(root->firstChild, MovedFrame(4));
    ASSERT_EQ(RwXform_Count(root), 4);
    RwXform_SyncDirty();

    RwXform* copy = RwXform_Clone(root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(RwXform_Count(copy), 4);
    EXPECT_EQ(copy->firstChild->modelling.pos.x, 2.0f);  // copy of A first
    EXPECT_EQ(copy->firstChild->nextSibling->modelling.pos.x, 3.0f);
    EXPECT_EQ(RwXform_GetRoot(copy->firstChild->nextSibling->firstChild), copy);
    // The source's root pointers must name the source again once the plain clone returns.
    EXPECT_EQ(RwXform_GetRoot(root->firstChild->firstChild), root);
    EXPECT_EQ(ListedRoots(), std::vector<RwXform*>{copy});
    EXPECT_EQ(RwXform_GetWorldMatrix(copy->firstChild->nextSibling->firstChild)->pos.x, 8.0f);

    // The mapped form leaves each source's root naming its copy.
    RwXform* mapped = RwXform_CloneMapped(root);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(RwXform_GetRoot(root), mapped);
    EXPECT_EQ(RwXform_GetRoot(root->firstChild)->modelling.pos.x, 3.0f);
    EXPECT_EQ(RwXform_GetRoot(root->firstChild)->parent, mapped);
    // Until this call, RwXform_GetRoot on a source frame gives its copy, so the source cannot be
    // used as a normal tree before it.
    RwXform_RestoreRoots(root);
    EXPECT_EQ(RwXform_GetRoot(root->firstChild->firstChild), root);

    RwXform_DestroyTree(mapped);
    RwXform_DestroyTree(copy);
    RwXform_DestroyTree(root);
}

// Records each visited frame in the vector passed as data and returns null on the second, which
// ends the walk.
RwXform* stopAtSecond(RwXform* frame, void* data) {
    auto* visited = static_cast<std::vector<RwXform*>*>(data);
    visited->push_back(frame);
    return visited->size() == 2 ? nullptr : frame;
}

TEST_F(XformTest, ForEachChildStopsAtTheFirstNull) {
    RwXform* root = RwXform_Create();
    for (int i = 0; i < 3; ++i) RwXform_AddChild(root, RwXform_Create());
    std::vector<RwXform*> visited;
    // The parent is returned even when the callback stops the walk, so the result does not tell
    // whether all children were visited.
    EXPECT_EQ(RwXform_ForEachChild(root, stopAtSecond, &visited), root);
    ASSERT_EQ(visited.size(), 2u);
    EXPECT_EQ(visited[0], root->firstChild);
    EXPECT_EQ(visited[1], root->firstChild->nextSibling);
    RwXform_DestroyTree(root);
}

// Destroying a frame does not destroy its children. The leaf becomes its own root and must be
// destroyed separately.
TEST_F(XformTest, DestroyingAMiddleFrameFreesItsChildrenAsRoots) {
    RwXform* root = RwXform_Create();
    RwXform* middle = MovedFrame(1);
    RwXform* leaf = MovedFrame(2);
    RwXform_AddChild(root, middle);
    RwXform_AddChild(middle, leaf);
    RwXform_Destroy(middle);
    EXPECT_EQ(root->firstChild, nullptr);
    EXPECT_EQ(leaf->parent, nullptr);
    EXPECT_EQ(RwXform_GetRoot(leaf), leaf);
    EXPECT_EQ(RwXform_Count(root), 1);
    RwXform_Destroy(leaf);
    RwXform_Destroy(root);
}

TEST_F(XformTest, SetIdentityKeepsOtherFlagBits) {
    RwXform* frame = MovedFrame(5);
    frame->modelling.flags |= 0x100;
    // Bits 0x20003 are added to the existing 0x100, giving 0x20103, while the translation is
    // reset.
    RwXform_SetIdentity(frame);
    EXPECT_EQ(frame->modelling.pos.x, 0.0f);
    EXPECT_EQ(frame->modelling.flags, 0x100u | 0x20003u);
    RwXform_Destroy(frame);
}

// Frame extensions: registered between init and open.
int gLive = 0;        // constructed and not yet destructed
int gFailAfter = -1;  // constructions allowed before one fails; -1: none fails

// Null reports failure, and it is returned before gLive is raised, so a failed block needs no
// matching destruct. With gFailAfter at 2, two calls succeed and the third fails; -1 is never
// counted down.
void* constructCounted(void* object, int32_t offset, int32_t) {
    if (gFailAfter == 0) return nullptr;
    if (gFailAfter > 0) --gFailAfter;
    ++gLive;
    *reinterpret_cast<int32_t*>(static_cast<char*>(object) + offset) = 0;
    return object;
}

void* destructCounted(void* object, int32_t, int32_t) {
    --gLive;
    return object;
}

void* copyValue(void* dst, const void* src, int32_t offset, int32_t) {
    *reinterpret_cast<int32_t*>(static_cast<char*>(dst) + offset) =
        *reinterpret_cast<const int32_t*>(static_cast<const char*>(src) + offset);
    return dst;
}

class XformExtensionTest : public ::testing::Test {
protected:
    // The counters are globals shared with the callbacks, so they are reset first to keep one test
    // from affecting the next.
    void SetUp() override {
        gLive = 0;
        gFailAfter = -1;
        test::ScriptedDriver::Install();
        ASSERT_TRUE(RwKernel_Init(nullptr, 0, 0x400000));
        offset = RwXform_RegisterExtension(4, 0x7F01, constructCounted, destructCounted, copyValue);
        ASSERT_GE(offset, 0);
        // Static, so the address given to the kernel stays valid after SetUp returns.
        static int window;
        ASSERT_TRUE(RwKernel_Open(&window));
        ASSERT_TRUE(RwKernel_Start());
    }
    void TearDown() override { test::StopEngine(); }
    // The registered offset is in bytes from the start of the frame.
    int32_t& Value(RwXform* frame) {
        return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(frame) + offset);
    }
    int32_t offset = -1;
};

TEST_F(XformExtensionTest, CloneCopiesBlocksAndAFailedCloneUndoesEverything) {
    RwXform* root = RwXform_Create();
    RwXform_AddChild(root, RwXform_Create());
    RwXform_AddChild(root, RwXform_Create());
    Value(root) = 42;
    Value(root->firstChild) = 7;

    RwXform* copy = RwXform_Clone(root);
    ASSERT_NE(copy, nullptr);
    // Three source blocks and three copies.
    EXPECT_EQ(gLive, 6);
    EXPECT_EQ(Value(copy), 42);
    // The 7 was set on the source's first child, which the reversed order makes the second child
    // of the copy.
    EXPECT_EQ(Value(copy->firstChild->nextSibling), 7);
    RwXform_DestroyTree(copy);
    EXPECT_EQ(gLive, 3);

    // The two child copies construct, the top copy (built last) fails.
    gFailAfter = 2;
    // The two finished child copies must be destructed, taken off the dirty list and the source's
    // root pointers put back, so the live count returns to 3.
    EXPECT_EQ(RwXform_Clone(root), nullptr);
    EXPECT_EQ(gLive, 3);
    EXPECT_EQ(ListedRoots(), std::vector<RwXform*>{root});
    EXPECT_EQ(RwXform_GetRoot(root->firstChild), root);
    EXPECT_EQ(RwXform_GetRoot(root), root);

    gFailAfter = 0;
    EXPECT_EQ(RwXform_Create(), nullptr);
    EXPECT_EQ(gLive, 3);
    // Destructing ignores gFailAfter, so cleanup works while construction is still set to fail.
    RwXform_DestroyTree(root);
    EXPECT_EQ(gLive, 0);
}

}  // namespace
