/*
 * Loads named fonts into a table kept in the UI context and finds their glyphs by code. Font_Load
 * shares an entry of the same name, or reads the texture and metrics, indexes the glyphs and fills
 * a free entry. Released entries stay in the table empty, so the other handles keep their meaning.
 * The current font and its handle live in the text state, which Destroy clears when that font
 * goes.
 */
#include "framework/ui/bitmap_font.h"

#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "framework/services/load_failures.h"
#include "framework/ui/ui_context_internal.h"
#include "platform/win32/path.h"

#include <cstdio>
#include <memory>

namespace {

// Metrics files are small text; anything larger is not one.
constexpr long kMostMetricsBytes = 16L << 20;

// The entries own their fonts by pointer, so growing the table moves no font and a pointer from
// Font_Get lasts until its font is destroyed.
std::vector<std::unique_ptr<BitmapFont>>& Table() { return GetUiContext().fonts; }

bool SameName(const std::string& a, const char* b) {
    return win32::CompareNamesIgnoringCase(a, b) == 0;
}

bool ReadMetricsFile(const std::string& name, std::string& text) {
    FILE* file = std::fopen(win32::ResolvePath(name.c_str()).c_str(), "rb");
    if (!file) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    // A failed ftell gives -1 and is caught here. An empty file passes, and its empty text is left
    // to the parser.
    ok = ok && size >= 0 && size <= kMostMetricsBytes && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        text.resize(static_cast<size_t>(size));
        ok = std::fread(text.data(), 1, text.size(), file) == text.size();
    }
    std::fclose(file);
    return ok;
}

RwTex* ReadFontTexture(const char* name) {
    // The mip setting is not tied to one texture, so it is switched off for this read alone and
    // put back even when the read fails.
    const int32_t mipLevels = RwTex_GetMipLevelsEnabled();
    RwTex_SetMipLevelsEnabled(0);
    RwTex* texture = RwTex_Read(name, nullptr);
    RwTex_SetMipLevelsEnabled(mipLevels);
    // Only the filter bits change; the other bits of the same word are kept.
    if (texture)
        texture->filterAddressing =
            (texture->filterAddressing & ~RW_TEX_FILTER_MASK) | RW_FILTER_LINEAR;
    return texture;
}

void IndexGlyphs(BitmapFont& font) {
    // The buckets have no initial value, so they must be filled with -1 before the first walk,
    // which stops at a negative index.
    font.buckets.fill(-1);
    font.nodes.clear();
    font.nodes.reserve(font.glyphs.size());
    for (uint32_t offset = 0; offset < font.glyphs.size(); ++offset) {
        const uint16_t code = static_cast<uint16_t>(font.glyphs[offset].code);
        // kBuckets is a power of two, so the mask keeps the low ten bits: codes 0x0041 and 0x0441
        // share bucket 0x41 and are told apart by the code in the node.
        int32_t& head = font.buckets[code & (BitmapFont::kBuckets - 1)];
        int32_t node = head;
        while (node >= 0 && font.nodes[static_cast<size_t>(node)].code != code)
            node = font.nodes[static_cast<size_t>(node)].next;
        if (node >= 0) {  // a later glyph of the same code wins
            font.nodes[static_cast<size_t>(node)].offset = offset;
            continue;
        }
        // The new node points at the old head and then takes its place. The reference head lies in
        // buckets, not in nodes, so push_back cannot invalidate it.
        font.nodes.push_back({code, offset, head});
        head = static_cast<int32_t>(font.nodes.size() - 1);
    }
}

size_t FreeEntry() {
    auto& table = Table();
    for (size_t i = 0; i < table.size(); ++i)
        if (!table[i]) return i;
    table.emplace_back();
    return table.size() - 1;
}

void Destroy(size_t index) {
    auto& table = Table();
    // Cleared before the font is freed, or Font_Current would go on answering a dead pointer.
    if (TheTextState().font == table[index].get()) {
        TheTextState().font = nullptr;
        TheTextState().handle = 0;
    }
    if (table[index]->texture) RwTex_Release(table[index]->texture);
    table[index].reset();
}

}  // namespace

// Walks one bucket's chain. The answer points into the font's glyphs and lasts no longer than the
// font.
const FontGlyph* BitmapFont_FindGlyph(const BitmapFont& font, char16_t code) {
    for (int32_t node = font.buckets[code & (BitmapFont::kBuckets - 1)]; node >= 0;) {
        const BitmapFont::IndexNode& entry = font.nodes[static_cast<size_t>(node)];
        if (entry.code == code) return &font.glyphs[entry.offset];
        node = entry.next;
    }
    return nullptr;
}

int Font_Load(const char* name) {
    if (!name) return 0;
    auto& table = Table();
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i] && SameName(table[i]->name, name)) {
            // The same handle is answered again, so each successful Font_Load needs its own
            // Font_Release.
            ++table[i]->refCount;
            return static_cast<int>(i + 1);
        }
    }
    RwTex* texture = ReadFontTexture(name);
    if (!texture) return 0;
    std::string text;
    FontMetrics metrics;
    // The texture is already held here, so a failure of the metrics or a missing surface has to
    // release it before answering 0.
    if (!ReadMetricsFile(FontMetrics_FileName(name), text) || !FontMetrics_Parse(text, metrics) ||
        !texture->surface) {
        ReportLoadFailure("font metrics", FontMetrics_FileName(name),
                          "they are missing or cannot be read");
        RwTex_Release(texture);
        return 0;
    }
    // An entry is taken only after the file checks have passed, so a failed load leaves the table
    // as it was.
    const size_t index = FreeEntry();
    auto font = std::make_unique<BitmapFont>();
    font->name = name;
    font->texture = texture;
    font->border = metrics.border;
    font->glyphs = std::move(metrics.glyphs);
    // Runs after the glyphs have moved in, since the index stores offsets into the font's own
    // vector.
    IndexGlyphs(*font);
    font->textureWidth = static_cast<uint32_t>(texture->surface->width);
    font->textureHeight = static_cast<uint32_t>(texture->surface->height);
    font->refCount = 1;
    table[index] = std::move(font);
    return static_cast<int>(index + 1);
}

BitmapFont* Font_Get(int handle) {
    auto& table = Table();
    // An emptied entry answers null until a later load reuses it; the old handle then names that
    // new font, so a copy must not be kept past the release.
    return handle > 0 && static_cast<size_t>(handle) <= table.size()
               ? table[static_cast<size_t>(handle - 1)].get()
               : nullptr;
}

BitmapFont* Font_Current() { return TheTextState().font; }

int Font_Select(int handle) {
    const int previous = TheTextState().handle;
    if (BitmapFont* font = Font_Get(handle)) {
        TheTextState().font = font;
        TheTextState().handle = handle;
    }
    // Reset even when the handle names no font, in which case the current font stays. Selecting
    // the answered handle later restores the font, but not the earlier scale.
    TheTextState().scaleX = TheTextState().scaleY = 1.0f;
    return previous;
}

void Font_Release(int& handle) {
    if (handle <= 0) return;
    if (BitmapFont* font = Font_Get(handle); font && --font->refCount <= 0)
        Destroy(static_cast<size_t>(handle - 1));
    // Cleared even while other references remain, so a second release through the same variable
    // does nothing.
    handle = 0;
}

// Destroys each font at once whatever its count, where Font_Release would wait for the last
// reference. With the table emptied, old handles answer null.
void Font_ReleaseAll() {
    auto& table = Table();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i]) Destroy(i);
    table.clear();
    table.shrink_to_fit();
}
