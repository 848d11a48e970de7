#pragma once
// Reading an object's extension chunk together with the render claim that
// the chunk may name for it (drawables, worlds, sectors, materials).

struct RwByteStream;
struct RwExtensionTable;

// Reads the object's extension chunk; when it held a render claim, passes
// the claim to the named owner's callback (an owner without one ignores it).
// False when the chunk could not be read.
bool RpRenderClaim_ReadExtensions(RwExtensionTable* table, RwByteStream* stream, void* object);
