/*
 * Computes four kinds of picture pixel by pixel from position alone, plus a seed or index where
 * variety is wanted, so equal arguments give equal pictures. Each function starts from a zeroed
 * buffer, sets pixels through Put and returns the picture; nothing is written to disk. In the
 * four-channel pictures, a pixel that is skipped stays fully transparent.
 */
#include "tools/mkdata/loading_pictures.h"

#include <algorithm>
#include <cmath>

namespace {

Picture Blank(int32_t width, int32_t height, int32_t channels) {
    return {width, height, channels, std::vector<uint8_t>(size_t(width) * height * channels)};
}

// There is no bounds check, so callers keep x and y inside the picture. With three channels the
// alpha is dropped.
void Put(Picture& picture, int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    uint8_t* p = picture.pixels.data() + (size_t(y) * picture.width + x) * picture.channels;
    p[0] = r;
    p[1] = g;
    p[2] = b;
    if (picture.channels == 4) p[3] = a;
}

// Seven bits of the seed plus 64 give 64..191, so a colour is never near black or white and cannot
// overflow the byte.
uint8_t Channel(uint32_t seed, int shift) {
    return static_cast<uint8_t>(64 + ((seed >> shift) & 0x7F));
}

}  // namespace

Picture DrawBackdrop(uint32_t seed) {
    Picture picture = Blank(256, 192, 3);
    for (int32_t x = 0; x < picture.width; ++x) {
        // Buildings 16 pixels wide, their heights from the seed.
        const uint32_t block = (seed * 2654435761u) ^ (uint32_t(x / 16) * 40503u);
        // Rows count downwards, so a smaller value is a taller building. The range 60..129 keeps
        // every roof above the ground, which starts at row 160.
        const int32_t roof = 60 + static_cast<int32_t>(block % 70);
        for (int32_t y = 0; y < picture.height; ++y) {
            if (y >= 160) {
                Put(picture, x, y, 70, 70, 75);
            } else if (y >= roof) {
                const bool window = (x % 16 > 3 && x % 16 < 12) && (y % 10 < 5);
                Put(picture, x, y, window ? 240 : Channel(seed, 0) / 2,
                    window ? 220 : Channel(seed, 8) / 2, window ? 150 : Channel(seed, 16) / 2);
            } else {
                // The sky darkens downwards, from 255 at the top to no less than 127, as it ends
                // above row 129.
                const uint8_t light = static_cast<uint8_t>(255 - y);
                Put(picture, x, y, static_cast<uint8_t>(light * Channel(seed, 4) / 255),
                    static_cast<uint8_t>(light * Channel(seed, 12) / 255), light);
            }
        }
    }
    return picture;
}

Picture DrawLoadBar() {
    Picture picture = Blank(278, 152, 4);
    const float cx = 74.0f;
    const float cy = 73.5f;
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            const float d = std::hypot(x - cx, y - cy);
            if (d < 49.0f) continue;  // the figure's window stays clear
            // The ring around the window, 3 pixels wide, and the 2-pixel outer border are opaque;
            // the rest is translucent.
            const bool edge =
                d < 52.0f || x < 2 || y < 2 || x >= picture.width - 2 || y >= picture.height - 2;
            Put(picture, x, y, edge ? 199 : 30, edge ? 209 : 36, edge ? 234 : 60, edge ? 255 : 200);
        }
    }
    return picture;
}

Picture DrawFlare() {
    Picture picture = Blank(32, 32, 4);
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            // The centre 15.5 is the middle of columns 0..31. Squaring the falloff fades it
            // faster: halfway out alpha is about 63, and the corners, beyond distance 1, clamp to
            // 0.
            const float d = std::hypot(x - 15.5f, y - 15.5f) / 16.0f;
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            Put(picture, x, y, 255, 255, 255, static_cast<uint8_t>(a * a * 255.0f));
        }
    }
    return picture;
}

Picture DrawFigure(int32_t index) {
    Picture picture = Blank(64, 64, 4);
    // Adding 1 keeps index 0 from giving a zero seed, which would make all three channels 64.
    const uint32_t seed = 0x9E3779B9u * uint32_t(index + 1);
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            const bool head = std::hypot(x - 32.0f, y - 22.0f) < 12.0f;
            // The body widens by a pixel on each side per row, from x 24..40 at row 37, until the
            // picture's edges cut it off. The head ends at row 33, so the two never overlap.
            const bool body = y > 36 && std::abs(x - 32) < 8 + (y - 36);
            if (!head && !body) continue;
            if (head) {
                Put(picture, x, y, 230, 190, 160);
            } else {
                Put(picture, x, y, Channel(seed, 0), Channel(seed, 8), Channel(seed, 16));
            }
        }
    }
    return picture;
}
