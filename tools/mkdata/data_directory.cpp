#include "tools/mkdata/data_directory.h"

#include "tools/mkdata/cursor_picture.h"

#include <png.h>

#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool WriteFile(const fs::path& path, std::string_view bytes) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

// UTF-16LE without a byte-order mark, lines ending CR LF.
std::string Utf16Lines(std::initializer_list<std::string_view> lines) {
    std::string bytes;
    for (std::string_view line : lines) {
        for (char c : line) {
            bytes += c;
            bytes += '\0';
        }
        bytes += std::string_view("\r\0\n\0", 4);
    }
    return bytes;
}

}  // namespace

bool Mkdata_WriteLanguageTable(const std::string& dir) {
    // "group entry name text".
    return WriteFile(
        fs::path(dir) / "Misc" / "language.dat",
        Utf16Lines({"0 0 GameTitle Velloran", "0 1 Loading Loading...", "1 0 ButtonOk OK",
                    "1 1 ButtonCancel Cancel", "32 6 PopupRowSample Sample line for row height"}));
}

bool Mkdata_WriteStyleGuides(const std::string& dir) {
    constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    const fs::path misc = fs::path(dir) / "Misc";
    return WriteFile(misc / "texturestyleguide.xml",
                     std::string(kDeclaration) + "<texturestyleguide/>\r\n") &&
           WriteFile(misc / "materialstyleguide.xml",
                     std::string(kDeclaration) + "<materialstyleguide/>\r\n");
}

bool Mkdata_WriteCursor(const std::string& dir) {
    const fs::path path = fs::path(dir) / "Misc" / "Textures" / "tx8_curs_cursor1.png";
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    const std::vector<uint8_t> pixels = DrawCursorArrow();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kCursorSize;
    image.height = kCursorSize;
    image.format = PNG_FORMAT_RGBA;
    const bool written =
        png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return written;
}

bool Mkdata_WriteFirstSettings(const std::string& dir) {
    const fs::path path = fs::path(dir) / ".." / "skorrel.ini";
    if (fs::exists(path)) return true;
    // A first run is windowed.
    return WriteFile(path, "[Video]\r\nFullScreen=0\r\n");
}

bool Mkdata_WriteDataDirectory(const std::string& dir) {
    return Mkdata_WriteLanguageTable(dir) && Mkdata_WriteStyleGuides(dir) &&
           Mkdata_WriteCursor(dir) && Mkdata_WriteFirstSettings(dir) &&
           WriteFile(fs::path(dir) / kMkdataStampFile, std::string(kMkdataStamp) + "\n");
}
