/*
 * Reduces image colours to a palette in stages that share one RwPaletteBuilder. AddImage drops
 * each pixel into a sixteen-way tree six levels deep, where a leaf holds the colours that agree in
 * the top six bits of all four channels. MakePalette totals the tree from the leaves up, then
 * gives each leaf its own entry or, if there are too many, cuts colour space into boxes and
 * averages each box. Both ways leave an index in the leaves for MapPixels to look up, so the calls
 * run Init, AddImage, MakePalette, MapPixels, Free.
 */
#include "engine/core/image/quantiser.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/image/bitmap.h"
#include "engine/core/kernel.h"

struct RwPaletteNode {
    RwPaletteStats stats;
    int32_t index;
    RwPaletteNode* child[16];
};

namespace {

constexpr uint32_t kNodeHint = 0x30411;
constexpr uint32_t kNodesPerBlock = 1024;
// One level for each of the six bits kept per channel, so a leaf's cell is one unit wide in box
// coordinates and box edges never cut through it.
constexpr int kTreeDepth = 6;
constexpr int32_t kMaxEntries = 256;
constexpr float kQuantiserByteScale = 0.003921569f;
// Red and blue count by their luminance weight relative to green.
constexpr float kChannelWeight[4] = {0.5093697f, 1.0f, 0.19420783f, 1.0f};
// Reciprocals of the weights above, 1 / 0.5093697 being 1.9632107, so the two tables must change
// together.
constexpr float kChannelUnweight[4] = {1.9632107f, 1.0f, 5.1491227f, 1.0f};

float weighted(int32_t byte, int channel) {
    return float(byte) * kQuantiserByteScale * kChannelWeight[channel];
}

uint32_t keyOf(const RwPaletteBuilder* builder, const uint8_t* rgba) {
    // Each nibble of the key is a child slot, root level lowest. Red 200 is 50 in six bits,
    // 110010, which spreads to 0x10011 and, times 8, sets the red bit at levels 0, 1 and 4.
    const uint32_t* spread = builder->spread;
    return spread[rgba[0] >> 2] * 8 + spread[rgba[1] >> 2] * 4 + spread[rgba[2] >> 2] * 2 +
           spread[rgba[3] >> 2];
}

int childAt(uint32_t key, int level) { return int((key >> (4 * level)) & 0xF); }

// A child's cell starts at its parent's plus the bits its index chooses.
void childBase(const int32_t base[4], int index, int level, int32_t out[4]) {
    // The step is 32 at the root and 1 at the last level, so red bits at levels 0, 1 and 4 add up
    // to 32 + 16 + 2 = 50, the six-bit value the key came from.
    const int32_t step = 32 >> level;
    for (int channel = 0; channel < 4; ++channel)
        out[channel] = base[channel] + (((index >> (3 - channel)) & 1) ? step : 0);
}

float squaredDistance(const RwPaletteStats& a, const RwPaletteStats& b) {
    float distance = 0.0f;
    for (int channel = 0; channel < 4; ++channel) {
        const float d = a.sum[channel] / a.weight - b.sum[channel] / b.weight;
        distance += d * d;
    }
    return distance;
}

float mergeCost(const RwPaletteStats& a, const RwPaletteStats& b) {
    if (a.weight <= 0.0f || b.weight <= 0.0f) return 0.0f;
    // Joining two sets raises the squared error by their squared mean distance times ab / (a + b).
    // Weights 1 and 3 with a squared distance of 4 give 4 / (1 + 1/3) = 3.
    return squaredDistance(a, b) / (1.0f / a.weight + 1.0f / b.weight);
}

void merge(RwPaletteStats& into, const RwPaletteStats& other) {
    // Taken before the weights and sums change, because it needs the means of both sets as they
    // were apart.
    const float cost = mergeCost(into, other);
    into.weight += other.weight;
    for (int channel = 0; channel < 4; ++channel) into.sum[channel] += other.sum[channel];
    into.error += other.error + cost;
}

void meanColour(const RwPaletteStats& stats, uint8_t* rgba) {
    for (int channel = 0; channel < 4; ++channel) {
        // The factor just under 256 keeps truncation from losing a step: a mean of byte 128 comes
        // to about 128.5 and ends as 128 again, while 255 comes to about 255.99 and is clamped. An
        // empty set gives zero in every channel.
        const float value = stats.weight > 0.0f ? stats.sum[channel] / stats.weight *
                                                      kChannelUnweight[channel] * 255.99f
                                                : 0.0f;
        rgba[channel] = uint8_t(std::clamp(value, 0.0f, 255.0f));
    }
}

RwPaletteNode* newNode(RwPaletteBuilder* builder) {
    auto* node = static_cast<RwPaletteNode*>(RwKernel_PoolAlloc(&builder->nodePool, kNodeHint));
    if (node) std::memset(node, 0, sizeof *node);
    return node;
}

void freeTree(RwPaletteBuilder* builder, RwPaletteNode* node) {
    for (RwPaletteNode* child : node->child)
        if (child) freeTree(builder, child);
    RwKernel_PoolFree(&builder->nodePool, node);
}

bool addColour(RwPaletteBuilder* builder, const uint8_t* rgba, float weight) {
    const uint32_t key = keyOf(builder, rgba);
    RwPaletteNode* node = builder->root;
    for (int level = 0; level < kTreeDepth; ++level) {
        // A reference to the slot, so a new node is linked into the tree at once and freeTree can
        // reach it even if a deeper allocation fails.
        RwPaletteNode*& child = node->child[childAt(key, level)];
        if (!child && !(child = newNode(builder))) return false;
        node = child;
    }
    // The two low bits of each channel stay inside the leaf as a residual.
    float squares = 0.0f;
    for (int channel = 0; channel < 4; ++channel) {
        const float residual = weighted(rgba[channel] & 3, channel);
        node->stats.sum[channel] += weight * residual;
        squares += residual * residual;
    }
    node->stats.weight += weight;
    node->stats.error += weight * squares;
    return true;
}

// Bottom-up: leaves turn their residual sums into variance about the mean and
// absolute sums; inner nodes merge their children in child order.
void finish(RwPaletteNode* node, int level, const int32_t base[4]) {
    if (level == kTreeDepth) {
        RwPaletteStats& stats = node->stats;
        float squares = 0.0f;
        for (float sum : stats.sum) squares += sum * sum;
        // Weighted squares minus the squared sum over the weight is the squared error about the
        // mean. Residuals 0 and 3 of weight 1 each give 9 - 9 / 2 = 4.5; the clamp absorbs float
        // rounding below zero.
        if (stats.weight > 0.0f) stats.error = std::max(0.0f, stats.error - squares / stats.weight);
        // Adding the cell's corner back moves the mean but not the spread. The sums are rewritten
        // in place, so a tree can be finished only once and no colours may be added afterwards.
        for (int channel = 0; channel < 4; ++channel)
            stats.sum[channel] += stats.weight * weighted(base[channel] << 2, channel);
        return;
    }
    RwPaletteStats merged{};
    for (int i = 0; i < 16; ++i) {
        if (!node->child[i]) continue;
        int32_t below[4];
        childBase(base, i, level, below);
        finish(node->child[i], level + 1, below);
        merge(merged, node->child[i]->stats);
    }
    node->stats = merged;
}

int32_t countLeaves(const RwPaletteNode* node, int level) {
    if (level == kTreeDepth) return 1;
    int32_t count = 0;
    for (const RwPaletteNode* child : node->child)
        if (child) count += countLeaves(child, level + 1);
    return count;
}

void numberLeaves(RwPaletteNode* node, int level, uint8_t* palette, int32_t& next) {
    if (level == kTreeDepth) {
        node->index = next;
        meanColour(node->stats, palette + 4 * next);
        ++next;
        return;
    }
    for (RwPaletteNode* child : node->child)
        if (child) numberLeaves(child, level + 1, palette, next);
}

enum class Overlap { Outside, Inside, Partly };

Overlap overlap(const RwPaletteBox& box, const int32_t base[4], int level) {
    // For a box over red 0 to 32 and the full range elsewhere, the root is partly inside, its
    // children at red 0 are inside and those at red 32 outside.
    const int32_t size = 64 >> level;
    bool inside = true;
    for (int channel = 0; channel < 4; ++channel) {
        if (base[channel] + size <= box.min[channel] || base[channel] >= box.max[channel])
            return Overlap::Outside;
        inside =
            inside && base[channel] >= box.min[channel] && base[channel] + size <= box.max[channel];
    }
    return inside ? Overlap::Inside : Overlap::Partly;
}

// Merges every cell of the tree that lies wholly inside the box.
void gather(const RwPaletteNode* node, int level, const int32_t base[4], const RwPaletteBox& box,
            RwPaletteStats& out) {
    const Overlap where = overlap(box, base, level);
    if (where == Overlap::Outside) return;
    if (where == Overlap::Inside) {
        // The node already holds the total of everything below it, so the walk stops here. Leaves
        // are one unit wide and never partly inside, so the loop below sees inner nodes only.
        merge(out, node->stats);
        return;
    }
    for (int i = 0; i < 16; ++i) {
        if (!node->child[i]) continue;
        int32_t below[4];
        childBase(base, i, level, below);
        gather(node->child[i], level + 1, below, box, out);
    }
}

void numberBox(RwPaletteNode* node, int level, const int32_t base[4], const RwPaletteBox& box,
               int32_t index) {
    const Overlap where = overlap(box, base, level);
    if (where == Overlap::Outside) return;
    // A cell wholly inside is still followed down, unlike in gather(), because the index belongs
    // to the leaves.
    if (level == kTreeDepth) {
        node->index = index;
        return;
    }
    for (int i = 0; i < 16; ++i) {
        if (!node->child[i]) continue;
        int32_t below[4];
        childBase(base, i, level, below);
        numberBox(node->child[i], level + 1, below, box, index);
    }
}

constexpr int32_t kOrigin[4] = {0, 0, 0, 0};

void measure(const RwPaletteBuilder* builder, RwPaletteBox& box) {
    box.stats = RwPaletteStats{};
    gather(builder->root, 0, kOrigin, box, box.stats);
    box.error = box.stats.error;
}

struct Cut {
    int32_t position;  // -1: no cut improves the box
    float total;       // error of the two parts
};

// Bisection over one axis of the box, following the part with the larger error.
Cut bestCut(const RwPaletteBuilder* builder, const RwPaletteBox& box, int axis) {
    // Starting from the uncut error means a cut must lower it to be taken; otherwise the position
    // stays -1.
    Cut best{-1, box.stats.error};
    int32_t low = box.min[axis];
    int32_t high = box.max[axis];
    while (high - low > 1) {
        // A full range of 64 takes at most six tries, and middle lies strictly between low and
        // high, so neither part has zero width.
        const int32_t middle = low + (high - low) / 2;
        RwPaletteBox lower = box;
        lower.max[axis] = middle;
        measure(builder, lower);
        const RwPaletteStats& below = lower.stats;
        if (below.weight <= 0.0f) {
            low = middle;
            continue;
        }
        // The upper part is the box less the lower one, which saves a second tree walk. Its error
        // comes from running merge() backwards, which needs the sums filled in first for the
        // distance between the means.
        RwPaletteStats above{box.stats.weight - below.weight, {}, 0.0f};
        if (above.weight <= 0.0f) {
            high = middle;
            continue;
        }
        for (int channel = 0; channel < 4; ++channel)
            above.sum[channel] = box.stats.sum[channel] - below.sum[channel];
        above.error = box.stats.error - below.error - mergeCost(below, above);
        const float total = below.error + above.error;
        if (total < best.total) best = Cut{middle, total};
        if (below.error < above.error)
            low = middle;
        else
            high = middle;
    }
    return best;
}

// Splits the box of largest error until `count` boxes exist or none improves.
int32_t splitBoxes(RwPaletteBuilder* builder, int32_t count) {
    RwPaletteBox* boxes = builder->boxes;
    boxes[0] = RwPaletteBox{{0, 0, 0, 0}, {64, 64, 64, 64}, 0.0f, {}};
    measure(builder, boxes[0]);
    int32_t made = 1;
    while (made < count) {
        int32_t worst = 0;
        for (int32_t i = 1; i < made; ++i)
            if (boxes[i].error > boxes[worst].error) worst = i;
        RwPaletteBox& box = boxes[worst];
        // The largest error is zero, so no box is left to split and fewer than `count` come back.
        if (box.error <= 0.0f) break;

        int axis = 0;
        Cut cut = bestCut(builder, box, 0);
        for (int other = 1; other < 4; ++other) {
            const Cut candidate = bestCut(builder, box, other);
            if (candidate.total < cut.total) {
                cut = candidate;
                axis = other;
            }
        }
        // Also catches a position of -1, whose total equals the box's error. Zeroing the error,
        // but not the statistics, keeps this box from being picked again, so every pass either
        // adds a box or retires one and the loop ends.
        if (!(box.stats.error > cut.total)) {
            box.error = 0.0f;
            continue;
        }
        RwPaletteBox& upper = boxes[made++];
        // Copied before the lower part is trimmed. The exclusive maximum of one meets the minimum
        // of the other, so the two never share a leaf.
        upper = box;
        upper.min[axis] = cut.position;
        box.max[axis] = cut.position;
        measure(builder, box);
        measure(builder, upper);
    }
    return made;
}

// The child nearest to a missing one: fewest differing channel bits, first on ties.
const RwPaletteNode* nearestChild(const RwPaletteNode* node, int index) {
    const RwPaletteNode* nearest = nullptr;
    int fewest = 5;
    for (int i = 0; i < 16; ++i) {
        const int differing = std::popcount(unsigned(i ^ index));
        if (node->child[i] && differing < fewest) {
            nearest = node->child[i];
            fewest = differing;
        }
    }
    return nearest;
}

int32_t indexOf(const RwPaletteBuilder* builder, const uint8_t* rgba) {
    const uint32_t key = keyOf(builder, rgba);
    const RwPaletteNode* node = builder->root;
    for (int level = 0; level < kTreeDepth; ++level) {
        const int index = childAt(key, level);
        // After a detour the lower levels still follow the bits of the original key. A tree with
        // no colours leads to null at the root and answers 0.
        node = node->child[index] ? node->child[index] : nearestChild(node, index);
        if (!node) return 0;
    }
    return node->index;
}

const uint8_t* colourAt(const RwBitmap* bitmap, const uint8_t* row, int32_t x) {
    // Images of depth 4 are read one index per byte, just as those of depth 8 are.
    return bitmap->depth == 32 ? row + 4 * x : RwBitmap_PaletteEntry(bitmap, row[x]);
}

bool canReadColours(const RwBitmap* bitmap) {
    if (!bitmap->pixels) return false;
    if (bitmap->depth == 32) return true;
    return (bitmap->depth == 4 || bitmap->depth == 8) && bitmap->palette;
}

}  // namespace

