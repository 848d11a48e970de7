// Seeds of the readers of settings files, the registry's file and JPEG
// pictures.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

#include "harness.h"
#include "platform/win32/error.h"
#include "platform/win32/profile_text.h"
#include "platform/win32/registry.h"
#include "seeds.h"

namespace seeds {

namespace {

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

void writeProfiles() {
    // The parsed text has a comment and a Sound section; the values set next name a section it
    // lacks, so the seed mixes read and added content.
    win32::ProfileText text =
        win32::ProfileText::Parse("; written by hand\r\n[Sound]\r\nVolume=3\r\n");
    text.Set("Options", "Width", "1024");
    text.Set("Options", "Name", "\"quoted value\"");
    Save("profile_text", "sections", bytesOf(text.Text()));
}

// Points the registry at a temporary file, writes two values through the registry calls, then
// saves that file's bytes as the seed.
void writeRegistry() {
    using namespace win32;
    const std::string path = fuzz::HostPath("seed.reg");
    SetRegistryFile(path);
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Game", 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        fuzz::Fail("no registry key");
    // A value with the characters the file escapes.
    static const BYTE kName[] = "tab\there\nnew line\\";
    static const BYTE kWidth[] = "1024";
    // sizeof counts the terminating zero, which REG_SZ data includes: the width is 5 bytes, not 4.
    if (RegSetValueExA(key, "Name", 0, REG_SZ, kName, sizeof kName) != ERROR_SUCCESS ||
        RegSetValueExA(key, "Width", 0, REG_SZ, kWidth, sizeof kWidth) != ERROR_SUCCESS)
        fuzz::Fail("no registry value");
    // The key is closed and the registry pointed elsewhere before the file is read back.
    RegCloseKey(key);
    SetRegistryFile("");
    std::ifstream file(path, std::ios::binary);
    Save("registry", "values", Bytes(std::istreambuf_iterator<char>(file), {}));
    std::filesystem::remove(path);
}

// A small progressive colour picture, compressed by the library itself.
Bytes jpeg() {
    // 19 is two blocks of 8 and 3 pixels over, so both the right and the bottom edge end in a
    // partial block.
    constexpr JDIMENSION kSide = 19;  // not a whole number of blocks
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler must be in place before the compressor is created, since creation can
    // already report errors.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // The library allocates the buffer and may replace it as it grows; out and outSize are final
    // only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = kSide;
    info.image_height = kSide;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs the input colour space set above, and resets the other parameters, so quality and
    // progression must follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 75, TRUE);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    JSAMPLE row[kSide * 3];
    for (JDIMENSION y = 0; y < kSide; ++y) {
        // i counts samples, three to a pixel, and the mask wraps the sum to a byte: i = 2, y = 1
        // gives 33, while i = 56, y = 18 gives 854, stored as 86.
        for (JDIMENSION i = 0; i < kSide * 3; ++i) row[i] = JSAMPLE((i * 13 + y * 7) & 0xFF);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(out, out + outSize);
    // The buffer belongs to the caller and came from malloc; destroying the compressor does not
    // release it.
    std::free(out);
    return bytes;
}

}  // namespace

void WriteApp() {
    writeProfiles();
    writeRegistry();
    // One picture only: every replayed change decodes a whole file.
    Save("jpeg", "progressive", jpeg());
}

}  // namespace seeds
