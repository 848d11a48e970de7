/*
 * Fills the four corners column by column, left edge first, so that the strip's two triangles
 * cover the rectangle; depth, rhw and colour are shared.
 */
#include "framework/scene/screen_quad.h"

void ScreenQuad_Fill(RwDxIm2DVertex vertices[4], const ScreenQuad& q) {
    const float right = q.x + q.width, bottom = q.y + q.height;
    vertices[0] = {q.x, q.y, q.z, q.rhw, q.colour, q.uMin, q.vMin};
    vertices[1] = {q.x, bottom, q.z, q.rhw, q.colour, q.uMin, q.vMax};
    vertices[2] = {right, q.y, q.z, q.rhw, q.colour, q.uMax, q.vMin};
    vertices[3] = {right, bottom, q.z, q.rhw, q.colour, q.uMax, q.vMax};
}
