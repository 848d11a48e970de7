#pragma once
// The program's one pseudo-random generator: additive lagged Fibonacci over a
// table of 31 words, seeded the same way whenever the engine starts, so every
// run draws the same sequence.

#include <cstdint>

// The plug-in's engine-instance block (owner id 0x10C).
struct RpRandGen {
    uint32_t* table;  // 31 words
    uint32_t* front;  // three words ahead of the rear, around the table
    uint32_t* rear;
    uint32_t* end;  // one past the table's last word
};

// Registers the engine-instance block; false when refused.
bool RpRandGen_AttachPlugin();

// 0 to 2147483647.
uint32_t RpRandGen_Next();

// Back to the draws the engine's start gives, for a host that keeps the
// engine open between runs that must not see each other's draws.
void RpRandGen_Reseed();