int RwPaletteBuilder_Init(RwPaletteBuilder* builder) {
    for (uint32_t value = 0; value < 64; ++value) {
        uint32_t spread = 0;
        for (uint32_t bit = 0; bit < 6; ++bit) spread |= ((value >> bit) & 1u) << (20 - 4 * bit);
        builder->spread[value] = spread;
    }
    if (!RwBlockPool_CreateIn(sizeof(RwPaletteNode), kNodesPerBlock, 0, 0, &builder->nodePool,
                              kNodeHint))
        return 0;
    builder->root = newNode(builder);
    if (!builder->root) {
        RwBlockPool_Destroy(&builder->nodePool);
        return 0;
    }
    return 1;
}

RwPaletteBuilder* RwPaletteBuilder_AddImage(RwPaletteBuilder* builder, const RwBitmap* bitmap,
                                            float weight) {
    if (!canReadColours(bitmap)) return nullptr;
    for (int32_t y = 0; y < bitmap->height; ++y) {
        const uint8_t* row = bitmap->pixels + size_t(y) * bitmap->stride;
        for (int32_t x = 0; x < bitmap->width; ++x)
            if (!addColour(builder, colourAt(bitmap, row, x), weight)) return nullptr;
    }
    return builder;
}

int32_t RwPaletteBuilder_MakePalette(uint8_t* palette, int32_t count, RwPaletteBuilder* builder) {
    count = std::min(count, kMaxEntries);
    if (count <= 0) return 0;
    finish(builder->root, 0, kOrigin);
    std::memset(palette, 0, size_t(count) * 4);

    if (countLeaves(builder->root, 0) <= count) {
        int32_t next = 0;
        numberLeaves(builder->root, 0, palette, next);
        return next;
    }
    const int32_t made = splitBoxes(builder, count);
    for (int32_t i = 0; i < made; ++i) {
        numberBox(builder->root, 0, kOrigin, builder->boxes[i], i);
        meanColour(builder->boxes[i].stats, palette + 4 * i);
    }
    return made;
}

const RwBitmap* RwPaletteBuilder_MapPixels(uint8_t* pixels, int32_t stride,
                                           RwPaletteBuilder* builder, const RwBitmap* bitmap) {
    if (!canReadColours(bitmap)) return nullptr;
    for (int32_t y = 0; y < bitmap->height; ++y) {
        const uint8_t* row = bitmap->pixels + size_t(y) * bitmap->stride;
        uint8_t* out = pixels + size_t(y) * stride;
        // The index fits one byte since MakePalette numbers at most 256 entries; before it has
        // run, each leaf still answers 0.
        for (int32_t x = 0; x < bitmap->width; ++x)
            out[x] = uint8_t(indexOf(builder, colourAt(bitmap, row, x)));
    }
    return bitmap;
}

void RwPaletteBuilder_Free(RwPaletteBuilder* builder) {
    // Nodes go back one by one: without block pools they are plain allocations.
    if (builder->root) freeTree(builder, builder->root);
    builder->root = nullptr;
    RwBlockPool_Destroy(&builder->nodePool);
}
