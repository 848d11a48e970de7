#pragma once
// The material-list chunk (type 8): a struct of the entry count and one
// word per entry (-1 when a new material follows, else the index of the
// nearest earlier entry holding the same material), then one material chunk
// per -1 entry, in order.

#include <cstdint>

struct RpSurfaceMatList;
struct RwByteStream;

// The stream stands after the type-8 header; the list is empty. Null after
// a failure, with the list released. An entry naming anything but an
// earlier entry is refused with 0x80000003.
RpSurfaceMatList* RpSurfaceMatList_StreamRead(RwByteStream* stream, RpSurfaceMatList* list);
// Writes the whole chunk, header first.
const RpSurfaceMatList* RpSurfaceMatList_StreamWrite(const RpSurfaceMatList* list,
                                                     RwByteStream* stream);
// Body length of the list's chunk.
uint32_t RpSurfaceMatList_GetStreamSize(const RpSurfaceMatList* list);
