#pragma once

// The staff pages' four rows of portraits: a window of four ids from a list.

#include <array>
#include <cstdint>
#include <vector>

struct PdaTextures;
struct RwTex;

struct PortraitRow {
    RwTex* button = nullptr;
    RwTex* portrait = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    int16_t staffId = -1;  // -1: an empty row
    uint8_t hired = 0;
};

// Row k shows ids[first + k] at (70, 206 + 64 k); rows past the end are empty.
std::array<PortraitRow, 4> BuildPortraitGrid(const std::vector<int>& ids, int first,
                                             const PdaTextures& textures);
