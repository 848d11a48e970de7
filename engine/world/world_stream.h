#pragma once
// The world chunk (type 11): a 64-byte struct (root kind, negated origin,
// totals of triangles, vertices, splits and sectors, format flags, box
// maximum then minimum), the material-list chunk, the sector tree depth
// first (split chunks 10 holding their two children, sector chunks 9), and
// the world's extension chunk.

struct RpWorld;
struct RwByteStream;

// The stream stands after the type-11 header. A new world, allocated as one
// block with its tree and arrays, or null with nothing left behind. A tree
// deeper than the engine's walks reach (64 levels) is refused with
// 0x80000004; a tree holding more than the struct's totals with 0x80000003.
RpWorld* RpWorld_StreamRead(RwByteStream* stream);
// Writes the whole chunk, header first; the size is computed from the tree.
RpWorld* RpWorld_StreamWrite(RpWorld* world, RwByteStream* stream);
