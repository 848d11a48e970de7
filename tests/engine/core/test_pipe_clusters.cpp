/*
 * Unlocks small synthetic pipelines and checks which clusters each node ends up holding, in which
 * slots, and which ones the pipeline needs as inputs. A test describes nodes through Node and Ref,
 * and the fixture's Unlock turns them into a connected pipeline and unlocks it. The test then
 * reads either the fault or the tables in pipe->nodes and pipe->inputs. The fixture keeps one
 * pipeline at a time, so a test that unlocks a second one destroys the first beforehand.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "engine/core/fault.h"
#include "engine/core/render_pipe.h"
#include "tests/support/scripted_driver.h"

namespace {

// Cluster definitions in one array, so their addresses ascend with the index.
const RwPipeClusterDef kClusters[3] = {{"K", 12, 0x11}, {"L", 4, 0x22}, {"M", 8, 0x33}};
const RwPipeClusterDef* const kK = &kClusters[0];
const RwPipeClusterDef* const kL = &kClusters[1];
const RwPipeClusterDef* const kM = &kClusters[2];

// A synthetic node definition with cluster references; a reference's output
// mode applies to every output.
class TestNode {
public:
    TestNode(const char* name, uint32_t outputs, uint32_t defaultMode)
        : outputs_(outputs), default_(defaultMode) {
        def_.name = name;
    }
    // The definition points into this object's own vectors, so a copy would carry pointers into
    // the original.
    TestNode(const TestNode&) = delete;

    // The three vectors grow together: index k in each describes the same reference, and refSlots
    // in the unlocked node uses that index too. A creating reference makes the cluster at this
    // node instead of expecting it from a predecessor.
    TestNode& Ref(const RwPipeClusterDef* cluster, uint32_t usage, uint32_t outMode,
                  bool creates = false) {
        refs_.push_back(RwPipeClusterRef{cluster, creates ? 1u : 0u, 0});
        usage_.push_back(usage);
        modes_.push_back(outMode);
        return *this;
    }

    // Call this after the last Ref, because a further push_back may move the vectors whose
    // addresses are stored here. The outputs share one mode array, and default_ covers clusters
    // the node has no reference to.
    RwPipeNodeDef* Def() {
        specs_.assign(outputs_, RwPipeOutputSpec{0, modes_.data(), default_});
        def_.clusterRefCount = static_cast<uint32_t>(refs_.size());
        def_.clusterRefs = refs_.data();
        def_.clusterUsage = usage_.data();
        def_.outputCount = outputs_;
        def_.outputs = specs_.data();
        return &def_;
    }

private:
    uint32_t outputs_;
    uint32_t default_;
    std::vector<RwPipeClusterRef> refs_;
    std::vector<uint32_t> usage_;
    std::vector<uint32_t> modes_;
    std::vector<RwPipeOutputSpec> specs_;
    RwPipeNodeDef def_{};
};

// Output modes decide what leaves a node: PASS hands on what arrived, VALID delivers the cluster,
// and INVALID ends it there.
constexpr uint32_t kPass = RW_PIPE_OUT_PASS;
constexpr uint32_t kValid = RW_PIPE_OUT_VALID;
constexpr uint32_t kInvalid = RW_PIPE_OUT_INVALID;
// Usages decide what a missing cluster means: REQUIRED fails the unlock, OPTIONAL leaves the
// reference without a slot, and NONE asks nothing of the predecessors.
constexpr uint32_t kNone = RW_PIPE_USAGE_NONE;
constexpr uint32_t kRequired = RW_PIPE_USAGE_REQUIRED;
constexpr uint32_t kOptional = RW_PIPE_USAGE_OPTIONAL;

class PipeClusterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::StartEngine()); }
    void TearDown() override {
        RwRenderPipe_Destroy(pipe);
        test::StopEngine();
    }

    // Nodes added unconnected; edges by index; entry 0.
    RwRenderPipe* Unlock(std::vector<TestNode*> nodes, std::vector<std::pair<int, int>> edges) {
        // Stored in the fixture before anything can fail, so a pipeline that does not unlock can
        // still be inspected and destroyed. An earlier pipeline still held here would be lost.
        pipe = RwRenderPipe_Lock(RwRenderPipe_Create());
        for (TestNode* node : nodes)
            EXPECT_TRUE(RwRenderPipe_AddNodes(pipe, nullptr, node->Def(), nullptr));
        std::vector<int> used(nodes.size(), 0);
        // Edges fill a node's outputs in the order listed: {0, 1}, {0, 2} sets output 0 of node 0
        // to 1 and output 1 to 2. A node must not have more edges than outputs.
        for (auto [from, to] : edges) pipe->nodes[from].outputs[used[from]++] = to;
        // Takes any fault left from building, so that the second take reports what the unlock
        // raised.
        RwFault_Take(&fault);
        RwRenderPipe* unlocked = RwRenderPipe_Unlock(pipe);
        RwFault_Take(&fault);
        return unlocked;
    }

    const RwPipeClusterDef* SlotCluster(int node, int slot) const {
        const RwPipeClusterType* type = pipe->nodes[node].slotClusters[slot];
        return type ? type->cluster : nullptr;
    }

    // Definitions outlive the pipeline that TearDown destroys.
    TestNode& Node(const char* name, uint32_t outputs, uint32_t defaultMode) {
        return nodes_.emplace_back(name, outputs, defaultMode);
    }

    RwRenderPipe* pipe = nullptr;
    RwFault fault{};

private:
    // A deque keeps its elements in place when it grows at the end, so references returned by Node
    // and definitions held by the pipeline stay valid.
    std::deque<TestNode> nodes_;
};

TEST_F(PipeClusterTest, BadReferencesFailTheUnlock) {
    struct Case {
        const char* what;
        uint32_t code;
    };
    TestNode& twice = Node("twice", 0, kPass);
    TestNode& nullRef = Node("null", 0, kPass);
    twice.Ref(kK, kRequired, kPass).Ref(kK, kOptional, kPass);
    nullRef.Ref(kK, kOptional, kPass).Ref(nullptr, kOptional, kPass);
    // The producer's output does not deliver what its successor requires.
    TestNode& withdraws = Node("withdraws", 1, kInvalid);
    // withdraws drops K through its default mode, having no reference to it, while refuses drops K
    // through its own reference although its default is to pass. Both routes must give code 29.
    TestNode& refuses = Node("refuses", 1, kPass);
    TestNode& needs = Node("needs", 0, kPass);
    refuses.Ref(kK, kNone, kInvalid);
    needs.Ref(kK, kRequired, kPass);

    EXPECT_EQ(Unlock({&twice}, {}), nullptr);
    EXPECT_EQ(fault.code, 30u);
    RwRenderPipe_Destroy(pipe);
    EXPECT_EQ(Unlock({&nullRef}, {}), nullptr);
    EXPECT_EQ(fault.code, 31u);
    RwRenderPipe_Destroy(pipe);
    EXPECT_EQ(Unlock({&withdraws, &needs}, {{0, 1}}), nullptr);
    EXPECT_EQ(fault.code, 29u);
    EXPECT_EQ(fault.owner, 1u);
    EXPECT_EQ(pipe->locked, 1u);
    RwRenderPipe_Destroy(pipe);
    EXPECT_EQ(Unlock({&refuses, &needs}, {{0, 1}}), nullptr);
    EXPECT_EQ(fault.code, 29u);
}

TEST_F(PipeClusterTest, NodeHoldingMoreThan32ClustersRunsOutOfSlots) {
    // The definitions have equal contents, so their addresses are all that tells 33 clusters
    // apart.
    static const RwPipeClusterDef many[33] = {};
    // The entry uses 32 clusters itself and passes a 33rd on to its successor.
    TestNode& entry = Node("entry", 1, kPass);
    TestNode& user = Node("user", 0, kPass);
    for (int k = 0; k < 32; ++k) entry.Ref(&many[k], kOptional, kPass);
    user.Ref(&many[32], kOptional, kPass);
    EXPECT_EQ(Unlock({&entry, &user}, {{0, 1}}), nullptr);
    EXPECT_EQ(fault.code, 32u);
    EXPECT_EQ(pipe->locked, 1u);
    EXPECT_EQ(pipe->nodes[0].outputs[0], 1);  // back in the locked layout
}

TEST_F(PipeClusterTest, CreatedClusterSharesOneSlotWithItsUsers) {
    // maker -> relay -> user: the relay passes the cluster on untouched.
    TestNode& maker = Node("maker", 1, kPass);
    TestNode& relay = Node("relay", 1, kPass);
    TestNode& user = Node("user", 0, kPass);
    maker.Ref(kK, kNone, kValid, true);
    user.Ref(kK, kRequired, kPass);
    ASSERT_TRUE(Unlock({&maker, &relay, &user}, {{0, 1}, {1, 2}}));

    EXPECT_EQ(pipe->slotCount, 1u);
    EXPECT_EQ(pipe->packet->slotCount, 1u);
    EXPECT_EQ(pipe->packet->pipe, pipe);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SlotCluster(i, 0), kK) << i;
    // One type record, its attributes copied from the definition.
    EXPECT_EQ(pipe->nodes[0].slotClusters[0], pipe->nodes[2].slotClusters[0]);
    EXPECT_EQ(pipe->nodes[0].slotClusters[0]->attributes, 0x11u);
    // Entry 1 of slotMasks belongs to output 0 and bit 0 stands for slot 0, so the value 1 says
    // that the cluster in slot 0 leaves by that output.
    EXPECT_EQ(pipe->nodes[0].slotMasks[1], 1u);
    EXPECT_EQ(pipe->nodes[1].slotMasks[1], 1u);  // passes it by output 0
    EXPECT_EQ(pipe->nodes[2].slotMasks[0], 0u);  // holds it, sends it nowhere
    EXPECT_EQ(pipe->nodes[0].refSlots[0], 0);
    EXPECT_EQ(pipe->nodes[2].refSlots[0], 0);
    EXPECT_EQ(pipe->inputCount, 0u);  // made inside the pipeline
}

TEST_F(PipeClusterTest, GroupsShareSlotsOnlyWhereNoNodeHoldsBoth) {
    // a makes K for b; c makes L for d: the two never meet.
    TestNode& a = Node("a", 1, kPass);
    TestNode& b = Node("b", 1, kPass);
    TestNode& c = Node("c", 1, kPass);
    TestNode& d = Node("d", 0, kPass);
    a.Ref(kK, kNone, kValid, true);
    // K lives at a and b and ends there, and L starts at c, so both groups can take slot 0.
    b.Ref(kK, kRequired, kInvalid);
    c.Ref(kL, kNone, kValid, true);
    d.Ref(kL, kRequired, kPass);
    ASSERT_TRUE(Unlock({&a, &b, &c, &d}, {{0, 1}, {1, 2}, {2, 3}}));
    EXPECT_EQ(pipe->slotCount, 1u);
    EXPECT_EQ(SlotCluster(1, 0), kK);
    EXPECT_EQ(SlotCluster(3, 0), kL);
    EXPECT_EQ(pipe->nodes[1].slotMasks[1], 0u);  // K ends at b
    RwRenderPipe_Destroy(pipe);

    // One node making both needs two slots.
    TestNode& both = Node("both", 1, kPass);
    TestNode& user = Node("user", 0, kPass);
    both.Ref(kK, kNone, kValid, true).Ref(kL, kNone, kValid, true);
    user.Ref(kL, kRequired, kPass).Ref(kK, kRequired, kPass);
    ASSERT_TRUE(Unlock({&both, &user}, {{0, 1}}));
    EXPECT_EQ(pipe->slotCount, 2u);
    EXPECT_NE(pipe->nodes[1].refSlots[0], pipe->nodes[1].refSlots[1]);
    // The user lists its references in the opposite order, so its reference 1 is K, which is
    // reference 0 of the maker. Slots must agree by cluster and not by position.
    EXPECT_EQ(pipe->nodes[0].refSlots[0], pipe->nodes[1].refSlots[1]);
    EXPECT_EQ(pipe->nodes[0].refSlots[1], pipe->nodes[1].refSlots[0]);
}

TEST_F(PipeClusterTest, OptionalClusterWithdrawnByEveryPredecessorIsDropped) {
    // entry withdraws K; relay would pass it to the user.
    TestNode& entry = Node("entry", 1, kInvalid);
    TestNode& relay = Node("relay", 1, kPass);
    TestNode& user = Node("user", 0, kPass);
    user.Ref(kK, kOptional, kPass);
    ASSERT_TRUE(Unlock({&entry, &relay, &user}, {{0, 1}, {1, 2}}));
    EXPECT_EQ(pipe->slotCount, 0u);
    // The relay can pass on only what reaches it, so the user gets no K either. Its reference
    // keeps its place in the table and is marked -1.
    EXPECT_EQ(pipe->nodes[2].refSlots[0], -1);
    EXPECT_EQ(pipe->inputCount, 0u);
}

TEST_F(PipeClusterTest, OptionalClusterKeptWhileOnePredecessorMaySupplyIt) {
    // entry -> withdraws -> user, entry -> passes -> user.
    TestNode& entry = Node("entry", 2, kPass);
    TestNode& withdraws = Node("withdraws", 1, kInvalid);
    TestNode& passes = Node("passes", 1, kPass);
    TestNode& user = Node("user", 0, kPass);
    user.Ref(kK, kOptional, kPass);
    ASSERT_TRUE(Unlock({&entry, &withdraws, &passes, &user}, {{0, 1}, {0, 2}, {1, 3}, {2, 3}}));
    EXPECT_EQ(pipe->slotCount, 1u);
    EXPECT_EQ(pipe->nodes[3].refSlots[0], 0);
    EXPECT_EQ(SlotCluster(1, 0), nullptr);  // the withdrawing branch never holds it
    // No node creates K, so it has to come from outside through the entry, and the pipeline lists
    // it as an input. It stays optional because its one user can do without it.
    ASSERT_EQ(pipe->inputCount, 1u);
    EXPECT_EQ(pipe->inputs[0].cluster, kK);
    EXPECT_EQ(pipe->inputs[0].mode, kOptional);
    EXPECT_EQ(pipe->inputs[0].slot, 0);
}

TEST_F(PipeClusterTest, EntryInputsAreSortedByDefinitionAddress) {
    TestNode& entry = Node("entry", 0, kPass);
    entry.Ref(kM, kRequired, kPass).Ref(kK, kOptional, kPass).Ref(kL, kRequired, kPass);
    ASSERT_TRUE(Unlock({&entry}, {}));
    ASSERT_EQ(pipe->inputCount, 3u);
    EXPECT_EQ(pipe->inputs[0].cluster, kK);
    // The mode moves with its cluster during sorting: K was referenced second and is still the
    // optional one.
    EXPECT_EQ(pipe->inputs[0].mode, kOptional);
    EXPECT_EQ(pipe->inputs[1].cluster, kL);
    EXPECT_EQ(pipe->inputs[2].cluster, kM);
    EXPECT_EQ(pipe->inputs[2].mode, kRequired);
    EXPECT_EQ(pipe->slotCount, 3u);
    // Slot numbers need not follow the sorted order, so each input is checked by looking up its
    // slot in the entry node.
    for (uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(SlotCluster(0, pipe->inputs[k].slot), pipe->inputs[k].cluster);
}

TEST_F(PipeClusterTest, ClusterTablesSurviveLockAndUnlock) {
    TestNode& maker = Node("maker", 1, kPass);
    TestNode& user = Node("user", 0, kPass);
    maker.Ref(kK, kNone, kValid, true);
    user.Ref(kK, kRequired, kPass);
    ASSERT_TRUE(Unlock({&maker, &user}, {{0, 1}}));
    const uint32_t size = pipe->scratchSize;
    ASSERT_EQ(RwRenderPipe_Lock(pipe), pipe);
    EXPECT_EQ(pipe->nodes[0].slotClusters, nullptr);
    // Called directly because the fixture's helper would build a new pipeline. Locking cleared the
    // slot tables, so this unlock has to work them out again and arrive at the same size and
    // slots.
    ASSERT_EQ(RwRenderPipe_Unlock(pipe), pipe);
    EXPECT_EQ(pipe->scratchSize, size);
    EXPECT_EQ(SlotCluster(1, 0), kK);
    EXPECT_EQ(pipe->nodes[0].outputs[0], 1);
}

}  // namespace
