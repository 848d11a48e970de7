#pragma once

// Image-format reader for JPEG ("jpg") through libjpeg: every image becomes a
// 32-bit bitmap, grey ones with red = green = blue, all opaque.

struct RwBitmap;

// The name is a host path the engine's reader has already found; null for a
// file that cannot be opened or decoded.
RwBitmap* ReadJpegBitmap(const char* path);
