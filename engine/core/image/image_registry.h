#pragma once
// Image formats by file extension and the bitmap search path: reading an image
// by name tries each search-path folder with the reader its extension names.

#include <cstdint>

struct RwBitmap;

// Reader: the full name of an existing file -> a new bitmap owned by the caller, or null.
using RwImageReadFn = RwBitmap* (*)(const char* name);
// Writer: non-zero on success.
using RwImageWriteFn = int (*)(RwBitmap* bitmap, const char* name);

// Folders separated by ';', each put in front of a name as it is (so each ends
// with its own separator). Answers the text, or null when it could not be stored.
const char* RwBitmap_SetSearchPath(const char* path);
// The module's own text, not a copy.
const char* RwBitmap_GetSearchPath();

// The extension is given without its dot. Registering it again updates the
// entry; a null callback keeps the one it has.
int RwBitmap_RegisterFormat(const char* extension, RwImageReadFn read, RwImageWriteFn write);

RwBitmap* RwBitmap_Read(const char* name);
int RwBitmap_Write(RwBitmap* bitmap, const char* name);
// The extension (with its dot, in the case that matched) under which a
// search-path folder holds the name, or null.
const char* RwBitmap_FindExtension(const char* name);
// The image with the mask's intensity as its alpha; a named mask is required.
RwBitmap* RwBitmap_ReadMasked(const char* name, const char* maskName);
