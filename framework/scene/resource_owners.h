#pragma once
// Owners of the engine objects scenes load, each let go through its own
// release function: one spelling for every holder.

#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/released_by.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_clumps.h"

using SceneFileOwner = ReleasedBy<RWSfile, &RWSfile::Release>;
// Out of its world, then destroyed.
using ClumpOwner = ReleasedBy<RpClump, &DestroyClumpInWorld>;
using TextureOwner = ReleasedBy<RwTex, &RwTex_Release>;
using SurfaceOwner = ReleasedBy<RwSurface, &RwSurface_Destroy>;
