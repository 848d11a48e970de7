#pragma once
// The stored imposter atlas: a texture dictionary (chunk 22) holding the
// atlas, then chunk 0xFE3365 of 12 bytes with the idle and walk durations
// and the direction count. The file is the game's own cache and is not
// trusted: anything but that shape reads as no file.

#include <cstdint>
#include <string>
#include <vector>

struct RwByteStream;
struct RwTex;

inline constexpr uint32_t IMPOSTER_CHUNK = 0xFE3365;
inline constexpr int32_t IMPOSTER_DIRECTIONS = 10;

struct ImposterAtlas {
    RwTex* texture = nullptr;  // one reference, the reader's or the caller's
    float idleDuration = 0.0f;
    float walkDuration = 0.0f;
    int32_t directionCount = IMPOSTER_DIRECTIONS;
};

// False, and nothing kept, when the dictionary does not read or holds no
// texture, the next chunk is not 0xFE3365 of 12 bytes, a duration is not
// finite and positive, or the direction count is not 10.
bool ImposterFile_Read(RwByteStream* stream, ImposterAtlas* out);
// The texture goes into a dictionary of its own for the write and back to
// the one it was in.
bool ImposterFile_Write(RwByteStream* stream, const ImposterAtlas& atlas);
// The bytes of the file; empty when a write fails.
std::vector<uint8_t> ImposterFile_Bytes(const ImposterAtlas& atlas);

// The model's scene-file name with everything from its last "." replaced:
// "a/chr.rws" -> "a/chr_imp&.rws".
std::string ImposterFile_Name(const std::string& modelFile);
