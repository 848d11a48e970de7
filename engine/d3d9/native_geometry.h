#pragma once
// Native device data of geometry and world sectors (extension 0x510): the
// instance record, the vertex declaration, the 16-bit indices and the raw
// vertex streams, stored so that a native object needs no instancing.
// Objects without the native format flag store nothing.

#include <cstdint>

#include "engine/core/owner_ids.h"
#include "engine/d3d9/native_texture.h"  // RW_DX_NATIVE_PLATFORM, stored by both native forms

struct RpGeomData;
struct RpWorldSector;
struct RwByteStream;

// Installs the stream callbacks on the geometry and sector extensions; 1 on success.
int RwDxNative_Attach();

RwByteStream* RwDxNative_WriteGeometry(RwByteStream* stream, RpGeomData* geometry);
// length: the bytes the extension holds; nothing beyond it is read.
RwByteStream* RwDxNative_ReadGeometry(RwByteStream* stream, int32_t length, RpGeomData* geometry);
// Bytes of the struct chunk, header included; 0 unless native.
int32_t RwDxNative_GeometrySize(const RpGeomData* geometry);

RwByteStream* RwDxNative_WriteSector(RwByteStream* stream, RpWorldSector* sector);
RwByteStream* RwDxNative_ReadSector(RwByteStream* stream, int32_t length, RpWorldSector* sector);
int32_t RwDxNative_SectorSize(const RpWorldSector* sector);
