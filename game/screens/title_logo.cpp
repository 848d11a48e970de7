// The title logo over the beach: beside the menu, moving to the middle and
// growing while the credits run, its mask cycling through colours, and the
// picture sprites that float round it meanwhile.

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "engine/core/surface_record.h"
#include "framework/scene/scene_textures.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/ui_application.h"
#include "game/screens/title_scene.h"

namespace {

constexpr char kLogo[] = "Menus/TitleScreen/tx8_plmr_logo";
constexpr char kMask[] = "Menus/TitleScreen/tx8_plmr_mask";
constexpr char kPicture[] = "Misc/Textures/tex_orrowgang.png";
constexpr float kPageWidth = 800.0f;
constexpr float kLogoTop = 40.0f;
// The wave plus one runs from 0 to 2, so a channel gains between 0 and 128 over its base colour.
constexpr float kCycle = 64.0f;
// Radians per unit of total for red, green and blue. The unequal rates keep the channels from
// cycling in step.
constexpr float kCycleRates[3] = {0.1f, 0.1618f, 0.3141592f};
// The picture is cut into a grid of equal frames.
constexpr int32_t kFrameColumns = 6, kFrameRows = 5;
constexpr float kSpriteSize = 150.0f;
constexpr float kGolden = 1.618034f;

// Clamps before the cast, because converting a float outside the byte range is undefined in C++.
uint8_t ClampByte(float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f)); }

// Swaps just the filter bits; the addressing bits that share the field are kept.
void SetLogoFilter(RwTex* texture, int32_t filter) {
    texture->filterAddressing =
        (texture->filterAddressing & ~RW_TEX_FILTER_MASK) | static_cast<uint32_t>(filter);
}

}  // namespace

// Gives up the earlier textures first, so it can be called again. The zoom is left as it was,
// while sprites, their timer and the base colours start afresh.
void TitleScene::LoadLogo() {
    ReleaseTexture(logo_.logo);
    ReleaseTexture(logo_.mask);
    ReleaseTexture(logo_.picture);
    logo_.logo = RwTex_Read(kLogo, nullptr);
    logo_.mask = RwTex_Read(kMask, nullptr);
    logo_.picture = RwTex_Read(kPicture, nullptr);
    logo_.spriteTimer = 0.0f;
    logo_.nextFrame = static_cast<int32_t>(Draw() % kSpriteFrames);
    logo_.sprites.clear();
    for (int32_t i = 0; i < 3; ++i) logo_.baseColour[i] = static_cast<uint8_t>(Draw());
    logo_.baseColour[3] = 255;
    // Each frame half a texel inside its cell, so no neighbour bleeds in.
    const RwSurface* surface = logo_.picture ? logo_.picture->surface : nullptr;
    // With a picture 512 texels wide the inset is 0.5 / 512, about 0.001 of its width. Without a
    // picture the insets are zero and the frames are still filled in.
    const float du = surface ? 0.5f / static_cast<float>(surface->width) : 0.0f;
    const float dv = surface ? 0.5f / static_cast<float>(surface->height) : 0.0f;
    for (int32_t i = 0; i < kSpriteFrames; ++i) {
        const float w = 1.0f / kFrameColumns, h = 1.0f / kFrameRows;
        // Frames run row by row: frame 7 is column 1, row 1, so its corner is at 1/6 across and
        // 1/5 down, plus the inset. The inset is taken off the size twice, once for each side.
        logo_.frames[i] = {static_cast<float>(i % kFrameColumns) * w + du,
                           static_cast<float>(i / kFrameColumns) * h + dv, w - 2.0f * du,
                           h - 2.0f * dv};
    }
}

