/*
 * Draws pseudo-random numbers by stepping two pointers round a table and adding one word into the
 * other. The state lives in the engine instance at the offset that registration returns, so the
 * plug-in must be attached and the engine open before a draw or a reseed.
 */
#include "engine/world/random.h"

#include "engine/core/kernel.h"

namespace {

constexpr uint32_t kTableHint = RW_HINT_GLOBAL | RP_OWNER_RANDOM;
constexpr int kTableWords = 31;
constexpr int kLag = 3;
constexpr uint32_t kSeed = 0x9A319039u;
constexpr int kWarmUpDraws = 310;

int32_t gOffset = -1;

RpRandGen* generator() { return static_cast<RpRandGen*>(RwKernel_Block(gOffset)); }

uint32_t draw(RpRandGen* g) {
    *g->front += *g->rear;
    const uint32_t result = *g->front >> 1;
    // The pointers stay three words apart, so at most one wraps per draw: when the front goes from
    // word 30 to 0, the rear goes from 27 to 28.
    if (++g->front == g->end) {
        g->front = g->table;
        ++g->rear;
    } else if (++g->rear == g->end) {
        g->rear = g->table;
    }
    return result;
}

void seed(RpRandGen* g) {
    g->table[0] = kSeed;
    for (int i = 1; i < kTableWords; ++i) g->table[i] = g->table[i - 1] * 1103515245u + 12345u;
    g->end = g->table + kTableWords;
    g->front = g->table + kLag;
    g->rear = g->table;
    // Each draw rewrites one word, so 310 draws go round the 31 words ten times and leave both
    // pointers where they started.
    for (int i = 0; i < kWarmUpDraws; ++i) draw(g);
}

void* openGenerator(void* instance, int32_t offset, int32_t) {
    auto* g = reinterpret_cast<RpRandGen*>(static_cast<char*>(instance) + offset);
    g->table = static_cast<uint32_t*>(RwKernel_Malloc(kTableWords * sizeof(uint32_t), kTableHint));
    if (!g->table) return nullptr;
    seed(g);
    return instance;
}

void* closeGenerator(void* instance, int32_t offset, int32_t) {
    auto* g = reinterpret_cast<RpRandGen*>(static_cast<char*>(instance) + offset);
    RwKernel_Free(g->table);
    g->table = nullptr;
    return instance;
}

}  // namespace

bool RpRandGen_AttachPlugin() {
    gOffset = RwKernel_RegisterExtension(sizeof(RpRandGen), RP_OWNER_RANDOM, openGenerator,
                                         closeGenerator);
    return gOffset >= 0;
}

uint32_t RpRandGen_Next() { return draw(generator()); }

void RpRandGen_Reseed() { seed(generator()); }
