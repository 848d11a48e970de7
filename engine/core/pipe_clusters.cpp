// Cluster-flow analysis of an ordered pipeline: which clusters each node
// needs and passes on, the slots they share, and the compiled layout.

#include "engine/core/pipe_clusters_internal.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/pipe_layout.h"

// One cluster as seen by one node. Requirements creates it with its mode, Flows fills outMask,
// Groups links it to the same instance in neighbouring nodes, and Slots gives it a number.
struct RwPipeClusterEntry {
    const RwPipeClusterDef* cluster;
    uint32_t mode;          // RW_PIPE_USAGE_*; 0 for clusters that only flow out
    uint32_t predecessors;  // that may still supply an optional cluster
    uint32_t group;         // union-find parent, as a global entry index
    uint32_t outMask;       // outputs the cluster leaves by
    // Stays -1 until Slots reaches the entry's group, which is also how Slots tells finished
    // entries from open ones.
    int32_t slot;
};

struct RwPipeClusterTable {
    uint32_t count;
    // Bit s is set once slot s belongs to an entry of this node, which limits a pipeline to 32
    // slots.
    uint32_t usedSlots;
    RwPipeClusterEntry* entries;  // room for every distinct cluster of the pipeline
};

namespace {

constexpr size_t kAlign = alignof(void*);

// Works because kAlign is a power of two: with 8-byte pointers, 13 becomes (13 + 7) & ~7 = 16, and
// 0 stays 0.
size_t roundUpToAlign(size_t bytes) { return (bytes + kAlign - 1) & ~(kAlign - 1); }

// Works over the scratch buffer from both ends: temporaries from the top
// down, the kept layout from the bottom up.
class Scratch {
public:
    Scratch(void* base, size_t low, size_t high)
        : base_(static_cast<uint8_t*>(base)), low_(low), high_(high) {}

    // The two ends may meet but not cross, so high_ - low_ cannot wrap. A request of 0 bytes still
    // yields a pointer into the buffer, so an empty array is not taken for a failure.
    void* TakeLow(size_t bytes) {
        bytes = roundUpToAlign(bytes);
        if (bytes > high_ - low_) return nullptr;
        void* taken = base_ + low_;
        low_ += bytes;
        return taken;
    }

    void* TakeHigh(size_t bytes) {
        bytes = roundUpToAlign(bytes);
        if (bytes > high_ - low_) return nullptr;
        high_ -= bytes;
        return base_ + high_;
    }

    size_t Low() const { return low_; }

private:
    uint8_t* base_;
    size_t low_;
    size_t high_;
};

// Compiles in place: scratch_ starts just behind the node records, so these count towards the kept
// size. The pipeline must already be ordered, every output leading to a later node, since the
// stages walk it backwards or forwards on that basis.
class ClusterCompiler {
public:
    ClusterCompiler(RwRenderPipe* pipe, uint32_t clusters)
        : pipe_(pipe),
          clusters_(clusters),
          scratch_(pipe->scratch, pipe->nodeCount * sizeof(RwPipeNode), pipe->scratchSize) {}

    // 0, or the code of the first failure.
    uint32_t Run() {
        // The order of the stages is fixed. Pack gives the nodes the compile records through which
        // tables are found, Requirements builds the tables, Flows needs them complete, Groups
        // reads the output masks, Slots reads the groups, and LayOut reads the slots.
        if (!Pack()) return RW_CORE_PIPE_SCRATCH;
        if (const uint32_t code = Requirements()) return code;
        Flows();
        Groups();
        if (!Slots() || !LayOut()) return RW_CORE_PIPE_SCRATCH;
        return 0;
    }

    size_t BytesInUse() const { return scratch_.Low(); }

private:
    RwPipeNode& Node(uint32_t i) { return pipe_->nodes[i]; }
    RwPipeClusterTable& Table(uint32_t i) { return *pipe_->nodes[i].compile->table; }
    // Splits a global index into node and entry. With 5 clusters, index 13 is entry 3 of node 2. A
    // table holds at most clusters_ entries, so the ranges of two nodes never overlap.
    RwPipeClusterEntry& At(uint32_t global) {
        return Table(global / clusters_).entries[global % clusters_];
    }

    static int32_t RefIndex(const RwPipeNodeDef* def, const RwPipeClusterDef* cluster) {
        for (uint32_t r = 0; r < def->clusterRefCount; ++r)
            if (def->clusterRefs[r].cluster == cluster) return static_cast<int32_t>(r);
        return -1;
    }

