#pragma once

// The sample data directory: the least the program's loaders read, written
// the same way for the same version (no clock, no random seed).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Names the content; scripts/play writes a data directory again when its
// stamp carries a lower number.
inline constexpr char kMkdataStamp[] = "velloran-mkdata 42";
inline constexpr char kMkdataStampFile[] = "mkdata.stamp";

// Writes every file below dir (created when missing), the stamp last, and
// "dir/../skorrel.ini" only when no such file exists, so the player's
// settings are never overwritten. The scenes are written through the
// caller's started engine, else through one of their own (see
// scene_engine.h). False when a file cannot be written.
bool Mkdata_WriteDataDirectory(const std::string& dir);

// The single pieces, for tests that need a directory with one missing.
bool Mkdata_WriteLanguageTable(const std::string& dir);
bool Mkdata_WriteStyleGuides(const std::string& dir);
bool Mkdata_WriteCursor(const std::string& dir);
// The loading pictures, the load bar, its flare and its 13 figures.
bool Mkdata_WriteLoadingScreen(const std::string& dir);
// The four bitmap fonts: atlas and metrics each.
bool Mkdata_WriteFonts(const std::string& dir);
bool Mkdata_WriteFirstSettings(const std::string& dir);

// A file of those bytes (folders made); false when it cannot be written.
bool Mkdata_WriteFile(const std::string& path, std::string_view bytes);

struct Picture;
// A PNG file (folders made); false when it cannot be written.
bool Mkdata_WritePng(const std::string& path, const Picture& picture);
// A palettised PNG of 8 bits a pixel: width x height palette indices, rows
// top first, and 256 palette entries (R, G, B, A bytes).
bool Mkdata_WritePalettePng(const std::string& path, int32_t width, int32_t height,
                            const std::vector<uint8_t>& indices,
                            const std::vector<uint32_t>& palette);
