#pragma once
// The platform-independent texture dictionary (chunk 35, read only): each
// texture stored as bitmaps, one per mip level, made into device surfaces as
// it is read.

struct RwByteStream;
struct RwTexSet;

inline constexpr unsigned RW_CHUNK_PORTABLE_TEXTURE_SET = 35;

// Images one texture may store: one per level of the largest surface.
inline constexpr int RW_TEX_MAX_STORED_IMAGES = 32;

// The stream is positioned after the type-35 header. Any failed texture fails
// the whole read and destroys what was read so far.
RwTexSet* RwTexSet_ReadPlatformIndependent(RwByteStream* stream);
