#pragma once
// Figures and hotspots. A figure definition is a list of outline and paint
// pairs, each filled or stroked, tessellated once into geometry with one
// material per paint; figure nodes draw it through a drawable placed by the
// 2D view and share it by reference count. Hotspots are outlines the player
// tests the pointer against.

#include <cstdint>

#include "engine/core/colour.h"

struct RwByteStream;
struct RpGeomData;
struct Rt2dNode;
struct Rt2dOutline;
struct Rt2dPaint;

// Triangle strips, one texture-coordinate set, prelit, lit, modulated by material colour.
inline constexpr uint32_t RT2D_FIGURE_FORMAT = 0x6F;

enum : uint32_t { RT2D_ELEMENT_FILL = 0x1 };

struct Rt2dFigureElement {
    uint32_t flags;
    Rt2dOutline* outline;  // null for an absent element
    Rt2dPaint* paint;
};

struct Rt2dFigureDef {
    Rt2dFigureElement* elements;
    int32_t elementCount;
    int32_t refCount;
    RpGeomData* geometry;
};

// The shape table of a scene being read.
struct Rt2dShapeTable {
    Rt2dFigureDef** shapes;
    int32_t count;
};

Rt2dFigureDef* Rt2dFigureDef_Read(RwByteStream* stream);
RpGeomData* Rt2dFigureDef_Build(Rt2dFigureDef* def);
// 1 when the last reference went, else 0.
int Rt2dFigureDef_Release(Rt2dFigureDef* def);

Rt2dNode* Rt2dFigure_Read(Rt2dNode* node, RwByteStream* stream, const Rt2dShapeTable* shapes);
Rt2dNode* Rt2dFigure_Render(Rt2dNode* node, const RwColourF* multiplier, const RwColourF* offset);
void Rt2dFigure_Destroy(Rt2dNode* node);

Rt2dNode* Rt2dHotspot_Read(Rt2dNode* node, RwByteStream* stream);
Rt2dNode* Rt2dHotspot_Render(Rt2dNode* node);
int Rt2dHotspot_Contains(const Rt2dNode* node, float x, float y);
// Stores the inverse of the combined matrix, or marks it singular.
void Rt2dHotspot_UpdateInverse(Rt2dNode* node);
void Rt2dHotspot_Destroy(Rt2dNode* node);
