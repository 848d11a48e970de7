#pragma once
// Rt2dNode: the nodes of a 2D scene. Groups hold their children in place and
// draw them in depth order; figures draw a shared figure definition; hotspots
// are invisible regions tested against the pointer; labels draw text in a
// typeface. Every node keeps a local matrix, the combined matrix of its last
// render or matrix update, and a colour transform.

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/matrix.h"

struct RwByteStream;
struct RwGrowArray;
struct RwBlockPool;
struct RpDrawable;
struct Rt2dFigureDef;
struct Rt2dOutline;
struct Rt2dPaint;
struct Rt2dShapeTable;
struct Rt2dTypeface;
struct Rt2dTypefaceEntry;

inline constexpr uint32_t RT2D_CHUNK_SCENE = 0x1A5;
inline constexpr int32_t RT2D_NEW_NODE_DEPTH = 666;
// Deeper scenes fail to read; the matrix stack could not hold them anyway.
inline constexpr int32_t RT2D_MAX_GROUP_NESTING = 64;

enum : uint32_t {
    RT2D_NODE_GROUP = 1,
    RT2D_NODE_FIGURE = 2,
    RT2D_NODE_HOTSPOT = 3,
    RT2D_NODE_LABEL = 4,
};

enum : uint32_t {
    RT2D_NODE_KIND_BIT = 0x1,
    RT2D_NODE_CHANGED = 0x2,
    RT2D_NODE_VISIBLE = 0x4,
    RT2D_NODE_COLOUR_SET = 0x8,
    RT2D_NODE_NO_TYPEFACE = 0x1000000,
};

struct Rt2dNode;

struct Rt2dDepthPair {
    Rt2dNode* node;
    int32_t depth;
};

struct Rt2dGroupData {
    Rt2dNode* children;  // in place
    int32_t childCount;
    Rt2dDepthPair* order;
    int32_t resort;
};

struct Rt2dLabelData {
    uint8_t* text;  // 8-bit, or 16-bit little-endian units, zero-terminated
    Rt2dPaint* paint;
    uint32_t textSize;  // bytes without the terminator; the buffer holds textSize + 2
    float height;
    Rt2dTypefaceEntry* typeface;
};

struct Rt2dFigureData {
    Rt2dFigureDef* def;
    RwColour32* colours;  // one per material of the definition's geometry, as read
    RpDrawable* drawable;
};

struct Rt2dHotspotData {
    Rt2dOutline* outline;
    RwXformMatrix inverse;
    int32_t singular;  // the combined matrix has no inverse: nothing is inside
};

struct Rt2dNode {
    uint32_t type;
    int32_t depth;
    uint32_t flags;
    RwXformMatrix local;
    RwXformMatrix combined;
    RwColourF multiplier;
    RwColourF offset;  // 0..255 units
    union {
        Rt2dGroupData group;
        Rt2dLabelData label;
        Rt2dFigureData figure;
        Rt2dHotspotData hotspot;
    };
};
static_assert(sizeof(Rt2dNode) <= 256, "nodes are stored in place in 256-byte slots");

using Rt2dNodeCallback = Rt2dNode* (*)(Rt2dNode* child, Rt2dNode* group, void* data);

int Rt2dNode_Open();
void Rt2dNode_Close();
RwBlockPool* Rt2dNode_Pool();

Rt2dNode* Rt2dNode_Alloc();
void Rt2dNode_Free(Rt2dNode* node);
Rt2dNode* Rt2dNode_Init(Rt2dNode* node, uint32_t type);
Rt2dNode* Rt2dNode_Copy(Rt2dNode* destination, const Rt2dNode* node);

Rt2dNode* Rt2dNode_Render(Rt2dNode* node, const RwColourF* multiplier, const RwColourF* offset);
int Rt2dNode_DestroyKind(Rt2dNode* node);

void Rt2dNode_SetVisible(Rt2dNode* node, int on);
int Rt2dNode_IsVisible(const Rt2dNode* node);
void Rt2dNode_SetMatrix(Rt2dNode* node, const RwXformMatrix* matrix);
RwXformMatrix* Rt2dNode_GetCombinedMatrix(Rt2dNode* node);
void Rt2dNode_MarkMatrixChanged(Rt2dNode* node);
void Rt2dNode_ResetMatrix(Rt2dNode* node);
void Rt2dNode_SetColourMult(Rt2dNode* node, float red, float green, float blue, float alpha);
// Components in 0..1, stored times 255.
void Rt2dNode_SetColourOffset(Rt2dNode* node, float red, float green, float blue, float alpha);
void Rt2dNode_SetDepth(Rt2dNode* node, int32_t depth);
int Rt2dNode_IsGroup(const Rt2dNode* node);
int Rt2dNode_IsFigure(const Rt2dNode* node);
int Rt2dNode_IsLabel(const Rt2dNode* node);

// The push of a node's level: the product with the top when the local
// matrix changed (stored as the combined matrix), else the stored combined
// matrix. True when the matrix was recomputed.
bool Rt2dNode_PushLevel(Rt2dNode* node);

int32_t Rt2dGroup_GetChildCount(const Rt2dNode* group);
Rt2dNode* Rt2dGroup_GetChild(Rt2dNode* group, int32_t index);
Rt2dNode* Rt2dGroup_ForAllChildren(Rt2dNode* group, Rt2dNodeCallback callback, void* data);
void Rt2dGroup_MarkResort(Rt2dNode* group);
Rt2dNode* Rt2dGroup_UpdateMatrices(Rt2dNode* group);
Rt2dNode* Rt2dGroup_Render(Rt2dNode* group, const RwColourF* multiplier, const RwColourF* offset);
Rt2dNode* Rt2dGroup_RenderRoot(Rt2dNode* group);
// The body of a scene chunk; null on failure with nothing left behind.
Rt2dNode* Rt2dGroup_Read(RwByteStream* stream);
int Rt2dGroup_Destroy(Rt2dNode* group);
// Builds the depth order from the children as they stand.
void Rt2dGroup_SortOrder(Rt2dNode* group);

// Node header and local matrix; reading kind data by type.
Rt2dNode* Rt2dNode_ReadHeader(Rt2dNode* node, RwByteStream* stream);
Rt2dNode* Rt2dNode_ReadKind(Rt2dNode* node, RwByteStream* stream, Rt2dShapeTable* shapes,
                            int32_t nesting);

const void* Rt2dLabel_GetText(const Rt2dNode* label);
Rt2dNode* Rt2dLabel_SetText(Rt2dNode* label, const void* text);
Rt2dTypeface* Rt2dLabel_GetTypeface(const Rt2dNode* label);
Rt2dNode* Rt2dLabel_Read(Rt2dNode* label, RwByteStream* stream);
Rt2dNode* Rt2dLabel_Render(Rt2dNode* label);
void Rt2dLabel_Destroy(Rt2dNode* label);