void TitleScene::DrawLogo(float dt, float total, bool creditsRunning) {
    if (!logo_.logo || !logo_.mask || !logo_.logo->surface) return;
    // The zoom takes one unit of dt to run from 0 to 1, and goes back at the same pace when the
    // credits stop. The sine makes the movement slow down as it nears the middle.
    logo_.zoom = std::clamp(logo_.zoom + (creditsRunning ? dt : -dt), 0.0f, 1.0f);
    const float o = std::sin(logo_.zoom * kPi / 2.0f);
    const float fullW = static_cast<float>(logo_.logo->surface->width);
    const float fullH = static_cast<float>(logo_.logo->surface->height);
    // Half size at o = 0 and full size at o = 1. Halfway through, zoom 0.5 gives o of about 0.71
    // and a width of about 0.85 of the full one.
    const float w = fullW - (1.0f - o) * fullW / 2.0f;
    const float h = fullH - (1.0f - o) * fullH / 2.0f;
    // The logo is half its full width at rest, so this puts its right edge on the page's right
    // edge.
    const float restX = static_cast<float>(pageX_) + kPageWidth - fullW / 2.0f;
    const float restY = static_cast<float>(pageY_) + kLogoTop;
    // Blends from the resting corner to the centred one. The centred corner uses the current size,
    // so the logo ends up exactly in the middle.
    const float x = restX + o * ((static_cast<float>(Ui_ScreenWidth()) - w) / 2.0f - restX);
    const float y = restY + o * ((static_cast<float>(Ui_ScreenHeight()) - h) / 2.0f - restY);
    // DrawPictureSprites reads this rectangle to place the sprites, so it must be set before that
    // call.
    logo_.drawn = {x, y, w, h};
    RwCamera* camera = run_.camera;
    if (!RwCamera_BeginUpdate(camera)) return;
    // At full size a texel covers one pixel and needs no smoothing. The exact comparison works
    // because the clamp makes zoom precisely 1 and the sine then rounds to 1.
    const int32_t filter = o == 1.0f ? RW_FILTER_NEAREST : RW_FILTER_LINEAR;
    SetLogoFilter(logo_.logo, filter);
    SetLogoFilter(logo_.mask, filter);
    DrawTexturedRect(x, y, w, h, logo_.logo, 255, camera, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
    // An added glow, twice the logo's size about the same centre. Texture coordinates from -0.5 to
    // 1.5 keep the mask at the logo's scale: x still falls on 0 and x + w on 1.
    if (creditsRunning)
        DrawBlendedQuad(x - w / 2.0f, y - h / 2.0f, 2.0f * w, 2.0f * h, logo_.mask->surface,
                        logo_.baseColour[3], RW_FILTER_LINEAR, -0.5f, -0.5f, 1.5f, 1.5f,
                        RW_BLEND_SRC_ALPHA, RW_BLEND_ONE);
    uint8_t cycled[3];
    for (int32_t i = 0; i < 3; ++i) {
        // The third channel uses the cosine, so at total 0 it starts 128 above its base while the
        // other two start 64 above theirs.
        const float wave =
            i == 2 ? std::cos(kCycleRates[i] * total) : std::sin(kCycleRates[i] * total);
        // A base of 200 with a wave of 0.5 gives 200 + 64 * 1.5 = 296, which is held at 255 rather
        // than wrapping to a dark value.
        cycled[i] = ClampByte(static_cast<float>(logo_.baseColour[i]) + kCycle * (wave + 1.0f));
    }
    DrawTexturedRect(x, y, w, h, logo_.mask, logo_.baseColour[3], camera, 0.0f, 0.0f, 1.0f, 1.0f,
                     cycled);
    // Needs the camera update still open. The sprites age in this call, so they stand still while
    // the credits are off.
    if (creditsRunning) DrawPictureSprites(dt);
    RwCamera_EndUpdate(camera);
}

// Without the picture there are no sprites.
void TitleScene::DrawPictureSprites(float dt) {
    if (!logo_.picture || !logo_.picture->surface) return;
    auto& sprites = logo_.sprites;
    for (TitlePictureSprite& sprite : sprites) sprite.age += dt;
    // Removing expired sprites before drawing keeps age below lifetime, which keeps the fade's
    // sine from going negative.
    sprites.remove_if([](const TitlePictureSprite& s) { return s.age >= s.lifetime; });
    logo_.spriteTimer -= dt;
    // At most one sprite is added per call. With the list full the timer stays below zero, so a
    // new one appears as soon as there is room.
    if (logo_.spriteTimer < 0.0f && static_cast<int32_t>(sprites.size()) < kMaxSprites) {
        TitlePictureSprite sprite;
        sprite.frame = logo_.nextFrame;
        logo_.nextFrame = (logo_.nextFrame + 1) % kSpriteFrames;
        sprite.lifetime = 2.0f + 3.0f * Fraction();
        sprite.scale = 0.8f + 0.4f * Fraction();
        sprite.phase = 2.0f * kPi * Fraction();
        sprite.spin = -kPi * (0.3f + 0.3f * Fraction());
        sprites.push_back(sprite);
        logo_.spriteTimer = 0.5f + 0.5f * Fraction();
    }
    const RwSurface* surface = logo_.picture->surface;
    // Cell sizes are fractions of different sides, and the aspect brings the width into units of
    // the height. In a 600 x 500 picture a cell is 1/6 * 1.2 = 0.2 wide and 0.2 high, hence
    // square.
    const float aspect = static_cast<float>(surface->width) / static_cast<float>(surface->height);
    const TitleRect& logo = logo_.drawn;
    for (TitlePictureSprite& sprite : sprites) {
        const TitleRect& cell = logo_.frames[sprite.frame];
        // The centre swings across the logo's rectangle, the vertical swing 1.618 times as fast as
        // the horizontal. As that ratio is no simple fraction, the path does not soon repeat.
        const float swing = 0.5f * sprite.age + sprite.phase;
        sprite.lastX = logo.x + (std::sin(swing) + 1.0f) * logo.width / 2.0f;
        sprite.lastY = logo.y + (std::cos(swing * kGolden) + 1.0f) * logo.height / 2.0f;
        // A sprite doubles in size as the zoom goes from 0 to 1, growing along with the logo.
        const float size = (logo_.zoom + 1.0f) * kSpriteSize * sprite.scale;
        const float halfW = cell.width * aspect * size, halfH = cell.height * size;
        const float turn = sprite.spin * sprite.age;
        const float c = std::cos(turn), s = std::sin(turn);
        // Top left, bottom left, top right, bottom right.
        const float corners[4][2] = {
            {-halfW, -halfH}, {-halfW, halfH}, {halfW, -halfH}, {halfW, halfH}};
        float points[4][3];
        for (int32_t i = 0; i < 4; ++i) {
            points[i][0] = sprite.lastX + c * corners[i][0] - s * corners[i][1];
            points[i][1] = sprite.lastY + s * corners[i][0] + c * corners[i][1];
            points[i][2] = 0.0f;
        }
        // Fades in and out over the lifetime. At a sixth of it rise is 0.5, and 0.5 * e^0.5 is
        // about 0.82, so the alpha is 210 at full zoom; at the midpoint it is 255.
        const float rise = std::sin(kPi * sprite.age / sprite.lifetime);
        const uint8_t alpha = ClampByte(rise * std::exp(1.0f - rise) * logo_.zoom * 255.0f);
        DrawTexturedQuadPoints(points, logo_.picture->surface, alpha, run_.camera, cell.x, cell.y,
                               cell.x + cell.width, cell.y + cell.height);
    }
}
