/*
 * Maps file extensions to reader and writer callbacks and finds image files along a search path.
 * The format list, the search path and one working name buffer live in the bitmap module, so
 * RwImageRegistry_Open must succeed before anything else here is called. RwBitmap_Read picks a
 * format from the extension, then forEachCandidate builds one full name per folder and hands it to
 * a visitor. RwBitmap_FindExtension uses the same walk to test the registered spellings.
 */
#include "engine/core/image/image_registry.h"

#include <cstring>
#include <initializer_list>

#include "engine/core/fault.h"
#include "engine/core/file_system.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/bitmap_module.h"
#include "engine/core/kernel.h"

namespace {

constexpr uint32_t kPathHint = 0x1040406;
constexpr uint32_t kNameHint = 0x1040018;
constexpr uint32_t kFormatPoolHint = 0x40406;
constexpr uint32_t kFormatHint = 0x30406;
constexpr uint32_t kInitialCapacity = 256;
constexpr uint32_t kFormatsPerBlock = 8;
constexpr size_t kMaxExtension = 18;
// Spare bytes behind a candidate: reading needs a few, probing appends an extension.
constexpr size_t kReadSpare = 5;
// The spare bytes include the terminator, so 20 is enough for the longest stored spelling with its
// own.
constexpr size_t kProbeSpare = sizeof(RwImageFormat::lower);

// Grows to exactly the size needed and never shrinks. On failure the buffer pointer and capacity
// keep their old values, so the module stays usable.
bool grow(char*& buffer, uint32_t& capacity, size_t needed, uint32_t hint) {
    if (needed <= capacity) return true;
    void* grown = needed <= 0x7FFFFFFFu ? RwKernel_Realloc(buffer, needed, hint) : nullptr;
    if (!grown) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Cannot grow the image name buffer");
        return false;
    }
    buffer = static_cast<char*>(grown);
    capacity = uint32_t(needed);
    return true;
}

char foldCase(char c, bool upper) {
    if (upper && c >= 'a' && c <= 'z') return char(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') return char(c - 'A' + 'a');
    return c;
}

// ".ext" in one case, the extension cut to 18 characters.
void spellExtension(char (&out)[20], const char* extension, bool upper) {
    out[0] = '.';
    size_t i = 0;
    // For "jpeg" the loop ends with i = 4 and the terminator goes to out[5]; at the 18-character
    // limit it goes to out[19], the last place.
    for (; i < kMaxExtension && extension[i]; ++i) out[i + 1] = foldCase(extension[i], upper);
    out[i + 1] = '\0';
}

// Only the all-lower and all-upper spellings match: ".png" and ".PNG" do, ".Png" does not.
bool matches(const RwImageFormat* format, const char* extension) {
    return std::strcmp(extension, format->lower) == 0 || std::strcmp(extension, format->upper) == 0;
}

// The extension of a file name, dot included: folders and devices do not count.
const char* extensionOf(const char* name) {
    // Each step narrows the text to what follows the last separator, so "a.b/c" has no extension
    // although it contains a dot.
    const char* rest = name;
    if (const char* colon = std::strrchr(rest, ':')) rest = colon + 1;
    if (const char* slash = std::strrchr(rest, '/')) rest = slash;
    if (const char* backslash = std::strrchr(rest, '\\')) rest = backslash;
    return std::strrchr(rest, '.');
}

// Visits "folder + name" for each search-path folder in order (the name alone
// when it is absolute or there is no search path), built in the module's
// working buffer with `spare` bytes behind it. The visitor answers true to stop.
using CandidateFn = bool (*)(char* candidate, void* data);

void forEachCandidate(const char* name, size_t spare, CandidateFn visit, void* data) {
    RwBitmapModule* module = RwBitmap_Module();
    const bool alone = RwFileSys_IsAbsolutePath(name) || module->searchPath[0] == '\0';
    const char* folder = alone ? "" : module->searchPath;
    const size_t nameLength = std::strlen(name);
    // The body runs at least once, which gives the name alone its single try with an empty folder.
    // A path of "a/;b/" and the name "x.png" give "a/x.png", then "b/x.png". An empty entry
    // between two semicolons also tries the bare name, while a trailing semicolon adds nothing.
    do {
        const char* end = std::strchr(folder, ';');
        if (!end) end = folder + std::strlen(folder);
        const size_t folderLength = size_t(end - folder);
        // Growing may move the buffer, so it is fetched from the module again for each use below.
        if (!grow(module->nameBuffer, module->nameCapacity, folderLength + nameLength + spare,
                  kNameHint))
            return;
        std::memcpy(module->nameBuffer, folder, folderLength);
        std::memcpy(module->nameBuffer + folderLength, name, nameLength + 1);
        if (visit(module->nameBuffer, data)) return;
        folder = *end ? end + 1 : end;
    } while (*folder);
}

struct ReadSearch {
    RwImageReadFn read;
    RwBitmap* result;
};

bool tryRead(char* candidate, void* data) {
    auto* search = static_cast<ReadSearch*>(data);
    if (!RwFileSys_Exists(candidate)) return false;
    // The reader gets a pointer into the shared name buffer; another search started inside it
    // would overwrite that name. A file that exists but fails to decode does not end the search,
    // and the next folder is tried.
    search->result = search->read(candidate);
    return search->result != nullptr;
}

struct ExtensionProbe {
    const RwImageFormat* formats;
    const char* found;
};

bool probeExtensions(char* candidate, void* data) {
    auto* probe = static_cast<ExtensionProbe*>(data);
    const size_t base = std::strlen(candidate);
    // Within one folder the newest format comes first, and lower case before upper. All of them
    // are tried before the next folder.
    for (const RwImageFormat* format = probe->formats; format; format = format->next) {
        for (const char* spelling : {format->lower, format->upper}) {
            std::strcpy(candidate + base, spelling);
            if (RwFileSys_Exists(candidate)) {
                // This points into the format record, not the name buffer, so it stays valid after
                // the search, until the registry closes.
                probe->found = spelling;
                return true;
            }
        }
    }
    candidate[base] = '\0';
    return false;
}

}  // namespace

