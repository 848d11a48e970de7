/*
 * Checks how named sets are read from chunk streams, searched, listed by their kind and destroyed.
 * The fixture registers a kind whose callbacks work on Entry, so the engine makes, names and
 * releases entries through the free functions here, while gDestroyed counts final releases. Tests
 * feed bytes to Read, then look at the returned set and at kind.sets. Teardown reverses setup:
 * sets first, then the kind, then the engine.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/grow_array.h"
#include "engine/core/kernel.h"
#include "engine/core/named_set.h"
#include "engine/core/stream.h"
#include "tests/support/byte_builder.h"
#include "tests/support/scripted_driver.h"

namespace {

// Test entries: a reference count and an 8-byte name read as the entry chunk's body.
struct Entry {
    int refs;
    char name[9];
};

int gDestroyed = 0;
RtNamedSet gLegacySet;

void addRef(void* entry) { ++static_cast<Entry*>(entry)->refs; }
void release(void* entry) {
    auto* e = static_cast<Entry*>(entry);
    if (--e->refs == 0) {
        delete e;
        ++gDestroyed;
    }
}
const char* getName(const void* entry) { return static_cast<const Entry*>(entry)->name; }
// Hands over an entry that already carries one reference, which the set gives back through
// release. The ninth byte of name stays zero, so a full 8-character name is still terminated. A
// short or refused entry is deleted here without touching gDestroyed, so that counter covers just
// the entries a set took over.
void* readEntry(RwByteStream* stream) {
    auto* e = new Entry{1, {}};
    if (!RwByteStream_ReadExact(stream, e->name, 8) || std::strcmp(e->name, "bad") == 0) {
        delete e;
        return nullptr;
    }
    return e;
}
RtNamedSet* readLegacy(RwByteStream*) { return &gLegacySet; }

constexpr uint32_t kEntryChunk = 0x1B;

class NamedSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        gDestroyed = 0;
        ASSERT_TRUE(test::StartEngine());
        kind = RtNamedSetKind{"Test",  43,      kEntryChunk, 0x36000,   nullptr, nullptr, addRef,
                              release, getName, nullptr,     readEntry, nullptr, nullptr};
        ASSERT_EQ(RtNamedSetKind_Init(&kind), &kind);
    }
    // Destroying a set shrinks the list, so index 0 is another set on each pass until the count is
    // zero. The null check covers a SetUp that stopped before the kind was initialised.
    void TearDown() override {
        while (kind.sets && kind.sets->count) RtNamedSet_Destroy(Sets()[0]);
        RtNamedSetKind_Term(&kind);
        test::StopEngine();
    }

    // A set chunk's body: the count, then one entry chunk per name.
    static test::ByteBuilder SetBytes(uint32_t count, const std::vector<std::string>& names,
                                      uint32_t stamp = test::ByteBuilder::kStamp) {
        test::ByteBuilder bytes;
        // The count is written as given, even when it disagrees with names, which lets a test
        // forge a wrong one. The stamp goes on this chunk alone.
        bytes.chunk(1, 4, stamp).u32(count);
        for (const std::string& name : names) {
            test::ByteBuilder body;
            // Pads to the 8 bytes readEntry takes; a longer name would make the unsigned
            // difference wrap.
            body.text(name).zeros(8 - name.size());
            bytes.chunk(kEntryChunk, body);
        }
        return bytes;
    }
    RtNamedSet* Read(test::ByteBuilder bytes) {
        RwStreamMemory memory{bytes.data(), uint32_t(bytes.size())};
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        RtNamedSet* set = RtNamedSet_ReadChunk(&kind, stream);
        RwByteStream_Close(stream, nullptr);
        return set;
    }
    RtNamedSet** Sets() const { return static_cast<RtNamedSet**>(kind.sets->data); }
    // Two RtNamedSet** values select the vector's iterator-range constructor, so this copies the
    // list in stored order.
    std::vector<RtNamedSet*> SetList() const { return {Sets(), Sets() + kind.sets->count}; }

    RtNamedSetKind kind{};
};

TEST_F(NamedSetTest, EmptySetIsListedButNotCurrent) {
    RtNamedSet* set = Read(SetBytes(0, {}));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->entries->count, 0u);
    EXPECT_EQ(SetList(), std::vector<RtNamedSet*>{set});
    EXPECT_EQ(RtNamedSetKind_GetCurrent(&kind), nullptr);
    EXPECT_EQ(RtNamedSet_Find(set, "any"), nullptr);
}

TEST_F(NamedSetTest, FindTakesTheFirstExactMatch) {
    ASSERT_NE(RwEngine->strings.strcmp, nullptr) << "engine init fills the string table";
    RtNamedSet* set = Read(SetBytes(3, {"Roll", "rock", "rock"}));
    ASSERT_NE(set, nullptr);
    auto* entries = static_cast<Entry**>(set->entries->data);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(entries[i]->refs, 1);  // the set holds the reader's one
    EXPECT_EQ(RtNamedSet_Find(set, "rock"), entries[1]);
    EXPECT_EQ(RtNamedSet_Find(set, "Roll"), entries[0]);
    EXPECT_EQ(RtNamedSet_Find(set, "ROCK"), nullptr);
    EXPECT_EQ(RtNamedSet_Find(set, "roc"), nullptr);
    EXPECT_EQ(RtNamedSet_Find(set, nullptr), nullptr);
}

TEST_F(NamedSetTest, DestroyingReleasesEntriesAndClearsTheCurrentSet) {
    RtNamedSet* first = Read(SetBytes(2, {"a", "b"}));
    RtNamedSet* second = Read(SetBytes(0, {}));
    RtNamedSet* third = Read(SetBytes(1, {"c"}));
    ASSERT_TRUE(first && second && third);
    RtNamedSetKind_SetCurrent(&kind, first);

    EXPECT_EQ(RtNamedSet_Destroy(first), 1);
    EXPECT_EQ(gDestroyed, 2);
    EXPECT_EQ(RtNamedSetKind_GetCurrent(&kind), nullptr);
    // The last set fills the gap at index 0, so first, second, third becomes third, second.
    EXPECT_EQ(SetList(), (std::vector<RtNamedSet*>{third, second}));

    RtNamedSetKind_SetCurrent(&kind, second);
    RtNamedSet_Destroy(third);
    EXPECT_EQ(RtNamedSetKind_GetCurrent(&kind), second);
    EXPECT_EQ(SetList(), std::vector<RtNamedSet*>{second});
}

TEST_F(NamedSetTest, FailedReadsDestroyThePartialSet) {
    struct Case {
        const char* what;
        test::ByteBuilder bytes;
        int entriesRead;
    };
    test::ByteBuilder noStruct;
    noStruct.chunk(kEntryChunk, 0);
    // Each number is how many entries were complete before the failure: with a, bad, c the read
    // stops at bad, so just a is released.
    const Case cases[] = {
        {"fewer entries than counted", SetBytes(3, {"a", "b"}), 2},
        {"an entry the reader refuses", SetBytes(3, {"a", "bad", "c"}), 1},
        {"a bogus count", SetBytes(0xFFFFFFFF, {"a"}), 1},
        {"no struct chunk", noStruct, 0},
    };
    for (const Case& c : cases) {
        gDestroyed = 0;
        EXPECT_EQ(Read(c.bytes), nullptr) << c.what;
        EXPECT_EQ(gDestroyed, c.entriesRead) << c.what;
        EXPECT_EQ(kind.sets->count, 0u) << c.what;
    }
}

TEST_F(NamedSetTest, OldSetChunksGoToTheLegacyReader) {
    const uint32_t version35 = 0x350;  // a bare old stamp: version 0x35000
    EXPECT_EQ(Read(SetBytes(1, {"a"}, version35)), nullptr);
    // With a reader installed the same bytes succeed. Its set is returned as is and stays
    // unlisted, so TearDown does not destroy the static object.
    kind.readLegacy = readLegacy;
    EXPECT_EQ(Read(SetBytes(1, {"a"}, version35)), &gLegacySet);
    EXPECT_EQ(kind.sets->count, 0u);
}

}  // namespace
