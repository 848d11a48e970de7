#pragma once
// The world-sector chunk (type 9): one struct whose body is a 44-byte header
// (material base, triangle and vertex counts, geometry box minimum then
// maximum, two reserved words) followed, unless the world is native, by the
// vertex arrays and triangles; then the sector's extension chunk.

#include <cstdint>

struct RpWorld;
struct RpWorldBlock;
struct RpWorldSector;
struct RwByteStream;

// The stream stands after the type-9 header of the given version. The
// sector takes its space from the world's block; its extensions are
// constructed and read. Null after a failure, with nothing left constructed;
// counts beyond 16 bits and triangles naming a vertex or a material (with
// the base) beyond the sector's or the world's are refused with 0x80000003.
RpWorldSector* RpWorldSector_StreamRead(RwByteStream* stream, uint32_t version, RpWorld* world,
                                        RpWorldBlock* block);
// Undoes what reading constructed: the mesh set and the extensions.
void RpWorldSector_ReleaseRead(RpWorldSector* sector);
// Writes the whole chunk, header first; null when an array the world's
// format needs is missing.
RpWorldSector* RpWorldSector_StreamWrite(RpWorldSector* sector, const RpWorld* world,
                                         RwByteStream* stream);
// Body length of the sector's chunk.
uint32_t RpWorldSector_GetStreamSize(const RpWorldSector* sector, const RpWorld* world);