    // The modes array runs parallel to the definition's cluster references, so a cluster the node
    // does not name has no element there and takes the output's default mode.
    static uint32_t OutputMode(const RwPipeNodeDef* def, uint32_t output,
                               const RwPipeClusterDef* cluster) {
        const RwPipeOutputSpec& spec = def->outputs[output];
        const int32_t ref = RefIndex(def, cluster);
        return ref >= 0 && spec.modes ? spec.modes[ref] : spec.defaultMode;
    }

    static RwPipeClusterEntry* Find(RwPipeClusterTable& table, const RwPipeClusterDef* cluster) {
        for (uint32_t k = 0; k < table.count; ++k)
            if (table.entries[k].cluster == cluster) return &table.entries[k];
        return nullptr;
    }

    // Keeps one entry per cluster in a node. A repeated request can only raise the mode to
    // required; an optional or zero mode leaves the held one alone. No capacity check is needed,
    // as the table has room for every distinct cluster.
    RwPipeClusterEntry* Add(uint32_t node, const RwPipeClusterDef* cluster, uint32_t mode) {
        RwPipeClusterTable& table = Table(node);
        if (RwPipeClusterEntry* entry = Find(table, cluster)) {
            if (mode == RW_PIPE_USAGE_REQUIRED) entry->mode = RW_PIPE_USAGE_REQUIRED;
            return entry;
        }
        RwPipeClusterEntry& entry = table.entries[table.count++];
        // The predecessor count starts at the node's in-degree and falls by one for each incoming
        // edge that marks the cluster invalid.
        entry = RwPipeClusterEntry{cluster, mode, Node(node).compile->inDegree, 0, 0, -1};
        return &entry;
    }

    // The cluster can no longer reach `node`, nor what `node` passes it on to.
    void Drop(uint32_t node, const RwPipeClusterDef* cluster) {
        RwPipeClusterTable& table = Table(node);
        RwPipeClusterEntry* entry = Find(table, cluster);
        // A node without the cluster ends this branch. Otherwise the recursion ends because
        // outputs lead only to later nodes.
        if (!entry) return;
        // Closes the gap and keeps the order of the rest: dropping entry 1 of 4 moves two entries
        // down. The caller's references into the table now show the next entry.
        std::memmove(entry, entry + 1, (table.entries + table.count - entry - 1) * sizeof *entry);
        --table.count;
        const RwPipeNode& from = Node(node);
        for (uint32_t n = 0; n < from.outputCount; ++n)
            if (from.outputs[n] >= 0 && OutputMode(from.def, n, cluster) == RW_PIPE_OUT_PASS)
                Drop(static_cast<uint32_t>(from.outputs[n]), cluster);
    }

    // Compile records move to the top; outputs are packed behind the node records.
    bool Pack() {
        // Leaves the locked layout: afterwards compile records lie in the temporary end of the
        // buffer and each node's outputs take only the room they use.
        const uint32_t n = pipe_->nodeCount;
        auto* recs =
            static_cast<RwPipeCompileRec*>(scratch_.TakeHigh(n * sizeof(RwPipeCompileRec)));
        uint32_t total = 0;
        for (uint32_t i = 0; i < n; ++i) total += Node(i).outputCount;
        auto* packed = static_cast<int32_t*>(scratch_.TakeLow(total * sizeof(int32_t)));
        // Both requests are checked before anything moves, so running out of room here leaves the
        // nodes' pointers as they were.
        if (!recs || !packed) return false;
        // Source and target lie in the same buffer, hence memmove. The records are saved before
        // the packed outputs are written, so packing cannot overwrite one that is still to be
        // moved.
        std::memmove(recs, RwPipeLayout_LockedCompile(pipe_, 0), n * sizeof(RwPipeCompileRec));
        for (uint32_t i = 0; i < n; ++i) {
            RwPipeNode& node = Node(i);
            node.compile = recs + i;
            std::memmove(packed, node.outputs, node.outputCount * sizeof(int32_t));
            // Output counts of 2, 0 and 3 put the nodes' lists at elements 0, 2 and 2 of the
            // packed array.
            node.outputs = packed;
            packed += node.outputCount;
        }
        return true;
    }

