// The tutorial's arrow: attached to a button of a page, it circles the
// button, squeezed to the button's shape, and pulses.

#include "framework/ui/menu_globals.h"

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/matrix.h"
#include "engine/core/render_state.h"
#include "engine/core/vector.h"
#include "framework/app/layer_2d.h"
#include "framework/scene/immediate_layer.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/ui_application.h"

namespace {

// Half sizes: the arrow's quad is 51 by 50 before it is squeezed.
constexpr float kHalfWidth = 25.5f;
constexpr float kHalfHeight = 25.0f;
constexpr float kMinSqueeze = 0.6f;

// Circles the rectangle's centre once per 2 pi of angle at the pulsing radius.
RwXformMatrix MarkerMatrix(const TutorialHighlight& m) {
    const float w = static_cast<float>(m.width);
    const float h = static_cast<float>(m.height);
    const float size = std::max(w, h);
    // The sine's argument stays between 0 and pi, so the pulse rises from 0 to 1 and falls back
    // once per pi / 5 of total time. With a longer side of 100, r moves between -80 and -90.
    const float r = -((std::sin(std::fabs(std::fmod(5.0f * Ui_TotalTime(), kPi))) + 1.0f) * 20.0f +
                      size + 40.0f) /
                    2.0f;
    RwXformMatrix matrix = RwXformMatrix_Identity();
    const RwVec3 radius{r, r, 0.0f};
    RwXformMatrix_Translate(&matrix, &radius, RW_COMBINE_REPLACE);
    const RwVec3 zAxis{0.0f, 0.0f, 1.0f};
    RwXformMatrix_Rotate(&matrix, &zAxis, m.angle * kRadiansToDegrees, RW_COMBINE_POST);
    // A 50 by 200 button gives 0.25, raised to 0.6. Only the axes change here, not the distance
    // from the centre. Equal sides skip both divisions, so a rectangle of size 0 by 0 never
    // divides by zero.
    if (w < h) matrix.right.x *= std::max(w / h, kMinSqueeze);
    if (h < w) matrix.up.y *= std::max(h / w, kMinSqueeze);
    const RwVec3 centre{static_cast<float>(m.x) + w / 2.0f, static_cast<float>(m.y) + h / 2.0f,
                        0.0f};
    // Has to come last: the rotation turns about the origin, so an earlier move to the centre
    // would be swung round with the radius.
    RwXformMatrix_Translate(&matrix, &centre, RW_COMBINE_POST);
    return matrix;
}

}  // namespace

void TutorialHighlight::Set(MenuPage* owner, const RwRect* rect, bool /*flag*/) {
    page = owner;
    dragX = dragY = 0.0f;
    // Loaded on the first call that finds no texture, then kept for later ones.
    if (!texture) texture = RwTex_Read("Misc/Textures/tex_tutorialArrow.png", nullptr);
    // With a null rect the arrow stays on the rectangle it had before.
    if (rect) {
        x = rect->x;
        y = rect->y;
        width = rect->width;
        height = rect->height;
    }
    angle = 0.0f;
    active = true;
}

bool TutorialHighlight::Draw(float ox, float oy) {
    if (!active) return false;
    ImmediateLayer2D* layer = GetLayer2D();
    if (!layer) return false;
    const RwXformMatrix matrix = MarkerMatrix(*this);
    // The two left corners, then the two right ones: the order in which a four-vertex triangle
    // strip fills the quad. The uv rows follow the same order.
    const RwVec3 corners[4] = {{-kHalfWidth, -kHalfHeight, 0.0f},
                               {-kHalfWidth, kHalfHeight, 0.0f},
                               {kHalfWidth, -kHalfHeight, 0.0f},
                               {kHalfWidth, kHalfHeight, 0.0f}};
    const float uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    layer->SetState(RW_STATE_TEXTURE_RASTER, RasterState(texture ? texture->surface : nullptr));
    layer->SetState(RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA);
    layer->SetState(RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA);
    layer->SetState(RW_STATE_VERTEX_ALPHA, 1);
    layer->SetState(RW_STATE_TEXTURE_FILTER, RW_FILTER_NEAREST);
    RwDxIm2DVertex* v = layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4);
    if (!v) return false;
    for (int i = 0; i < 4; ++i) {
        RwVec3 p;
        RwVec3_TransformPoint(&p, &corners[i], &matrix);
        // The offset is added after the transform, so it moves the whole arrow without affecting
        // its circling.
        v[i] = NearScreenVertex(p.x + ox, p.y + oy, 0xFFFFFFFFu, uv[i][0], uv[i][1]);
    }
    return true;
}
