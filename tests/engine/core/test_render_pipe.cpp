/*
 * Builds small pipelines from hand-made node definitions and checks what locking, unlocking,
 * searching and removing do to them. Nodes go into a locked pipeline and their edges are node
 * indices in each node's outputs. Unlocking checks the graph, orders and packs the nodes and
 * starts them, and locking ends them again. The definition callbacks write to one shared event
 * log, so a test can compare which callbacks ran and in what order. The fixture starts the engine
 * for each test and destroys the test's pipelines before stopping it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/fault.h"
#include "engine/core/pipe_layout.h"
#include "engine/core/render_pipe.h"
#include "tests/support/scripted_driver.h"

namespace {

// Entries have the form "callback:definition name". The log is global because the callbacks are
// plain functions with no user pointer, so tests clear it before the step they want to look at.
std::vector<std::string> gPipeEvents;
// Makes nodeInit report failure. It is read after the event is recorded, so a failing start still
// shows up in the log.
bool gNodeInitFails = false;

void record(const char* what, const char* name) {
    gPipeEvents.push_back(std::string(what) + ":" + name);
}

// The comma operator logs first and then answers 1, which Unlock takes as success.
int defInit(RwPipeNodeDef* def) { return record("defInit", def->name), 1; }
void defTerm(RwPipeNodeDef* def) { record("defTerm", def->name); }
int nodeInit(RwPipeNode* node) {
    record("nodeInit", node->def->name);
    if (gNodeInitFails) return 0;
    // Defaults of the node's private data: its words count up from 1.
    auto* words = static_cast<uint32_t*>(node->privateData);
    // Fills whole words only: a private size of 12 gives 1, 2, 3. A size that is not a multiple of
    // 4 would keep its last bytes as they were.
    for (uint32_t k = 0; k < node->def->privateSize / 4; ++k) words[k] = k + 1;
    return 1;
}
void nodeTerm(RwPipeNode* node) { record("nodeTerm", node->def->name); }
int ready(RwPipeNode* node, RwRenderPipe*) { return record("ready", node->def->name), 1; }

// A node definition with counting callbacks and `outputs` unconnected outputs.
RwPipeNodeDef makeDef(const char* name, uint32_t outputs, uint32_t privateSize = 0) {
    // One zeroed table serves every definition. It is static because the definition keeps a
    // pointer to it after this function returns.
    static const RwPipeOutputSpec kOutputs[RW_PIPE_MAX_OUTPUTS] = {};
    RwPipeNodeDef def{};
    def.name = name;
    def.defInit = defInit;
    def.defTerm = defTerm;
    def.nodeInit = nodeInit;
    def.nodeTerm = nodeTerm;
    def.pipelineReady = ready;
    def.outputCount = outputs;
    def.outputs = kOutputs;
    def.privateSize = privateSize;
    return def;
}

using test::TakeFault;

class RenderPipeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::StartEngine());
        // Drops whatever an earlier test left in the log, since the globals outlive the fixture
        // object.
        gPipeEvents.clear();
        gNodeInitFails = false;
    }
    void TearDown() override {
        // Destroying comes before StopEngine, while the engine the pipelines were created in is
        // still running.
        for (RwRenderPipe* pipe : pipes) RwRenderPipe_Destroy(pipe);
        test::StopEngine();
    }

    RwRenderPipe* NewLocked() {
        RwRenderPipe* pipe = RwRenderPipe_Create();
        // Registered before locking, so TearDown destroys the pipeline even if the lock fails.
        pipes.push_back(pipe);
        return RwRenderPipe_Lock(pipe);
    }

    // One unconnected node per definition; edges are then set by index.
    RwRenderPipe* Graph(std::vector<RwPipeNodeDef*> list, std::vector<std::pair<int, int>> edges) {
        RwRenderPipe* pipe = NewLocked();
        // One call per definition, because definitions passed in the same call get chained to each
        // other through their first output.
        for (RwPipeNodeDef* def : list)
            EXPECT_TRUE(RwRenderPipe_AddNodes(pipe, nullptr, def, nullptr));
        // Counts the outputs already taken per node. Edges {0,1}, {0,2} therefore become
        // outputs[0] = 1 and outputs[1] = 2 of node 0. A definition needs at least as many outputs
        // as edges listed from its node.
        std::vector<uint32_t> used(list.size(), 0);
        for (auto [from, to] : edges) pipe->nodes[from].outputs[used[from]++] = to;
        return pipe;
    }

    // Node names in their current position order, which is how tests see the order Unlock has
    // chosen.
    static std::vector<std::string> Names(const RwRenderPipe* pipe) {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < pipe->nodeCount; ++i) names.push_back(pipe->nodes[i].def->name);
        return names;
    }

    // Definitions outlive the pipelines that TearDown destroys.
    RwPipeNodeDef& Def(const char* name, uint32_t outputs, uint32_t privateSize = 0) {
        return defs.emplace_back(makeDef(name, outputs, privateSize));
    }

    // A deque keeps references to its elements valid when more are added at the end. The nodes
    // point at these definitions, so a vector that reallocates would leave them dangling.
    std::deque<RwPipeNodeDef> defs;
    std::vector<RwRenderPipe*> pipes;
};

// A pipeline with no nodes is valid: it unlocks without raising an error and there is nothing to
// start.
TEST_F(RenderPipeTest, EmptyLockedPipelineUnlocksWithoutCallbacks) {
    RwRenderPipe* pipe = NewLocked();
    ASSERT_TRUE(pipe);
    EXPECT_EQ(pipe->locked, 1u);
    EXPECT_EQ(RwRenderPipe_Unlock(pipe), pipe);
    EXPECT_EQ(pipe->locked, 0u);
    EXPECT_TRUE(gPipeEvents.empty());
    // Locking it again reuses its buffer.
    EXPECT_EQ(RwRenderPipe_Lock(pipe), pipe);
    EXPECT_EQ(RwRenderPipe_Unlock(pipe), pipe);
}

// The reference count follows started nodes: adding a node does not raise it, unlocking does.
// defInit runs on the step from 0 to 1 and defTerm on the step back from 1 to 0.
TEST_F(RenderPipeTest, DefinitionCallbacksRunForFirstAndLastUserOnly) {
    RwPipeNodeDef& def = Def("node", 0, 8);
    RwRenderPipe* first = NewLocked();
    RwRenderPipe* second = NewLocked();
    ASSERT_TRUE(RwRenderPipe_AddNodes(first, nullptr, &def, nullptr));
    ASSERT_TRUE(RwRenderPipe_AddNodes(second, nullptr, &def, nullptr));

    ASSERT_EQ(RwRenderPipe_Unlock(first), first);
    EXPECT_EQ(gPipeEvents,
              (std::vector<std::string>{"defInit:node", "nodeInit:node", "ready:node"}));
    gPipeEvents.clear();
    // The count goes from 1 to 2 here, so the definition is already set up and only the node
    // itself starts.
    ASSERT_EQ(RwRenderPipe_Unlock(second), second);
    EXPECT_EQ(gPipeEvents, (std::vector<std::string>{"nodeInit:node", "ready:node"}));
    EXPECT_EQ(def.refCount, 2u);

    gPipeEvents.clear();
    // Locking ends this pipeline's node and takes the count from 2 to 1; the definition stays up
    // for the second pipeline.
    RwRenderPipe_Lock(first);
    EXPECT_EQ(gPipeEvents, (std::vector<std::string>{"nodeTerm:node"}));
    gPipeEvents.clear();
    RwRenderPipe_Lock(second);
    EXPECT_EQ(gPipeEvents, (std::vector<std::string>{"nodeTerm:node", "defTerm:node"}));
    EXPECT_EQ(def.refCount, 0u);
}

// Each unlock must rebuild private data from scratch, so nothing written in one round is visible
// in the next.
TEST_F(RenderPipeTest, PrivateDataBackToDefaultsAfterLockAndUnlock) {
    RwPipeNodeDef& withDefaults = Def("defaults", 1, 12);
    // Six bytes is not a whole number of words, and without a nodeInit the zeroes can come from
    // nowhere but the unlock itself.
    RwPipeNodeDef& zeroed = Def("zeroed", 0, 6);
    zeroed.nodeInit = nullptr;
    RwRenderPipe* pipe = NewLocked();
    ASSERT_TRUE(RwRenderPipe_AddNodes(pipe, nullptr, &withDefaults, &zeroed, nullptr));
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(RwRenderPipe_Unlock(pipe), pipe);
        // Fetched anew in each round, as a pointer from before the last lock says nothing about
        // the node just rebuilt.
        auto* words = static_cast<uint32_t*>(pipe->nodes[0].privateData);
        auto* bytes = static_cast<uint8_t*>(pipe->nodes[1].privateData);
        EXPECT_EQ(words[0], 1u);
        EXPECT_EQ(words[2], 3u);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(bytes[k], 0) << "round " << round;
        words[0] = 99;  // what a builder sets after unlocking
        // A non-zero pattern, so that bytes carried over into the next round would fail the zero
        // check.
        std::memset(bytes, 0xAB, 6);
        ASSERT_EQ(RwRenderPipe_Lock(pipe), pipe);
    }
}

// Unlocking moves the nodes from the roomy locked layout into one tight buffer: node records, then
// output words, with the private data reaching to the end.
TEST_F(RenderPipeTest, CompiledLayoutIsPackedIntoItsBuffer) {
    RwPipeNodeDef& a = Def("a", 2, 16);
    RwPipeNodeDef& b = Def("b", 1, 4);
    RwPipeNodeDef& c = Def("c", 0, 0);
    RwRenderPipe* pipe = NewLocked();
    // Chaining sets the first output of each node to the next one: a gets {1, -1}, b gets {2}, and
    // c has none.
    ASSERT_TRUE(RwRenderPipe_AddNodes(pipe, nullptr, &a, &b, &c, nullptr));
    ASSERT_EQ(RwRenderPipe_Unlock(pipe), pipe);

    const auto* base = static_cast<const uint8_t*>(pipe->scratch);
    EXPECT_LT(pipe->scratchSize, RwPipeLayout_LockedSize());
    // Outputs are packed right behind the node records: 2 + 1 + 0 words.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(pipe->nodes[0].outputs),
              base + 3 * sizeof(RwPipeNode));
    // The step of 2 is a's output count, so b's words begin where a's end.
    EXPECT_EQ(pipe->nodes[1].outputs, pipe->nodes[0].outputs + 2);
    EXPECT_EQ(pipe->nodes[0].outputs[0], 1);
    EXPECT_EQ(pipe->nodes[0].outputs[1], -1);
    EXPECT_EQ(pipe->nodes[1].outputs[0], 2);
    for (uint32_t i = 0; i < 3; ++i) {
        const auto* data = static_cast<const uint8_t*>(pipe->nodes[i].privateData);
        EXPECT_GE(data, base);
        // Equality is allowed because c has no private data and its pointer may sit exactly at the
        // end of the buffer.
        EXPECT_LE(data + pipe->nodes[i].def->privateSize, base + pipe->scratchSize);
        EXPECT_EQ(pipe->nodes[i].compile, nullptr);
    }
    // The last node's private data ends the buffer.
    EXPECT_EQ(static_cast<const uint8_t*>(pipe->nodes[2].privateData), base + pipe->scratchSize);
}

// A refused call must add none of its nodes, even when the definitions ahead of the bad one are
// fine. The node count of 1 comes from the valid node added first.
TEST_F(RenderPipeTest, AddingRefusesBadListsAndLeavesNothingBehind) {
    RwPipeNodeDef& noOutputs = Def("sink", 0);
    RwPipeNodeDef& chained = Def("chained", 1);
    RwRenderPipe* pipe = NewLocked();
    ASSERT_TRUE(RwRenderPipe_AddNodes(pipe, nullptr, &chained, nullptr));

    // The first definition has no output to chain the second to.
    EXPECT_EQ(RwRenderPipe_AddNodes(pipe, nullptr, &noOutputs, &chained, nullptr), nullptr);
    EXPECT_EQ(pipe->nodeCount, 1u);

    RwPipeNodeDef& tooManyOutputs = Def("wide", 33);
    RwPipeNodeDef& tooManyRefs = Def("refs", 1);
    // One more than the limit, so this definition is refused for its cluster references, with
    // another code than one with too many outputs.
    tooManyRefs.clusterRefCount = 33;
    // Empties the fault slot. It keeps the first fault raised, so a leftover would hide the code
    // checked next.
    TakeFault();
    EXPECT_EQ(RwRenderPipe_AddNodes(pipe, nullptr, &chained, &tooManyOutputs, nullptr), nullptr);
    EXPECT_EQ(TakeFault().code, 41u);
    EXPECT_EQ(RwRenderPipe_AddNodes(pipe, nullptr, &tooManyRefs, nullptr), nullptr);
    EXPECT_EQ(TakeFault().code, 40u);
    EXPECT_EQ(pipe->nodeCount, 1u);

    int32_t first = -1;
    // The index handed back is that of the first new node: 1, since node 0 was there before. Its
    // output is 2 because chaining uses pipeline positions and not positions in the list.
    ASSERT_TRUE(RwRenderPipe_AddNodes(pipe, &first, &chained, &noOutputs, nullptr));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(pipe->nodes[1].outputs[0], 2);
    // Adding never ran a callback; definitions and nodes start at unlock.
    EXPECT_TRUE(gPipeEvents.empty());
}

TEST_F(RenderPipeTest, NodeCountIsLimitedTo64) {
    RwPipeNodeDef& def = Def("link", 1);
    std::vector<RwPipeNodeDef*> list(65, &def);
    // The list ends at a null pointer, not at a count. With 65 definitions ahead of it the list is
    // one over the limit.
    list.push_back(nullptr);
    RwRenderPipe* pipe = NewLocked();
    TakeFault();
    EXPECT_EQ(RwRenderPipe_AddNodeList(pipe, nullptr, list.data()), nullptr);
    const RwFault fault = TakeFault();
    EXPECT_EQ(fault.owner, 1u);
    EXPECT_EQ(fault.code, 42u);
    EXPECT_EQ(pipe->nodeCount, 0u);

    // A chain of 64 is fine and unlocks in order.
    list[64] = nullptr;
    ASSERT_TRUE(RwRenderPipe_AddNodeList(pipe, nullptr, list.data()));
    EXPECT_EQ(pipe->nodeCount, 64u);
    ASSERT_EQ(RwRenderPipe_Unlock(pipe), pipe);
    EXPECT_EQ(pipe->nodes[62].outputs[0], 63);
    // The same definition is used 64 times and counted once per node, not once per pipeline.
    EXPECT_EQ(def.refCount, 64u);
    gPipeEvents.clear();
    RwRenderPipe_Lock(pipe);
    // Sixty-four nodes end first; the definition ends with the last of them.
    EXPECT_EQ(gPipeEvents.back(), "defTerm:link");
}

// A graph that Unlock must refuse: edges are (from, to) pairs of node indices, entry is the node
// the walk starts from, and code is the fault expected.
struct GraphCase {
    const char* what;
    int nodes;
    std::vector<std::pair<int, int>> edges;
    int32_t entry;
    uint32_t code;
};

TEST_F(RenderPipeTest, MalformedGraphsFailAndStayLocked) {
    // In the first case node 1 has predecessors 0 and 2, and 2 itself comes after 1, so neither
    // can ever be placed. In the second, node 2 has no incoming edge and is not the entry. In the
    // fourth, index 2 is just past the last of two nodes.
    const GraphCase cases[] = {
        {"two nodes pointing at each other", 3, {{0, 1}, {1, 2}, {2, 1}}, 0, 28},
        {"a node nobody points at", 3, {{0, 1}}, 0, 34},
        {"an output naming no node", 2, {{0, 1}, {1, 5}}, 0, 34},
        {"entry out of range", 2, {{0, 1}}, 2, 36},
        {"entry with a predecessor", 2, {{0, 1}}, 1, 36},
    };
    // Two outputs each is enough for every case, and the unused ones stay unconnected.
    RwPipeNodeDef* nodes[3] = {&Def("n0", 2), &Def("n1", 2), &Def("n2", 2)};
    for (const GraphCase& c : cases) {
        std::vector<RwPipeNodeDef*> list;
        for (int i = 0; i < c.nodes; ++i) list.push_back(nodes[i]);
        RwRenderPipe* pipe = Graph(list, c.edges);
        pipe->entry = c.entry;
        TakeFault();
        EXPECT_EQ(RwRenderPipe_Unlock(pipe), nullptr) << c.what;
        const RwFault fault = TakeFault();
        EXPECT_EQ(fault.owner, 1u) << c.what;
        EXPECT_EQ(fault.code, c.code) << c.what;
        // After a refusal the pipeline is still locked and has its nodes, so the builder can
        // correct the graph and try again.
        EXPECT_EQ(pipe->locked, 1u) << c.what;
        EXPECT_EQ(pipe->nodeCount, static_cast<uint32_t>(c.nodes)) << c.what;
    }
    // The graph is checked before anything starts, so a refused one never reaches a callback.
    EXPECT_TRUE(gPipeEvents.empty());
}

TEST_F(RenderPipeTest, FailedUnlockCanBeMendedAndUnlockedAgain) {
    RwPipeNodeDef& a = Def("a", 1);
    RwPipeNodeDef& b = Def("b", 1);
    RwPipeNodeDef& c = Def("c", 1);
    // The edge {2,1} leads from c back to b and closes the cycle.
    RwRenderPipe* pipe = Graph({&a, &b, &c}, {{0, 1}, {1, 2}, {2, 1}});
    EXPECT_EQ(RwRenderPipe_Unlock(pipe), nullptr);
    // Find the node that closes the cycle by name and cut its edge.
    RwRenderPipe_FindNode(pipe, "c", nullptr, nullptr)->outputs[0] = -1;
    EXPECT_EQ(RwRenderPipe_Unlock(pipe), pipe);
    EXPECT_EQ(Names(pipe), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(RenderPipeTest, UnlockOrdersDepthFirstFromTheEntry) {
    // e -> x, e -> y, x -> z, y -> z; built in the order z, y, x, e.
    RwPipeNodeDef& z = Def("z", 1);
    RwPipeNodeDef& y = Def("y", 1);
    RwPipeNodeDef& x = Def("x", 1);
    RwPipeNodeDef& e = Def("e", 2);
    // Indices follow the build order: z is 0, y is 1, x is 2 and e is 3.
    RwRenderPipe* pipe = Graph({&z, &y, &x, &e}, {{3, 2}, {3, 1}, {2, 0}, {1, 0}});
    pipe->entry = 3;
    ASSERT_EQ(RwRenderPipe_Unlock(pipe), pipe);
    // z waits for its second predecessor, so y is placed before it.
    EXPECT_EQ(Names(pipe), (std::vector<std::string>{"e", "x", "y", "z"}));
    // Unlocking renumbers everything to the new positions. The entry goes from 3 to 0, and e's
    // outputs from {2, 1} to {1, 2}.
    EXPECT_EQ(pipe->entry, 0);
    EXPECT_EQ(pipe->nodes[0].outputs[0], 1);
    EXPECT_EQ(pipe->nodes[0].outputs[1], 2);
    EXPECT_EQ(pipe->nodes[1].outputs[0], 3);
    EXPECT_EQ(pipe->nodes[2].outputs[0], 3);
    // Nodes start from the last position to the first.
    EXPECT_EQ(gPipeEvents[1], "nodeInit:z");
}

// Nodes start from the last to the first, so second is already running when first fails. A node
// whose init failed gets no nodeTerm, but its definition, set up just before, is ended. Then
// second is wound down in full.
TEST_F(RenderPipeTest, FailingNodeInitEndsTheNodesAlreadyStarted) {
    RwPipeNodeDef& first = Def("first", 1);
    RwPipeNodeDef& second = Def("second", 0);
    RwRenderPipe* pipe = NewLocked();
    ASSERT_TRUE(RwRenderPipe_AddNodes(pipe, nullptr, &first, &second, nullptr));
    // This replacement ignores the failure flag, so that only first fails. It takes effect
    // although the node has been added, because the callback is looked up through the definition
    // when unlocking.
    second.nodeInit = [](RwPipeNode* node) { return record("nodeInit", node->def->name), 1; };
    gNodeInitFails = true;
    EXPECT_EQ(RwRenderPipe_Unlock(pipe), nullptr);
    EXPECT_EQ(gPipeEvents,
              (std::vector<std::string>{"defInit:second", "nodeInit:second", "defInit:first",
                                        "nodeInit:first", "defTerm:first", "nodeTerm:second",
                                        "defTerm:second"}));
    EXPECT_EQ(first.refCount + second.refCount, 0u);
    EXPECT_EQ(pipe->locked, 1u);

    gNodeInitFails = false;
    ASSERT_EQ(RwRenderPipe_Unlock(pipe), pipe);
    // The edge from first to second is still there after the failed attempt.
    EXPECT_EQ(pipe->nodes[0].outputs[0], 1);
}

TEST_F(RenderPipeTest, FindNodeContinuesAfterANodeAndMatchesCase) {
    RwPipeNodeDef& a = Def("Node.csl", 1);
    RwPipeNodeDef& b = Def("Other.csl", 1);
    // Shares its name with the first definition but is a separate one, so the search has two
    // matches to step through.
    RwPipeNodeDef& c = Def("Node.csl", 0);
    RwRenderPipe* pipe = NewLocked();
    ASSERT_TRUE(RwRenderPipe_AddNodes(pipe, nullptr, &a, &b, &c, nullptr));
    ASSERT_EQ(RwRenderPipe_Unlock(pipe), pipe);

    // A value the search would never answer, so the checks below prove that the index is written
    // on a hit and set to -1 on a miss.
    int32_t index = -7;
    RwPipeNode* found = RwRenderPipe_FindNode(pipe, "Node.csl", nullptr, &index);
    EXPECT_EQ(found, &pipe->nodes[0]);
    EXPECT_EQ(index, 0);
    // Passing the previous hit resumes behind it; starting at the node itself would find the same
    // one forever.
    EXPECT_EQ(RwRenderPipe_FindNode(pipe, "Node.csl", found, &index), &pipe->nodes[2]);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(RwRenderPipe_FindNode(pipe, "Node.csl", &pipe->nodes[2], &index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(RwRenderPipe_FindNode(pipe, "node.csl", nullptr, &index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(RwRenderPipe_FindNode(pipe, nullptr, nullptr, &index), nullptr);
}

TEST_F(RenderPipeTest, RemovingALockedNodeRenumbersTheOutputs) {
    RwPipeNodeDef& a = Def("a", 2);
    RwPipeNodeDef& b = Def("b", 1);
    RwPipeNodeDef& c = Def("c", 0);
    RwRenderPipe* pipe = Graph({&a, &b, &c}, {{0, 1}, {0, 2}, {1, 2}});
    // The edges were a to b, a to c and b to c. Removing b at index 1 cuts a's first output to -1
    // and lowers its second from 2 to 1, as c moves down.
    ASSERT_TRUE(RwRenderPipe_RemoveNode(&pipe->nodes[1], pipe));
    EXPECT_EQ(Names(pipe), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(pipe->nodes[0].outputs[0], -1);
    EXPECT_EQ(pipe->nodes[0].outputs[1], 1);
    // While locked, each position has its own output area. The node that moved must use the area
    // of its new position, not the one it came from.
    EXPECT_EQ(pipe->nodes[1].outputs, RwPipeLayout_LockedOutputs(pipe, 1));
    // An unconnected output ahead of a connected one is no obstacle to unlocking.
    EXPECT_EQ(RwRenderPipe_Unlock(pipe), pipe);
}

// Calls made in the wrong state must answer null and leave a fault. The slot is emptied after
// each, so that every code belongs to the call just above it.
TEST_F(RenderPipeTest, StateErrors) {
    RwPipeNodeDef& def = Def("node", 0);
    RwRenderPipe* pipe = NewLocked();
    ASSERT_TRUE(RwRenderPipe_AddNodes(pipe, nullptr, &def, nullptr));
    ASSERT_EQ(RwRenderPipe_Unlock(pipe), pipe);
    TakeFault();
    EXPECT_EQ(RwRenderPipe_Unlock(pipe), nullptr);
    EXPECT_EQ(TakeFault().code, 52u);
    EXPECT_EQ(RwRenderPipe_AddNodes(pipe, nullptr, &def, nullptr), nullptr);
    EXPECT_EQ(TakeFault().code, 52u);
    EXPECT_EQ(RwRenderPipe_Unlock(nullptr), nullptr);
    EXPECT_EQ(TakeFault().code, RW_ERR_NULL_ARG);
    // Destroying null is allowed and does nothing the test has to clean up.
    RwRenderPipe_Destroy(nullptr);
}

}  // namespace
