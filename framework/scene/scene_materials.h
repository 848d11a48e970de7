#pragma once
// Material helpers over geometries.

struct RpGeomData;
struct RpSurfaceMat;

// Points every instanced mesh of a native geometry's device data at the
// material; nothing for other geometry or before it is instanced.
void SetGeometryInstanceMaterial(RpGeomData* geometry, RpSurfaceMat* material);
