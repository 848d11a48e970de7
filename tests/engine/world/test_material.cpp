/*
 * Checks the reference counts that tie materials, material lists and textures together. Whoever
 * creates a material or texture holds one reference; each list entry and each material with a
 * texture set adds another, and destroying or releasing takes one away. The object itself goes
 * with its last reference. The tests follow these counts through growth, failed allocation,
 * copying and release, and a second fixture watches extension data being built and torn down with
 * a material.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/image/texture.h"
#include "engine/world/material.h"
#include "engine/world/material_list.h"
#include "tests/engine/world/world_test.h"

namespace {

class MaterialTest : public test::WorldTest {
protected:
    // Each destroy drops just the creator's reference, so a test must have released its lists by
    // now for the materials to go. It runs before the base teardown because materials are engine
    // objects.
    void TearDown() override {
        for (RpSurfaceMat* material : materials) RpSurfaceMat_Destroy(material);
        test::WorldTest::TearDown();
    }

    // A material the fixture releases at the end.
    RpSurfaceMat* Make() {
        RpSurfaceMat* material = RpSurfaceMat_Create();
        // ASSERT_NE cannot be used here, as it returns without a value and this method has to
        // return one.
        EXPECT_NE(material, nullptr);
        materials.push_back(material);
        return material;
    }

    std::vector<RpSurfaceMat*> materials;
};

TEST_F(MaterialTest, NewMaterialIsOpaqueWhiteWithUnitCoefficients) {
    RpSurfaceMat* m = Make();
    EXPECT_EQ(m->texture, nullptr);
    EXPECT_EQ(m->pipeline, nullptr);
    // Each channel is at most 255, so the sum reaches 1020 only when all four are 255.
    EXPECT_EQ(m->colour.red + m->colour.green + m->colour.blue + m->colour.alpha, 4 * 255);
    EXPECT_EQ(m->ambient, 1.0f);
    EXPECT_EQ(m->specular, 1.0f);
    EXPECT_EQ(m->diffuse, 1.0f);
    EXPECT_EQ(m->refCount, 1);
}

TEST_F(MaterialTest, ListGrowsByTwentyAndHoldsOneReferencePerEntry) {
    RpSurfaceMat* m = Make();
    RpSurfaceMatList list;
    RpSurfaceMatList_Init(&list);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(RpSurfaceMatList_Append(&list, m), i);
    EXPECT_EQ(list.capacity, 20);
    EXPECT_EQ(RpSurfaceMatList_Append(&list, m), 20);
    EXPECT_EQ(list.capacity, 40);
    // One reference from Make and 21 from the list entries.
    EXPECT_EQ(m->refCount, 22);

    // Reserving less never shrinks; more grows exactly.
    EXPECT_EQ(RpSurfaceMatList_Reserve(&list, 10), &list);
    EXPECT_EQ(list.capacity, 40);
    EXPECT_EQ(RpSurfaceMatList_Reserve(&list, 45), &list);
    EXPECT_EQ(list.capacity, 45);

    RpSurfaceMatList_Release(&list);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.capacity, 0);
    EXPECT_EQ(list.materials, nullptr);
    EXPECT_EQ(m->refCount, 1);
}

TEST_F(MaterialTest, FailedGrowthLeavesTheListAsItWas) {
    RpSurfaceMat* m = Make();
    RpSurfaceMatList list;
    RpSurfaceMatList_Init(&list);
    // Fills the list to its capacity of 20, so that the next append cannot do without new memory.
    for (int i = 0; i < 20; ++i) RpSurfaceMatList_Append(&list, m);
    test::TestMemory::RefuseAll();
    EXPECT_EQ(RpSurfaceMatList_Append(&list, m), -1);
    RpSurfaceMatList copy;
    EXPECT_EQ(RpSurfaceMatList_Copy(&copy, &list), nullptr);
    test::TestMemory::RefuseNothing();
    EXPECT_EQ(list.count, 20);
    EXPECT_EQ(list.capacity, 20);
    // One reference from Make plus 20 entries: neither the failed append nor the failed copy kept
    // one.
    EXPECT_EQ(m->refCount, 21);
    const RwFault fault = TakeFault();
    EXPECT_EQ(fault.owner, 0u);
    EXPECT_EQ(fault.code, RW_ERR_NO_MEMORY);
    RpSurfaceMatList_Release(&list);
}

TEST_F(MaterialTest, IndexOfAnswersTheLaterOfTwoEqualEntries) {
    RpSurfaceMat* a = Make();
    RpSurfaceMat* b = Make();
    RpSurfaceMat* absent = Make();
    RpSurfaceMatList list;
    RpSurfaceMatList_Init(&list);
    EXPECT_EQ(RpSurfaceMatList_IndexOf(&list, a), -1);
    RpSurfaceMatList_Append(&list, a);
    RpSurfaceMatList_Append(&list, b);
    RpSurfaceMatList_Append(&list, a);
    // The same material sits at 0 and 2, and the answer 2 shows that the higher index wins.
    EXPECT_EQ(RpSurfaceMatList_IndexOf(&list, a), 2);
    EXPECT_EQ(RpSurfaceMatList_IndexOf(&list, b), 1);
    EXPECT_EQ(RpSurfaceMatList_IndexOf(&list, absent), -1);
    RpSurfaceMatList_Release(&list);
}

TEST_F(MaterialTest, CopySharesTheMaterialsWithOneMoreReferenceEach) {
    RpSurfaceMat* a = Make();
    RpSurfaceMat* b = Make();
    RpSurfaceMatList list;
    RpSurfaceMatList_Init(&list);
    RpSurfaceMatList copy;
    // This copy holds no array, so the variable can take the next copy without a release in
    // between.
    ASSERT_EQ(RpSurfaceMatList_Copy(&copy, &list), &copy);  // no array: an empty copy
    EXPECT_EQ(copy.materials, nullptr);

    RpSurfaceMatList_Append(&list, a);
    RpSurfaceMatList_Append(&list, b);
    RpSurfaceMatList_Append(&list, a);
    ASSERT_EQ(RpSurfaceMatList_Copy(&copy, &list), &copy);
    EXPECT_EQ(copy.count, 3);
    EXPECT_EQ(copy.capacity, 20);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(RpSurfaceMatList_Get(&copy, i), RpSurfaceMatList_Get(&list, i));
    // Slots past the count are null in the copy, although its capacity of 20 reaches beyond the
    // three entries.
    EXPECT_EQ(copy.materials[3], nullptr);
    // One from Make, two entries in the list and two in the copy make 5; the other material has 1
    // + 1 + 1 = 3.
    EXPECT_EQ(a->refCount, 5);
    EXPECT_EQ(b->refCount, 3);

    // A shared material outlives the lists: each release only drops references.
    RpSurfaceMatList_Release(&list);
    RpSurfaceMatList_Release(&copy);
    EXPECT_EQ(a->refCount, 1);
    EXPECT_EQ(b->refCount, 1);
}

TEST_F(MaterialTest, TextureReferencesFollowTheMaterial) {
    RwTex* first = RwTex_Create(nullptr);
    RwTex* second = RwTex_Create(nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Created directly and not through Make, because this test destroys it itself and the fixture
    // would do so again.
    RpSurfaceMat* m = RpSurfaceMat_Create();
    ASSERT_NE(m, nullptr);

    RpSurfaceMat_SetTexture(m, first);
    EXPECT_EQ(first->refCount, 2);
    RpSurfaceMat_SetTexture(m, first);  // the same texture again
    // Setting the same texture must neither add a reference nor lose the one the material holds.
    EXPECT_EQ(first->refCount, 2);
    RpSurfaceMat_SetTexture(m, second);
    EXPECT_EQ(first->refCount, 1);
    EXPECT_EQ(second->refCount, 2);

    // Destroying a material still held elsewhere keeps its texture.
    ++m->refCount;
    RpSurfaceMat_Destroy(m);
    // Reading the material after destroying it is allowed here because one reference is still
    // left.
    EXPECT_EQ(m->refCount, 1);
    EXPECT_EQ(second->refCount, 2);
    RpSurfaceMat_Destroy(m);
    EXPECT_EQ(second->refCount, 1);

    RwTex_Release(first);
    RwTex_Release(second);
}

class MaterialExtensionTest : public test::WorldTest {
protected:
    void AttachExtra() override {
        // The returned offset is where the extra integer lies, counted from the start of the
        // material. It has to fall behind the material's own fields, or the constructor would
        // overwrite them.
        offset =
            RpSurfaceMat_RegisterExtension(sizeof(int32_t), 0x7F01, construct, destruct, nullptr);
        ASSERT_GE(offset, int32_t(sizeof(RpSurfaceMat)));
    }
    static void* construct(void* object, int32_t at, int32_t) {
        *reinterpret_cast<int32_t*>(static_cast<char*>(object) + at) = 77;
        return object;
    }
    // Counts teardowns; the integer owns nothing that would need freeing.
    static void* destruct(void* object, int32_t, int32_t) {
        ++destroyed;
        return object;
    }

    static inline int32_t offset = -1;
    static inline int destroyed = 0;
};

TEST_F(MaterialExtensionTest, ExtensionsAreBuiltWithTheMaterialAndTornDownWithTheLastReference) {
    destroyed = 0;
    RpSurfaceMat* m = RpSurfaceMat_Create();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(reinterpret_cast<char*>(m) + offset), 77);
    // Stands in for a second holder, so the first destroy takes the count from 2 to 1 and must
    // leave the extension alone.
    ++m->refCount;
    RpSurfaceMat_Destroy(m);
    EXPECT_EQ(destroyed, 0);
    RpSurfaceMat_Destroy(m);
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
