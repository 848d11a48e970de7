// The ".met" loader: the first file of that name on the typeface path, read
// line by line as one of the three formats. Textures go into the
// typefaces' own set, read from the typeface path; the current set and the
// search path are put back afterwards.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/2d/outline.h"
#include "engine/2d/typeface.h"
#include "engine/core/file_system.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/conversion.h"
#include "engine/core/image/image_registry.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/kernel.h"

namespace {

// Lines longer than this arrive in pieces, because each read takes at most one buffer's worth.
constexpr int32_t kLineBytes = 256;  // 255 characters and the terminator
constexpr size_t kNameBytes = 32;
// Both results are negative, so neither can be mistaken for a decoded code, which lies in
// 0..0xFFFF.
constexpr int32_t kEndOfText = -1;
constexpr int32_t kBadText = -2;

struct Reader {
    RwFile* file;
    // The path entry the metrics file was found in, exactly as written there. File names are
    // appended to it with no separator added, so entries have to end with their own.
    char folder[kLineBytes];
    char line[kLineBytes];
    const char* next;  // METRICS2: the next character of the current line
    Rt2dTypeface* typeface;
};

// Clearing next drops whatever is left of the old line. A header line can therefore never be taken
// for grid characters, and nextCharacter starts on a fresh line after each header.
bool readLine(Reader& r) {
    r.next = nullptr;
    return RwFileSys_ReadLine(r.line, kLineBytes, r.file) != nullptr;
}

// Texture and optional mask names, the first two fields of a line: their
// count, or 0 for none or a name too long for a texture.
int32_t readNames(const char* line, char* name, char* mask) {
    // The field widths in the format are one less than these buffers, which leaves room for the
    // terminator even when a single word fills the whole line.
    char first[kLineBytes], second[kLineBytes];
    const int fields = std::sscanf(line, "%255s %255s", first, second);
    // A name may have at most 31 characters, so that it fits the callers' 32-byte arrays with its
    // terminator. The check comes before either copy, so a refused line leaves both outputs
    // untouched.
    if (fields < 1 || std::strlen(first) >= kNameBytes ||
        (fields == 2 && std::strlen(second) >= kNameBytes))
        return 0;
    std::strcpy(name, first);
    mask[0] = 0;
    if (fields == 2) std::strcpy(mask, second);
    return fields;
}

// C integer fields (decimal, 0x hexadecimal, 0 octal); the count read.
int32_t readIntegers(const char* line, long* values, int32_t count) {
    // Reading stops at the first field that is no number or does not fit a long. For "12 0x10 z"
    // and a count of 5 the values are 12 and 16 and the answer is 2.
    int32_t n = 0;
    for (const char* p = line; n < count; ++n) {
        char* end;
        // strtol reports overflow through errno but never clears it, so a stale ERANGE from an
        // earlier call would otherwise end the read.
        errno = 0;
        values[n] = std::strtol(p, &end, 0);
        if (end == p || errno == ERANGE) break;
        p = end;
    }
    return n;
}

// One UTF-8 sequence of one to six bytes at *p, kept inside the
// terminated line; the code, or kBadText.
int32_t decodeUtf8(const char** p) {
    // The lead byte gives the number of continuation bytes and the top bits of the code, and each
    // continuation byte adds six more. E2 82 AC starts as 2, becomes 0x82, then 0x20AC. Six bytes
    // carry 31 bits at most, so the shifts stay within int32_t. *p moves only on success.
    const auto* s = reinterpret_cast<const uint8_t*>(*p);
    int32_t extra, code;
    if (s[0] < 0x80) {
        extra = 0, code = s[0];
    } else if (s[0] < 0xC0) {
        return kBadText;
    } else if (s[0] < 0xE0) {
        extra = 1, code = s[0] & 0x1F;
    } else if (s[0] < 0xF0) {
        extra = 2, code = s[0] & 0x0F;
    } else if (s[0] < 0xF8) {
        extra = 3, code = s[0] & 0x07;
    } else if (s[0] < 0xFC) {
        extra = 4, code = s[0] & 0x03;
    } else if (s[0] < 0xFE) {
        extra = 5, code = s[0] & 0x01;
    } else {
        return kBadText;
    }
    for (int32_t i = 1; i <= extra; ++i) {
        if ((s[i] & 0xC0) != 0x80) return kBadText;  // the terminator stops here too
        code = code << 6 | (s[i] & 0x3F);
    }
    // Typeface codes stop at 65535, so a longer sequence that decodes past that is refused rather
    // than cut down.
    if (code > 0xFFFF) return kBadText;
    *p += extra + 1;
    return code;
}

// The next character of the lines after the grid's header lines.
int32_t nextCharacter(Reader& r) {
    // Blank lines and line ends are passed over and never name a cell, so the characters of a grid
    // may be split over lines at will. A terminator also leads to the next line, so a code of 0 is
    // not produced here.
    while (!r.next || *r.next == 0 || *r.next == '\n') {
        if (!readLine(r)) return kEndOfText;
        r.next = r.line;
    }
    return decodeUtf8(&r.next);
}

// The texture goes into its slot before its surface is checked, so a rejected one is still held by
// the typeface that Rt2dTypeface_Load then destroys. Callers divide by the width and height, which
// is why sizes of zero are refused.
RwTex* readTexture(Reader& r, int32_t slot, const char* name, const char* mask) {
    RwTex* texture = RwTex_Read(name, mask[0] ? mask : nullptr);
    if (!texture) return nullptr;
    r.typeface->textures[slot] = texture;
    if (!texture->surface || texture->surface->width <= 0 || texture->surface->height <= 0)
        return nullptr;
    return texture;
}

// With only a texture name, "m" + name is its mask when that file is
// there; names without an extension are looked up as images.
void defaultMask(const Reader& r, const char* name, char* mask) {
    char candidate[kNameBytes + 1] = "m";
    std::strcat(candidate, name);
    bool found;
    // A name with an extension is a complete file name and is looked for beside the metrics file.
    if (std::strchr(name, '.')) {
        char path[2 * kLineBytes];
        std::snprintf(path, sizeof path, "%s%s", r.folder, candidate);
        found = RwFileSys_Exists(path) != 0;
    } else {
        found = RwBitmap_FindExtension(candidate) != nullptr;
    }
    if (found) std::strcpy(mask, candidate);
}

// METRICS1 layout: a line of texture names, a line with the baseline in pixels, then one line per
// glyph holding its code, left, top, right and bottom in pixels.
bool readRectangles(Reader& r) {
    char name[kNameBytes], mask[kNameBytes];
    if (!readLine(r)) return false;
    const int32_t fields = readNames(r.line, name, mask);
    if (fields == 0) return false;
    if (fields == 1) defaultMask(r, name, mask);
    RwTex* texture = readTexture(r, 0, name, mask);
    long baseline;
    if (!texture || !readLine(r) || readIntegers(r.line, &baseline, 1) != 1) return false;
    const float w = float(texture->surface->width), h = float(texture->surface->height);
    long height = 0;
    while (readLine(r)) {
        long v[5];
        // Lines without five integers are skipped, not treated as errors, so blank lines or
        // remarks may stand between glyphs.
        if (readIntegers(r.line, v, 5) != 5) continue;
        const long left = v[1], top = v[2], right = v[3], bottom = v[4];
        // The advance is divided by this height, so an empty rectangle fails the whole load.
        if (bottom == top) return false;
        // The range is tested while the code is still a long: narrowing first could wrap a huge
        // value into a valid code. -1 lies outside the codes that can be added.
        Rt2dGlyph* glyph =
            Rt2dTypeface_AddGlyph(r.typeface, v[0] < 0 || v[0] > 0xFFFF ? -1 : int32_t(v[0]));
        if (!glyph) return false;
        // Width over height, since advances are in units of the height. A rectangle from (10, 0)
        // to (22, 16) gives 12 / 16 = 0.75.
        glyph->advance = float(right - left) / float(bottom - top);
        glyph->texture = texture;
        // The half pixel moves each coordinate to a texel centre: left 10 on a texture 256 wide
        // becomes 10.5 / 256.
        glyph->leftU = (float(left) + 0.5f) / w;
        glyph->topV = (float(top) + 0.5f) / h;
        glyph->rightU = (float(right) + 0.5f) / w;
        glyph->bottomV = (float(bottom) + 0.5f) / h;
        // The last glyph read decides the typeface's height, and the baseline is scaled by it:
        // baseline 4 with height 16 gives 0.25. Without glyphs the height stays 0 and the division
        // is avoided.
        height = bottom - top;
    }
    r.typeface->height = float(height);
    r.typeface->baseline = height ? float(baseline) / float(height) : 0.0f;
    return true;
}

// Packs all four bytes of a 32-bit pixel, so a marker has to match in every channel, the fourth
// included. The stride is in bytes.
uint32_t pixelAt(const RwBitmap* bitmap, int32_t x, int32_t y) {
    const uint8_t* p = bitmap->pixels + size_t(y) * bitmap->stride + size_t(x) * 4;
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The grid of one texture: cells between marker pixels, one band of rows
// per cell height; adjacent markers end a band.
bool readCells(Reader& r, const RwBitmap* bitmap, RwTex* texture, int32_t slot) {
    // The top-left pixel defines the marker value, and the next marker down column 0 gives the
    // band height c. Three pixels of each cell's height and width belong to the marker and its
    // margins, so c must exceed 3. Markers at rows 0 and 19 give c = 19 and a height of 16.
    const int32_t w = bitmap->width, h = bitmap->height;
    const uint32_t marker = pixelAt(bitmap, 0, 0);
    int32_t c = 1;
    while (c < h && pixelAt(bitmap, 0, c) != marker) ++c;
    if (c >= h || c <= 3) return false;
    r.typeface->height = float(c - 3);
    for (int32_t band = 0; band < h; band += c) {
        // e is the column of the last marker and k looks for the next one; the cell lies between
        // them.
        int32_t e = 0;
        for (int32_t k = 1; k < w; ++k) {
            if (pixelAt(bitmap, k, band) != marker) continue;
            if (k - e == 1) break;
            // A character is taken only once a cell is found, so characters pair with cells from
            // left to right, then band by band. Running out of text ends the grid successfully
            // even if cells remain.
            const int32_t code = nextCharacter(r);
            if (code == kBadText) return false;
            if (code == kEndOfText) return true;
            Rt2dGlyph* glyph = Rt2dTypeface_AddGlyph(r.typeface, code);
            if (!glyph) return false;
            // The corners sit on texel centres inside the cell, and their distance matches the
            // advance. Markers at x = 0 and 13 with c = 19 span 2.5 to 12.5 across, 10 pixels, and
            // 16 down, so the advance is 10 / 16 = 0.625.
            glyph->leftU = (float(e) + 2.5f) / float(w);
            glyph->topV = (float(band) + 2.5f) / float(h);
            glyph->rightU = (float(k) - 0.5f) / float(w);
            glyph->bottomV = (float(band + c) - 0.5f) / float(h);
            glyph->advance = float(k - e - 3) / float(c - 3);
            glyph->texture = texture;
            glyph->textureSlot = uint8_t(slot);
            e = k;
        }
    }
    return true;
}

// METRICS2 layout, repeated for up to four textures: a names line, a baseline line, then the
// characters of that texture's cells. A missing or unusable names line ends the list without
// failing, so fewer textures are fine.
bool readGrid(Reader& r) {
    RwBitmap* bitmap = nullptr;
    bool ok = true;
    for (int32_t slot = 0; ok && slot < RT2D_TYPEFACE_TEXTURES; ++slot) {
        char name[kNameBytes], mask[kNameBytes];
        if (!readLine(r) || readNames(r.line, name, mask) == 0) break;
        RwTex* texture = readTexture(r, slot, name, mask);
        ok = texture != nullptr;
        if (!ok) break;
        const RwSurface* surface = texture->surface;
        // The bitmap is a work copy for finding markers and is reused while the textures keep the
        // same size.
        if (bitmap && (bitmap->width != surface->width || bitmap->height != surface->height)) {
            RwBitmap_Destroy(bitmap);
            bitmap = nullptr;
        }
        if (!bitmap) {
            // pixelAt reads four bytes per pixel, so the copy is made 32 bits deep.
            bitmap = RwBitmap_Create(surface->width, surface->height, 32);
            if (bitmap && !RwBitmap_AllocPixels(bitmap)) {
                RwBitmap_Destroy(bitmap);
                bitmap = nullptr;
            }
        }
        long baseline;
        // The order matters: the baseline line comes before the characters in the file, and
        // readCells sets the height that the next statement divides by. That height is at least 1.
        // Each further texture overwrites height and baseline for the whole typeface.
        ok = bitmap && RwBitmap_FromSurface(bitmap, texture->surface) && readLine(r) &&
             readIntegers(r.line, &baseline, 1) == 1 && readCells(r, bitmap, texture, slot);
        if (ok) r.typeface->baseline = float(baseline) / r.typeface->height;
    }
    if (bitmap) RwBitmap_Destroy(bitmap);
    return ok;
}

// A glyph outline's commands; the last x read is the glyph's advance.
void readCommand(const char* line, Rt2dOutline* outline, float* lastX) {
    float v[6];
    if (std::sscanf(line, "moveto %f %f", &v[0], &v[1]) == 2) {
        Rt2dOutline_MoveTo(outline, v[0], v[1]);
    } else if (std::sscanf(line, "lineto %f %f", &v[0], &v[1]) == 2) {
        Rt2dOutline_LineTo(outline, v[0], v[1]);
    } else if (std::sscanf(line, "curveto %f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4],
                           &v[5]) == 6) {
        Rt2dOutline_CurveTo(outline, v[0], v[1], v[2], v[3], v[4], v[5]);
    } else {
        // Closing the path and unknown lines return without touching lastX, so the advance from
        // the last drawing command survives them. A final "moveto 0.6 0" gives an advance of 0.6.
        if (std::strcmp(line, "closepath\n") == 0) Rt2dOutline_ClosePath(outline);
        return;
    }
    *lastX = v[0];
}

// Takes the outline over: the caller drops its pointer whatever the result. Pruning may leave
// nothing, and the glyph is then still added, blank but with its advance.
bool finishGlyph(Reader& r, Rt2dOutline* outline, int32_t code, float advance) {
    Rt2dOutline* pruned = Rt2dOutline_PruneSinglePoints(outline);
    Rt2dGlyph* glyph = Rt2dTypeface_AddGlyph(r.typeface, code);
    if (!glyph || (pruned && !Rt2dOutline_ToFixed(pruned))) {
        Rt2dOutline_Destroy(pruned);
        return false;
    }
    glyph->outline = pruned;
    glyph->advance = advance;
    return true;
}

bool readOutlines(Reader& r) {
    // The line after the format line must not be empty, but its text is not used.
    if (!readLine(r) || r.line[0] == 0 || r.line[0] == '\n') return false;
    // The loop has three states: code 0 looks for a glyph's code line, a code without an outline
    // waits for "begin", and an open outline takes commands until "end". Other lines before
    // "begin" are ignored.
    int32_t code = 0;  // the glyph waiting for "begin"
    Rt2dOutline* outline = nullptr;
    float advance = 0.0f;
    bool ok = true;
    while (ok && readLine(r)) {
        if (outline) {
            if (std::strcmp(r.line, "end\n") != 0) {
                readCommand(r.line, outline, &advance);
                continue;
            }
            ok = finishGlyph(r, outline, code, advance);
            outline = nullptr;
            code = 0;
        } else if (code == 0) {
            // The first byte of a code line is skipped and the code is read from the second, so
            // "/A" gives 65. A blank line decodes its terminator as 0, which leaves the loop still
            // looking for a code.
            const char* p = r.line[0] ? r.line + 1 : r.line;
            code = decodeUtf8(&p);
            ok = code != kBadText;
        } else if (std::strcmp(r.line, "begin\n") == 0) {
            outline = Rt2dOutline_Create();
            ok = outline != nullptr;
            advance = 0.0f;
        }
    }
    // An outline still open at the end of the file, with no "end" line, is discarded without
    // failing the load.
    Rt2dOutline_Destroy(outline);
    Rt2dTypeface* t = r.typeface;
    t->kind = RT2D_TYPEFACE_OUTLINE;
    // Height 1 and baseline 0 let outline coordinates count directly as units of the text height.
    t->height = 1.0f;
    t->baseline = 0.0f;
    t->spacing = 0.0f;
    t->render = Rt2dTypeface_RenderOutline;
    return ok;
}

// Typeface names come from scene data: they name a file in a path folder,
// never one elsewhere.
bool plainName(const char* name) {
    return name[0] && !std::strpbrk(name, "\\/:") && !std::strstr(name, "..");
}

// Opens entry + name + ".met" for the first path entry that has it.
RwFile* openMetrics(const char* name, char* folder) {
    if (!plainName(name)) return nullptr;
    const char* entry = Rt2dTypeface_GetPath();
    // Entries are separated by semicolons and tried in order. An empty entry ends the search.
    while (entry && *entry) {
        const char* end = std::strchr(entry, ';');
        const size_t n = end ? size_t(end - entry) : std::strlen(entry);
        char path[kLineBytes];
        // The 4 is ".met"; with the terminator the path has to fit 256 bytes. This also bounds the
        // copy into folder, which has the same size.
        if (n + std::strlen(name) + 4 >= sizeof path) return nullptr;
        std::memcpy(path, entry, n);
        std::snprintf(path + n, sizeof path - n, "%s.met", name);
        if (RwFile* file = RwFileSys_OpenFile(path, "r")) {
            std::memcpy(folder, entry, n);
            folder[n] = 0;
            return file;
        }
        entry = end ? end + 1 : nullptr;
    }
    return nullptr;
}

// The format line has to match whole, including its newline. Outlines use no textures, so they
// branch off before the texture set is switched. For the others both readers return through the
// same point, which puts the old set back after failures too; Rt2dTypeface_Load restores the
// search path.
bool readFormat(Reader& r) {
    if (!readLine(r)) return false;
    if (std::strcmp(r.line, "METRICS3\n") == 0) return readOutlines(r);
    const bool rectangles = std::strcmp(r.line, "METRICS1\n") == 0;
    if (!rectangles && std::strcmp(r.line, "METRICS2\n") != 0) return false;
    RwTexSet* savedSet = RwTexSet_GetCurrent();
    RwTexSet_MakeCurrent(Rt2dTypeface_TextureSet());
    RwBitmap_SetSearchPath(r.folder);
    const bool ok = rectangles ? readRectangles(r) : readGrid(r);
    RwTexSet_MakeCurrent(savedSet);
    return ok;
}

}  // namespace

Rt2dTypeface* Rt2dTypeface_Load(const char* name) {
    Reader r{};
    r.file = openMetrics(name, r.folder);
    if (!r.file) return nullptr;
    r.typeface = Rt2dTypeface_Create();
    // The search path is the image module's own buffer: keep a copy.
    const char* path = RwBitmap_GetSearchPath();
    const size_t n = std::strlen(path) + 1;
    char* savedPath = static_cast<char*>(RwKernel_Malloc(n, RW_HINT_TEMPORARY | 0x190));
    // From here on there is a single way out, so the file is closed and the path copy freed
    // whether or not the typeface or the copy could be allocated.
    bool ok = r.typeface && savedPath;
    if (ok) {
        std::memcpy(savedPath, path, n);
        ok = readFormat(r);
        RwBitmap_SetSearchPath(savedPath);
    }
    RwKernel_Free(savedPath);
    RwFileSys_CloseFile(r.file);
    if (r.typeface) {
        // FinishGlyphs stands first in the condition so that it runs after a failed read as well.
        // The caller owns the typeface only on success; otherwise it is destroyed here.
        ok = Rt2dTypeface_FinishGlyphs(r.typeface) && ok;
        if (ok) return r.typeface;
        Rt2dTypeface_Destroy(r.typeface);
    }
    return nullptr;
}