    // Refuses null and repeated references. RefIndex stops at the first match, so the modes and
    // usage given for a second reference to the same cluster would be in conflict with the first.
    uint32_t CheckReferences(const RwPipeNodeDef* def) {
        for (uint32_t r = 0; r < def->clusterRefCount; ++r) {
            const RwPipeClusterDef* cluster = def->clusterRefs[r].cluster;
            if (!cluster) return RW_CORE_PIPE_CLUSTER_NULL;
            for (uint32_t q = 0; q < r; ++q)
                if (def->clusterRefs[q].cluster == cluster) return RW_CORE_PIPE_CLUSTER_TWICE;
        }
        return 0;
    }

    // What each node needs on input, from the last node to the first.
    uint32_t Requirements() {
        // Backwards, because a node's needs include what its targets need, and the targets' tables
        // must exist by then.
        for (uint32_t i = pipe_->nodeCount; i-- > 0;) {
            RwPipeNode& node = Node(i);
            const RwPipeNodeDef* def = node.def;
            if (const uint32_t code = CheckReferences(def)) return code;
            auto* table =
                static_cast<RwPipeClusterTable*>(scratch_.TakeHigh(sizeof(RwPipeClusterTable)));
            auto* entries = static_cast<RwPipeClusterEntry*>(
                scratch_.TakeHigh(clusters_ * sizeof(RwPipeClusterEntry)));
            if (!table || !entries) return RW_CORE_PIPE_SCRATCH;
            *table = RwPipeClusterTable{0, 0, entries};
            // The table must be attached before FromOutput runs, as that reaches it through the
            // compile record to add entries.
            node.compile->table = table;
            for (uint32_t n = 0; n < node.outputCount; ++n) {
                if (node.outputs[n] < 0) continue;
                if (const uint32_t code = FromOutput(i, n)) return code;
            }
            for (uint32_t r = 0; r < def->clusterRefCount; ++r) {
                // A definition without a usage array asks for nothing itself; its node can still
                // need clusters on behalf of its targets.
                const uint32_t usage =
                    def->clusterUsage ? def->clusterUsage[r] : RW_PIPE_USAGE_NONE;
                if (usage == RW_PIPE_USAGE_REQUIRED || usage == RW_PIPE_USAGE_OPTIONAL)
                    Add(i, def->clusterRefs[r].cluster, usage);
            }
        }
        return 0;
    }

    // Applies one edge to the target's needs. A passed cluster becomes a need of this node in the
    // same mode, an invalid one counts against the target, and any other mode adds no input need
    // here.
    uint32_t FromOutput(uint32_t i, uint32_t output) {
        const RwPipeNodeDef* def = Node(i).def;
        const auto target = static_cast<uint32_t>(Node(i).outputs[output]);
        RwPipeClusterTable& wanted = Table(target);
        for (uint32_t k = 0; k < wanted.count;) {
            RwPipeClusterEntry& entry = wanted.entries[k];
            const uint32_t mode = OutputMode(def, output, entry.cluster);
            if (mode == RW_PIPE_OUT_PASS) {
                Add(i, entry.cluster, entry.mode);
            } else if (mode == RW_PIPE_OUT_INVALID) {
                // A required cluster must arrive over every edge, so one invalid edge is enough to
                // fail.
                if (entry.mode == RW_PIPE_USAGE_REQUIRED) return RW_CORE_PIPE_CLUSTER_MISSING;
                // An optional cluster survives while some edge may bring it: with in-degree 2 the
                // first invalid edge leaves 1 and the second reaches 0 and drops it.
                if (--entry.predecessors == 0) {
                    Drop(target, entry.cluster);
                    continue;  // the next entry moved into place k
                }
            }
            ++k;
        }
        return 0;
    }

    // Which clusters leave each node by which outputs, from the first node to the last.
    void Flows() {
        // Forwards, so that a target's table still holds only what it needs on input. Clusters
        // that the target itself creates are added when its own turn comes, and must not be seen
        // here as wanted from this node.
        for (uint32_t i = 0; i < pipe_->nodeCount; ++i) {
            const RwPipeNode& node = Node(i);
            const RwPipeNodeDef* def = node.def;
            // A created cluster gets an entry, and so a slot, even if no target wants it; its
            // output mask then stays 0.
            for (uint32_t r = 0; r < def->clusterRefCount; ++r)
                if (def->clusterRefs[r].creates) Add(i, def->clusterRefs[r].cluster, 0);
            for (uint32_t n = 0; n < node.outputCount; ++n) {
                if (node.outputs[n] < 0) continue;
                const RwPipeClusterTable& target = Table(static_cast<uint32_t>(node.outputs[n]));
                for (uint32_t k = 0; k < target.count; ++k) {
                    const RwPipeClusterDef* cluster = target.entries[k].cluster;
                    const uint32_t mode = OutputMode(def, n, cluster);
                    RwPipeClusterEntry* held = nullptr;
                    // A valid output supplies the cluster from this node, so an entry is made if
                    // there is none. A passing output can only hand on what the node already
                    // holds.
                    if (mode == RW_PIPE_OUT_VALID)
                        held = Add(i, cluster, 0);
                    else if (mode == RW_PIPE_OUT_PASS)
                        held = Find(Table(i), cluster);
                    // A cluster leaving by outputs 0 and 2 ends with the mask 1 | 4 = 5.
                    if (held) held->outMask |= 1u << n;
                }
            }
        }
    }

