#include "framework/app/jpeg_reader.h"

#include "engine/core/image/bitmap.h"
#include "platform/win32/path.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// The same bounds as the other readers: refused before anything is allocated.
constexpr JDIMENSION kMaxSide = 16384;
constexpr uint64_t kMaxPixels = uint64_t(1) << 26;

// The library's own handler ends the process; this one jumps back to Decode.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Warnings (a truncated file among them) are not printed.
void OnMessage(j_common_ptr) {}

// Component 0, 1, 2 and opaque alpha; grey repeated three times.
void ExpandRow(const uint8_t* row, int components, JDIMENSION width, uint8_t* out) {
    for (JDIMENSION x = 0; x < width; ++x, row += components, out += 4) {
        const bool grey = components == 1;
        out[0] = row[0];
        out[1] = grey ? row[0] : row[1];
        out[2] = grey ? row[0] : row[2];
        out[3] = 255;
    }
}

// Nothing with a destructor lives here: a decoding error longjmps back to the
// setjmp below, and what the jump skips is released there.
RwBitmap* Decode(FILE* file) {
    jpeg_decompress_struct info;
    JpegError error;
    RwBitmap* volatile bitmap = nullptr;
    JSAMPLE* volatile row = nullptr;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnError;
    error.manager.output_message = OnMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        std::free(row);
        if (bitmap) RwBitmap_Destroy(bitmap);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width == 0 ||
        info.image_height == 0 || info.image_width > kMaxSide || info.image_height > kMaxSide ||
        uint64_t(info.image_width) * info.image_height > kMaxPixels)
        OnError(reinterpret_cast<j_common_ptr>(&info));
    jpeg_start_decompress(&info);
    const int components = info.output_components;
    if (components != 1 && components < 3) OnError(reinterpret_cast<j_common_ptr>(&info));
    const JDIMENSION width = info.output_width;
    bitmap =
        RwBitmap_Create(static_cast<int32_t>(width), static_cast<int32_t>(info.output_height), 32);
    if (!bitmap || !RwBitmap_AllocPixels(bitmap)) OnError(reinterpret_cast<j_common_ptr>(&info));
    row = static_cast<JSAMPLE*>(std::malloc(size_t(width) * components));
    if (!row) OnError(reinterpret_cast<j_common_ptr>(&info));
    while (info.output_scanline < info.output_height) {
        const JDIMENSION y = info.output_scanline;
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            OnError(reinterpret_cast<j_common_ptr>(&info));
        ExpandRow(row, components, width, bitmap->pixels + size_t(y) * bitmap->stride);
    }
    jpeg_destroy_decompress(&info);
    std::free(row);
    return bitmap;
}

}  // namespace

RwBitmap* ReadJpegBitmap(const char* path) {
    FILE* file = path ? std::fopen(win32::ResolvePath(path).c_str(), "rb") : nullptr;
    if (!file) return nullptr;
    RwBitmap* bitmap = Decode(file);
    std::fclose(file);
    return bitmap;
}
