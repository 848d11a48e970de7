#pragma once
// Memory-backed surfaces for the scripted driver: its standard functions 4-9,
// 15, 16, 23, 24 and 28 keep real pixels, so that surface, texture and reader
// code runs end to end without a device. Palettised surfaces keep one index
// byte per pixel and a 256-entry palette; all others red, green, blue, alpha.

#include <array>
#include <cstdint>
#include <map>
#include <vector>

struct RwSurface;

namespace test {

class MemorySurfaces {
public:
    struct Level {
        int32_t width;
        int32_t height;
        std::vector<uint8_t> pixels;
    };
    struct Storage {
        std::vector<Level> levels;
        std::array<uint8_t, 1024> palette{};
        int32_t lockedLevel = -1;
        int32_t lockMode = 0;
        int32_t writes = 0;  // bitmaps written into any level
    };

    // Installs the functions over the scripted driver's (which must be
    // installed) and forgets every surface.
    static MemorySurfaces& Install();
    static MemorySurfaces& Get();

    // Format proposals (function 9) round sizes down to powers of two.
    bool powerOfTwo = false;
    // Palettised bitmaps are proposed palettised surfaces, else 8888 ones.
    bool proposePalettes = true;
    // Level-0 write unlocks of automatically mipmapped surfaces, each of
    // which rebuilt the lower levels.
    int32_t mipRebuilds = 0;

    std::map<const RwSurface*, Storage> surfaces;
    Storage* Find(const RwSurface* surface);
};

}  // namespace test