    // Finds the group's representative and shortens the path on the way by pointing entries at
    // their grandparents: in the chain 7, 5, 2 with root 2, entry 7 is linked straight to 2.
    uint32_t Root(uint32_t global) {
        while (At(global).group != global) {
            At(global).group = At(At(global).group).group;
            global = At(global).group;
        }
        return global;
    }

    // A cluster instance that travels along an edge is one group.
    void Groups() {
        // Every entry starts as its own root. This must be finished for all nodes before the first
        // merge, since Root stops only at an entry that names itself.
        for (uint32_t i = 0; i < pipe_->nodeCount; ++i)
            for (uint32_t k = 0; k < Table(i).count; ++k)
                Table(i).entries[k].group = i * clusters_ + k;
        for (uint32_t i = 0; i < pipe_->nodeCount; ++i) {
            const RwPipeNode& node = Node(i);
            for (uint32_t n = 0; n < node.outputCount; ++n) {
                if (node.outputs[n] < 0) continue;
                const auto t = static_cast<uint32_t>(node.outputs[n]);
                for (uint32_t k = 0; k < Table(t).count; ++k) {
                    const RwPipeClusterEntry& arriving = Table(t).entries[k];
                    // Mode 0 means the node creates the cluster itself, so nothing comes in over
                    // the edge and the entries stay separate.
                    if (arriving.mode == 0) continue;
                    const RwPipeClusterEntry* held = Find(Table(i), arriving.cluster);
                    if (!held || !(held->outMask & (1u << n))) continue;
                    const uint32_t a =
                        Root(static_cast<uint32_t>(held - Table(i).entries) + i * clusters_);
                    const uint32_t b = Root(t * clusters_ + k);
                    // Merging roots joins whole groups. If node 0 sends a cluster to nodes 1 and 2
                    // and both pass it to node 3, all four entries end in one group and share a
                    // slot.
                    if (a != b) At(b).group = a;
                }
            }
        }
    }

    // Scans all nodes, as groups keep no member list. The callback may change slots and masks but
    // must not add or remove entries or alter groups.
    template <typename Fn>
    void ForEachMember(uint32_t root, Fn fn) {
        for (uint32_t i = 0; i < pipe_->nodeCount; ++i)
            for (uint32_t k = 0; k < Table(i).count; ++k)
                if (Root(i * clusters_ + k) == root) fn(Table(i), Table(i).entries[k]);
    }

    // Each group takes the lowest slot free in every member's node.
    bool Slots() {
        pipe_->slotCount = 0;
        for (uint32_t i = 0; i < pipe_->nodeCount; ++i) {
            for (uint32_t k = 0; k < Table(i).count; ++k) {
                // This entry was numbered together with an earlier member of its group.
                if (Table(i).entries[k].slot >= 0) continue;
                const uint32_t root = Root(i * clusters_ + k);
                // A slot is usable only if it is free in every node the group passes through, so
                // the masks of all those nodes are combined.
                uint32_t used = 0;
                ForEachMember(root, [&](RwPipeClusterTable& table, RwPipeClusterEntry&) {
                    used |= table.usedSlots;
                });
                // All 32 slots are taken across the group's nodes. This also guards the shift
                // below, since countr_one would give 32.
                if (used == ~0u) return false;
                // The count of trailing ones is the lowest free bit: 1011 in binary gives slot 2.
                const auto slot = static_cast<uint32_t>(std::countr_one(used));
                ForEachMember(root, [&](RwPipeClusterTable& table, RwPipeClusterEntry& entry) {
                    entry.slot = static_cast<int32_t>(slot);
                    table.usedSlots |= 1u << slot;
                });
                pipe_->slotCount = std::max(pipe_->slotCount, slot + 1);
            }
        }
        return true;
    }