const char* RwBitmap_SetSearchPath(const char* path) {
    if (!path) {
        RwFault_Report(0, RW_ERR_NULL_ARG, "No search path");
        return nullptr;
    }
    RwBitmapModule* module = RwBitmap_Module();
    const size_t length = std::strlen(path);
    if (!grow(module->searchPath, module->searchPathCapacity, length + 1, kPathHint))
        return nullptr;
    // The path may be the module's own text from RwBitmap_GetSearchPath, so source and target can
    // overlap. That text already fits, so the buffer has not moved in that case.
    std::memmove(module->searchPath, path, length + 1);
    return path;
}

const char* RwBitmap_GetSearchPath() { return RwBitmap_Module()->searchPath; }

int RwBitmap_RegisterFormat(const char* extension, RwImageReadFn read, RwImageWriteFn write) {
    if (!extension) return 0;
    RwBitmapModule* module = RwBitmap_Module();
    char lower[20];
    spellExtension(lower, extension, false);
    // Entries are compared by their lower-case, shortened spelling, so "PNG" and "png" share one
    // record.
    for (RwImageFormat* format = module->formats; format; format = format->next) {
        if (std::strcmp(format->lower, lower) != 0) continue;
        if (read) format->read = read;
        if (write) format->write = write;
        return 1;
    }
    auto* format =
        static_cast<RwImageFormat*>(RwKernel_PoolAlloc(&module->formatPool, kFormatHint));
    if (!format) return 0;
    std::memcpy(format->lower, lower, sizeof lower);
    spellExtension(format->upper, extension, true);
    format->read = read;
    format->write = write;
    format->next = module->formats;
    module->formats = format;
    return 1;
}

RwBitmap* RwBitmap_Read(const char* name) {
    const char* extension = name ? extensionOf(name) : nullptr;
    if (!extension) return nullptr;
    const RwImageFormat* format = RwBitmap_Module()->formats;
    while (format && !matches(format, extension)) format = format->next;
    if (!format || !format->read) return nullptr;
    ReadSearch search{format->read, nullptr};
    forEachCandidate(name, kReadSpare, tryRead, &search);
    return search.result;
}

int RwBitmap_Write(RwBitmap* bitmap, const char* name) {
    const char* extension = name ? std::strrchr(name, '.') : nullptr;
    if (!extension) return 0;
    // The writer receives the name as given; the search path plays no part in writing.
    for (const RwImageFormat* format = RwBitmap_Module()->formats; format; format = format->next)
        if (format->write && matches(format, extension)) return format->write(bitmap, name);
    return 0;
}

const char* RwBitmap_FindExtension(const char* name) {
    if (!name) return nullptr;
    ExtensionProbe probe{RwBitmap_Module()->formats, nullptr};
    forEachCandidate(name, kProbeSpare, probeExtensions, &probe);
    return probe.found;
}

RwBitmap* RwBitmap_ReadMasked(const char* name, const char* maskName) {
    RwBitmap* image = RwBitmap_Read(name);
    // An absent or empty mask name means the plain image is wanted, and a failed image read
    // returns its null here too.
    if (!image || !maskName || !maskName[0]) return image;
    RwBitmap* mask = RwBitmap_Read(maskName);
    if (!mask) {
        RwBitmap_Destroy(image);
        return nullptr;
    }
    RwBitmap_AlphaFromIntensity(mask);
    RwBitmap* result = RwBitmap_ApplyMask(image, mask);
    RwBitmap_Destroy(mask);
    // The image is destroyed here only when masking fails; otherwise the result goes to the
    // caller. The mask is temporary in both cases.
    if (!result) RwBitmap_Destroy(image);
    return result;
}

bool RwImageRegistry_Open(RwBitmapModule* module) {
    module->formats = nullptr;
    module->searchPath = static_cast<char*>(RwKernel_Malloc(kInitialCapacity, kPathHint));
    module->nameBuffer = static_cast<char*>(RwKernel_Malloc(kInitialCapacity, kNameHint));
    // The pool is created last, so a failure leaves only the two buffers to give back.
    const bool made = module->searchPath && module->nameBuffer &&
                      RwBlockPool_CreateIn(sizeof(RwImageFormat), kFormatsPerBlock, 0, 1,
                                           &module->formatPool, kFormatPoolHint);
    if (!made) {
        RwKernel_Free(module->searchPath);
        RwKernel_Free(module->nameBuffer);
        return false;
    }
    module->searchPath[0] = '\0';
    module->searchPathCapacity = kInitialCapacity;
    module->nameCapacity = kInitialCapacity;
    return true;
}

void RwImageRegistry_Close(RwBitmapModule* module) {
    // The head moves on before its record is freed, because the link is stored in the record. The
    // pool itself can go only after its records.
    while (RwImageFormat* format = module->formats) {
        module->formats = format->next;
        RwKernel_PoolFree(&module->formatPool, format);
    }
    RwBlockPool_Destroy(&module->formatPool);
    RwKernel_Free(module->searchPath);
    RwKernel_Free(module->nameBuffer);
}
