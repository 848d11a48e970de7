#pragma once
// Bounds of drawables.

#include "engine/core/bounds.h"

struct RpDrawable;

// The box of the vertices of the first morph target of the atomic's
// geometry; the box is left alone when there are none.
RpDrawable* GetDrawableVertexBox(RpDrawable* atomic, RwBounds3* box);