    template <typename T>
    T* Keep(size_t count) {
        return static_cast<T*>(scratch_.TakeLow(count * sizeof(T)));
    }

    // The kept layout behind the packed outputs.
    bool LayOut() {
        // Everything taken from the low end here survives compilation; its order in the buffer is
        // the order of these requests. Type records come before the nodes because slotClusters
        // points into them.
        const uint32_t slots = pipe_->slotCount;
        auto* packet = static_cast<RwPipePacket*>(
            scratch_.TakeLow(sizeof(RwPipePacket) + slots * sizeof(RwPipeClusterInstance)));
        if (!packet) return false;
        *packet = RwPipePacket{0, static_cast<uint16_t>(slots), pipe_};
        for (uint32_t s = 0; s < slots; ++s)
            RwPipePacket_Slots(packet)[s] = RwPipeClusterInstance{};
        pipe_->packet = packet;
        pipe_->packetState = 0;

        RwPipeClusterType* types = KeepTypes();
        if (!types) return false;
        for (uint32_t i = 0; i < pipe_->nodeCount; ++i)
            if (!LayOutNode(i, types)) return false;
        return KeepInputs();
    }

    // One type record per distinct cluster that any node holds.
    RwPipeClusterType* KeepTypes() {
        // The number of types is known only after the scan, so they are gathered in a temporary
        // array of the largest possible size and then copied to a kept array of the exact size.
        auto* found = static_cast<RwPipeClusterType*>(
            scratch_.TakeHigh(clusters_ * sizeof(RwPipeClusterType)));
        if (!found) return nullptr;
        typeCount_ = 0;
        for (uint32_t i = 0; i < pipe_->nodeCount; ++i) {
            for (uint32_t k = 0; k < Table(i).count; ++k) {
                const RwPipeClusterDef* cluster = Table(i).entries[k].cluster;
                // TypeIndex searches only the typeCount_ records found so far, so it serves both
                // this growing list and the finished copy.
                if (TypeIndex(found, cluster) < 0)
                    found[typeCount_++] = RwPipeClusterType{cluster, cluster->attributes};
            }
        }
        auto* types = Keep<RwPipeClusterType>(typeCount_);
        if (types) std::memcpy(types, found, typeCount_ * sizeof *types);
        return types;
    }

    int32_t TypeIndex(const RwPipeClusterType* types, const RwPipeClusterDef* cluster) const {
        for (uint32_t t = 0; t < typeCount_; ++t)
            if (types[t].cluster == cluster) return static_cast<int32_t>(t);
        return -1;
    }

    // Turns the node's table into arrays indexed by slot or by cluster reference, so the temporary
    // table is not needed at run time.
    bool LayOutNode(uint32_t i, RwPipeClusterType* types) {
        RwPipeNode& node = Node(i);
        const RwPipeNodeDef* def = node.def;
        const uint32_t slots = pipe_->slotCount;
        node.slotClusters = Keep<RwPipeClusterType*>(slots);
        node.slotMasks = Keep<uint32_t>(slots + 1);
        node.refSlots = Keep<int32_t>(def->clusterRefCount);
        // Rounds up to a multiple of 4, so 5 bytes become 8, before TakeLow applies the pointer
        // alignment.
        node.privateData = scratch_.TakeLow((def->privateSize + 3u) & ~3u);
        if (!node.slotClusters || !node.slotMasks || !node.refSlots || !node.privateData)
            return false;

        std::fill_n(node.slotClusters, slots, nullptr);
        std::fill_n(node.slotMasks, slots + 1, 0u);
        // Element 0 ends as the outputs by which all of the node's clusters leave: masks 3 and 1
        // give 1. A node without clusters keeps all bits set. The mask of slot s is at s + 1.
        node.slotMasks[0] = ~0u;
        RwPipeClusterTable& table = Table(i);
        for (uint32_t k = 0; k < table.count; ++k) {
            const RwPipeClusterEntry& entry = table.entries[k];
            node.slotClusters[entry.slot] = &types[TypeIndex(types, entry.cluster)];
            node.slotMasks[entry.slot + 1] = entry.outMask;
            node.slotMasks[0] &= entry.outMask;
        }
        for (uint32_t r = 0; r < def->clusterRefCount; ++r) {
            const RwPipeClusterEntry* entry = Find(table, def->clusterRefs[r].cluster);
            // A referenced cluster may have no entry, for example an optional one that was
            // dropped; -1 marks it.
            node.refSlots[r] = entry ? entry->slot : -1;
        }
        std::memset(node.privateData, 0, def->privateSize);
        return true;
    }

