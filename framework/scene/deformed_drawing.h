#pragma once
// The current, deformed triangles of a clump's atomics put into the
// immediate 3D layers: filled into "Layer_3DX", or as a wireframe into
// "Layer_3D". For looking at what the deformed collision tests see.

struct RpClump;

// Skinned atomics only; geometry with two morph targets or more records its
// states but no triangles.
void DrawClumpDeformedTriangles(RpClump* clump);
// Every atomic with triangles (or the second geometry its geometry carries).
void DrawClumpDeformedWireframe(RpClump* clump);
