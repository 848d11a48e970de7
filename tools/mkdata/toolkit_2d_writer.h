#pragma once
// Writers of 2D toolkit data: outline and paint chunks, ".met" typeface
// text, and BMP pictures for typeface textures, grids drawn with marker
// pixels included.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/image/texture_stream.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "tools/mkdata/bmp_writer.h"
#include "tools/mkdata/byte_builder.h"

namespace mkdata {

struct SegmentData {
    uint32_t type;  // 0 move, 1 line, 2 curve point
    float x;
    float y;
    float normalX = 0.0f;
    float normalY = 0.0f;
    float length = 0.0f;
};

struct SubOutlineData {
    std::vector<SegmentData> segments;
    bool closed = false;
    float strokeOffset = 0.0f;
};

inline constexpr uint32_t kOutlineChunk = 0x1A1;
inline constexpr uint32_t kPaintChunk = 0x1A2;

// One outline chunk per sub-outline, each but the last announcing the next.
inline ByteBuilder OutlineChunks(const std::vector<SubOutlineData>& chain) {
    ByteBuilder out;
    for (size_t i = 0; i < chain.size(); ++i) {
        const SubOutlineData& sub = chain[i];
        bool curves = false;
        for (const SegmentData& s : sub.segments) curves = curves || s.type == 2;
        const uint32_t flags =
            (sub.closed ? 1u : 0u) | (curves ? 0u : 2u) | (i + 1 < chain.size() ? 4u : 0u);
        ByteBuilder body;
        body.u32(1).u32(uint32_t(sub.segments.size())).u32(flags).f32(sub.strokeOffset);
        for (const SegmentData& s : sub.segments)
            body.u32(s.type).f32(s.x).f32(s.y).f32(s.normalX).f32(s.normalY).f32(s.length);
        out.chunk(kOutlineChunk, body);
    }
    return out;
}

struct PaintEdgeData {
    std::array<float, 4> colour = {255, 255, 255, 255};
    std::array<float, 2> uv = {0, 0};
    std::array<float, 4> colourChange = {0, 0, 0, 0};
    std::array<float, 2> uvChange = {0, 0};
};

struct PaintData {
    PaintEdgeData edgeA;
    PaintEdgeData edgeB;
    uint32_t flags = 0;
    float halfWidth = 0.5f;
};

// A paint chunk; a texture chunk (as the texture writer gives it) follows
// the body when one is given.
inline ByteBuilder PaintChunk(const PaintData& paint,
                              const std::vector<uint8_t>& textureChunk = {}) {
    ByteBuilder body;
    body.u32(1);
    for (const PaintEdgeData* edge : {&paint.edgeA, &paint.edgeB}) {
        for (float c : edge->colour) body.f32(c);
        for (float t : edge->uv) body.f32(t);
        for (float c : edge->colourChange) body.f32(c);
        for (float t : edge->uvChange) body.f32(t);
    }
    body.u32(paint.flags).f32(paint.halfWidth).u32(textureChunk.empty() ? 0 : 1);
    body.raw(textureChunk.data(), textureChunk.size());
    ByteBuilder out;
    out.chunk(kPaintChunk, body);
    return out;
}

// What a writer put on a memory stream; empty when it failed.
inline std::vector<uint8_t> Written(const std::function<bool(RwByteStream*)>& write) {
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    const bool ok = stream && write(stream);
    RwStreamMemory memory{};
    if (stream) RwByteStream_Close(stream, &memory);
    std::vector<uint8_t> bytes;
    if (ok) bytes.assign(memory.buffer, memory.buffer + memory.size);
    RwKernel_Free(memory.buffer);
    return bytes;
}

// A texture chunk as the texture writer gives it; empty when it fails.
inline std::vector<uint8_t> TextureChunk(RwTex* texture) {
    return Written([texture](RwByteStream* s) { return RwTex_Write(texture, s) != 0; });
}

// A rectangle typeface: texture line, baseline, then one line per glyph of
// code, left, top, right, bottom.
struct GlyphRect {
    int32_t code;
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

inline std::string Metrics1Text(const std::string& textureLine, int32_t baseline,
                                const std::vector<GlyphRect>& glyphs) {
    std::string text = "METRICS1\n" + textureLine + "\n" + std::to_string(baseline) + "\n";
    for (const GlyphRect& g : glyphs)
        text += std::to_string(g.code) + " " + std::to_string(g.left) + " " +
                std::to_string(g.top) + " " + std::to_string(g.right) + " " +
                std::to_string(g.bottom) + "\n";
    return text;
}

// An outline typeface: per glyph its character and path commands; the
// last command is the move to the advance.
struct OutlineGlyphText {
    std::string character;  // UTF-8
    std::vector<std::string> commands;
};

inline std::string Metrics3Text(const std::string& name,
                                const std::vector<OutlineGlyphText>& glyphs) {
    std::string text = "METRICS3\n" + name + "\n";
    for (const OutlineGlyphText& g : glyphs) {
        text += "\"" + g.character + "\"\nbegin\n";
        for (const std::string& command : g.commands) text += command + "\n";
        text += "end\n";
    }
    return text;
}

// A 24-bit picture from 0xRRGGBB pixels, top row first.
inline std::vector<uint8_t> PictureBmp(int32_t width, int32_t height,
                                       const std::vector<uint32_t>& pixels) {
    std::vector<std::vector<uint8_t>> rows;
    for (int32_t y = 0; y < height; ++y) {
        std::vector<uint8_t> row;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = pixels[size_t(y * width + x)];
            row.insert(row.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16)});
        }
        rows.push_back(row);
    }
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.data = StoredRows(rows);
    return BuildBmp(spec);
}

// A glyph grid: bands of the cell height, each opening with a marker pixel
// in column 0 of its first row and a marker after every cell of the given
// widths (a width of 0 puts two markers side by side, which ends the band).
inline std::vector<uint32_t> GridPixels(int32_t width, int32_t height, int32_t cellHeight,
                                        const std::vector<std::vector<int32_t>>& bands,
                                        uint32_t marker, uint32_t background) {
    std::vector<uint32_t> pixels(size_t(width * height), background);
    for (size_t b = 0; b < bands.size(); ++b) {
        const int32_t row = int32_t(b) * cellHeight;
        if (row >= height) break;
        int32_t x = 0;
        pixels[size_t(row * width)] = marker;
        for (int32_t cell : bands[b]) {
            x += cell + 1;
            if (x >= width) break;
            pixels[size_t(row * width + x)] = marker;
        }
    }
    // The first pixel of the second band's row tells the cell height.
    if (cellHeight < height) pixels[size_t(cellHeight * width)] = marker;
    return pixels;
}

}  // namespace mkdata