    // The clusters the entry node needs on input, by ascending address.
    bool KeepInputs() {
        // Ordering has put the entry node at position 0. Entries with mode 0 are created inside
        // the node and are not asked of the caller.
        const RwPipeClusterTable& table = Table(0);
        uint32_t count = 0;
        for (uint32_t k = 0; k < table.count; ++k) count += table.entries[k].mode != 0;
        auto* inputs = Keep<RwPipeInputCluster>(count);
        if (!inputs) return false;
        uint32_t n = 0;
        for (uint32_t k = 0; k < table.count; ++k) {
            const RwPipeClusterEntry& entry = table.entries[k];
            if (entry.mode != 0)
                inputs[n++] = RwPipeInputCluster{entry.cluster, entry.mode, entry.slot};
        }
        // Addresses are compared as integers because the order of pointers to unrelated objects is
        // not specified by the language.
        std::sort(inputs, inputs + count,
                  [](const RwPipeInputCluster& a, const RwPipeInputCluster& b) {
                      return reinterpret_cast<uintptr_t>(a.cluster) <
                             reinterpret_cast<uintptr_t>(b.cluster);
                  });
        pipe_->inputs = inputs;
        pipe_->inputCount = count;
        return true;
    }

    RwRenderPipe* pipe_;
    uint32_t clusters_;
    uint32_t typeCount_ = 0;
    Scratch scratch_;
};

}  // namespace

// Counts a reference only at its first appearance, looking back through earlier nodes and the
// earlier references of its own. Nodes naming A, B and B, C give 3. Null references are skipped
// here and reported by CheckReferences.
uint32_t RwPipeClusters_Count(const RwRenderPipe* pipe) {
    uint32_t count = 0;
    for (uint32_t i = 0; i < pipe->nodeCount; ++i) {
        const RwPipeNodeDef* def = pipe->nodes[i].def;
        for (uint32_t r = 0; r < def->clusterRefCount; ++r) {
            const RwPipeClusterDef* cluster = def->clusterRefs[r].cluster;
            if (!cluster) continue;
            bool seen = false;
            for (uint32_t j = 0; j <= i && !seen; ++j) {
                const RwPipeNodeDef* other = pipe->nodes[j].def;
                const uint32_t end = j == i ? r : other->clusterRefCount;
                for (uint32_t q = 0; q < end && !seen; ++q)
                    seen = other->clusterRefs[q].cluster == cluster;
            }
            if (!seen) ++count;
        }
    }
    return count;
}

// Worst case, with all 32 slots in use and every cluster an input. It must follow each TakeLow and
// TakeHigh request, so a new request in the compiler needs a term here.
size_t RwPipeClusters_Bound(const RwRenderPipe* pipe, uint32_t clusters) {
    const size_t slots = 32;  // one bit per slot in a table's used-slot mask
    const size_t n = pipe->nodeCount;
    size_t low = n * sizeof(RwPipeNode) + sizeof(RwPipePacket) +
                 slots * sizeof(RwPipeClusterInstance) +
                 clusters * (sizeof(RwPipeClusterType) + sizeof(RwPipeInputCluster));
    size_t high = n * sizeof(RwPipeCompileRec) + clusters * sizeof(RwPipeClusterType);
    for (uint32_t i = 0; i < pipe->nodeCount; ++i) {
        const RwPipeNodeDef* def = pipe->nodes[i].def;
        low += def->outputCount * sizeof(int32_t) + slots * sizeof(RwPipeClusterType*) +
               (slots + 1) * sizeof(uint32_t) + def->clusterRefCount * sizeof(int32_t) +
               roundUpToAlign(def->privateSize);
        high += sizeof(RwPipeClusterTable) + clusters * sizeof(RwPipeClusterEntry);
    }
    // Each node makes six requests, two for its table and four for its kept arrays, and the
    // pipeline makes six more. Each loses less than kAlign to rounding, so 6 * n + 8 covers them.
    return low + high + (6 * n + 8) * kAlign;  // rounding of every request
}

// The size is written on failure too, but then covers only what had been taken so far and
// describes no finished layout.
uint32_t RwPipeClusters_Compile(RwRenderPipe* pipe, uint32_t clusters, size_t* bytesInUse) {
    ClusterCompiler compiler(pipe, clusters);
    const uint32_t code = compiler.Run();
    *bytesInUse = compiler.BytesInUse();
    return code;
}
