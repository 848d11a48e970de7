// The district overlays over the city: each district's influence raster of
// the player's and the rival's reach laid flat on the ground, and for the
// hovered district a glowing band along its border with its name above.

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "engine/core/render_state.h"
#include "engine/core/xform.h"
#include "framework/app/layer_2d.h"
#include "framework/app/main_framework.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/scene_projection.h"
#include "framework/scene/scene_textures.h"
#include "framework/scene/texture_utilities.h"
#include "framework/services/critical_section.h"
#include "game/city/city_icons_screen.h"
#include "game/city/district.h"
#include "game/city/influence_image.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/shop/shop_process.h"

namespace {

constexpr char kLabelAtlas1[] = "Cities/Textures/tx8_dist_districts1";
constexpr char kLabelAtlas2[] = "Cities/Textures/tx8_dist_districts2";
constexpr char kGlowTexture[] = "Cities/Textures/tx8_district_glow";

constexpr float kRefreshSeconds = 2.0f;
constexpr int32_t kDxt4 = 4, kRasterFlags = 4;
constexpr int kBlurPasses = 4;

// Slightly above y 0, so that the depth-tested quad does not flicker against ground at that
// height.
constexpr float kInfluenceHeight = 0.1f;
constexpr float kRibbonTop = 30.0f;
constexpr uint32_t kRibbonGroundAlpha = 128;
constexpr int kMapShift = 8;  // the map is 256 pixels a side
constexpr int32_t kVertexFlags = RW_IM3D_TEXTURED | RW_IM3D_POSITIONS | RW_IM3D_COLOURS;
constexpr uint32_t kOverlayWhite = 0xFFFFFFFFu;

// Ribbon colours (red, green, blue) by label index.
constexpr uint32_t kRibbonColours[] = {0xEB8124, 0x00FFFF, 0xFF0000, 0x0000FF, 0x24D604,
                                       0x00FF00, 0xCC66D4, 0x808000, 0xFF80C0};
constexpr int kRibbonColourCount = int(std::size(kRibbonColours));

// The name labels: four full-width bands of a 256-pixel-high atlas in each
// of the two atlases, a band's texture rows inset half a pixel.
constexpr int kLabels = 8, kLabelsPerAtlas = 4;
constexpr float kAtlasHeight = 256.0f, kLabelWidth = 256.0f;
// Each atlas's four heights must add up to 256, as 65 + 64 + 63 + 64 do, because MakeBands stacks
// them without gaps.
constexpr int kBandHeights[kLabels] = {65, 64, 63, 64, 63, 64, 64, 65};
constexpr float kLabelU0 = 0.001953125f, kLabelU1 = 0.998046875f;

struct Band {
    float v0, v1;
    int height;
};

// Stacks the bands from the top of each atlas. Label 1 starts at row 65 with height 64, so v0 is
// 65.5 / 256 and v1 is 128 / 256.
constexpr std::array<Band, kLabels> MakeBands() {
    std::array<Band, kLabels> bands{};
    int row = 0;
    for (int k = 0; k < kLabels; ++k) {
        // Label 4 is the first band of the second atlas, so the rows start again from 0.
        if (k % kLabelsPerAtlas == 0) row = 0;
        const int h = kBandHeights[k];
        bands[size_t(k)] = {(float(row) + 0.5f) / kAtlasHeight, float(row + h - 1) / kAtlasHeight,
                            h};
        row += h;
    }
    return bands;
}
constexpr std::array<Band, kLabels> kBands = MakeBands();

bool OverlayMiniGameRunning() { return GetShopProcess().runningHost != nullptr; }

const ShopSite* SiteOf(int site) {
    const Company* company = GetGame().company.get();
    const CityDef* city = company ? company->GetCity() : nullptr;
    if (!city || site < 0 || size_t(site) >= city->GetSites().size()) return nullptr;
    return city->GetSites()[size_t(site)];
}

// Alpha goes in the top byte; the mask keeps stray high bits of the colour out of it.
uint32_t Argb(uint32_t rgb, uint32_t alpha) { return alpha << 24 | (rgb & 0xFFFFFFu); }

// The cast is unchecked, so the index must be that of an immediate 3D layer. The result may be
// null, and callers test for it.
ImmediateLayer3D* Layer3D(int32_t index) {
    return static_cast<ImmediateLayer3D*>(LayerManager::GetLayer(index));
}

template <class Layer>
void SetStates(Layer* layer, std::initializer_list<RwRenderStateValue> states) {
    for (const auto& [state, value] : states) layer->SetState(state, value);
}

RwInstantVertex Vertex3D(const RwVec3& at, uint32_t colour, float u, float v) {
    return {at, {0.0f, 0.0f, 0.0f}, colour, u, v};
}

// Orders the points as a chain: each next the nearest (in x and z) of those
// left to the one before it; the first found wins a tie.
void ChainNearest(std::vector<RwVec3>& points) {
    // Points before k are already in their final order, and the nearest of the rest is swapped
    // into place k. Each step scans all that are left, so the work grows with the square of the
    // border's length; it is done once per district when the city loads.
    for (size_t k = 1; k < points.size(); ++k) {
        const RwVec3& last = points[k - 1];
        size_t best = k;
        float bestDistance = 0.0f;
        for (size_t i = k; i < points.size(); ++i) {
            const float dx = points[i].x - last.x, dz = points[i].z - last.z;
            const float d = dx * dx + dz * dz;
            // The first candidate is always taken, which gives bestDistance a real value to
            // compare against.
            if (i == k || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        std::swap(points[k], points[best]);
    }
}

}  // namespace

// --- Life over one city --------------------------------------------------

void SKDistrict::InitOverlays() {
    // The ribbons are built from the sites and the district map, so both must be in place before
    // this runs.
    labelAtlas1_ = RwTex_Read(kLabelAtlas1, nullptr);
    labelAtlas2_ = RwTex_Read(kLabelAtlas2, nullptr);
    glowTexture_ = RwTex_Read(kGlowTexture, nullptr);
    glowRibbons_.assign(sites_.size(), GlowRibbon{});
    int32_t total = 0;
    for (int site = 0; site < int(sites_.size()); ++site) {
        BuildGlowRibbon(districtMap_, site);
        total += int32_t(glowRibbons_[size_t(site)].vertices.size());
    }
    // Room for all ribbons together, although Render draws one at a time.
    if (ImmediateLayer3D* layer = Layer3D(LAYER_3DX)) layer->ReserveVertices(total);
}

void SKDistrict::UpdateOverlays(float dt) {
    glowTime_ += dt;
    // The lock exists from the first Render on; before that there are no records to refresh.
    if (lock_) {
        influenceCountdown_ -= dt;
        if (influenceCountdown_ <= 0.0f) {
            // One district is looked at every two seconds, so with seven districts each gets its
            // turn about every 14 seconds.
            influenceCountdown_ = kRefreshSeconds;
            RefreshNextInfluenceTexture();
        }
    }
    // Runs after glowTime_ has moved on, since the texture offsets are computed from it.
    for (GlowRibbon& ribbon : glowRibbons_) ScrollGlowRibbon(ribbon);
}

void SKDistrict::UnloadOverlays() {
    if (lock_) {
        // The hold has to end with this block, before the reset below destroys the section it
        // would still have to leave.
        CriticalSectionHold hold(*lock_);
        for (DistrictInfluence& record : influence_)
            if (record.raster) RwSurface_Destroy(record.raster);
    }
    // A null lock is what makes the next Render set up the influence records again for the new
    // city.
    lock_.reset();
    influence_.clear();
    influenceCountdown_ = 0.0f;
    nextInfluence_ = 0;
    glowRibbons_.clear();
    glowTime_ = 0.0f;
    ReleaseTexture(labelAtlas1_);
    ReleaseTexture(labelAtlas2_);
    ReleaseTexture(glowTexture_);
}

// --- Influence -----------------------------------------------------------

void SKDistrict::BuildInfluenceTexture(int site) {
    // Paints one district's reach into an image, blurs it and copies it to the raster. The work is
    // skipped when neither reputation has moved since the last build, which makes the regular
    // refresh cheap.
    const ShopSite* s = SiteOf(site);
    if (!s || !lock_ || OverlayMiniGameRunning() || size_t(site) >= influence_.size() ||
        size_t(site) >= sites_.size())
        return;
    // A missing shop or rival counts as reputation 0.
    const float shopReputation = s->GetShop() ? s->GetShop()->GetReputation() : 0.0f;
    const float rivalReputation = s->GetRival() ? s->GetRival()->GetReputation() : 0.0f;
    {
        CriticalSectionHold hold(*lock_);
        DistrictInfluence& record = influence_[size_t(site)];
        // A fresh record holds two zeros, so a district where nobody has any reputation stops here
        // and stays without a raster; DrawInfluence then skips it.
        if (record.shopReputation == shopReputation && record.rivalReputation == rivalReputation)
            return;
        record.shopReputation = shopReputation;
        record.rivalReputation = rivalReputation;
    }
    // Another kind of map puts every point off it (as the picking does).
    if (!districtMap_ || districtMap_->depth != 8 || !districtMap_->pixels) return;
    MeasureRadius(site);
    const int32_t radius = influence_[size_t(site)].radius;
    const float cap = ReputationCap();
    // A district without its store's or its rival's place has no circle there.
    const auto circle = [&](RwXform* at, float reputation) {
        InfluenceCircle c;
        if (at && cap > 0.0f && MapPixelOf(RwXform_GetWorldMatrix(at)->pos, &c.column, &c.row))
            c.radius = int32_t(reputation / cap * float(radius));
        return c;
    };
    const InfluenceCircle shop = circle(FindStoreLocator(site), shopReputation);
    const InfluenceCircle rival = circle(FindRivalLocator(site), rivalReputation);
    // Painting and blurring work on a private image outside the lock, so the lock is held just for
    // the comparison above and the copy below.
    RwBitmap* image = CreateImage32(districtMap_->width, districtMap_->height);
    if (!image) return;
    InfluenceImage_Paint(image, districtMap_, sites_[size_t(site)].colour, shop, rival);
    for (int pass = 0; pass < kBlurPasses; ++pass) InfluenceImage_Blur(image);
    {
        CriticalSectionHold hold(*lock_);
        RwSurface*& raster = influence_[size_t(site)].raster;
        // The raster is created on the first build and reused by later ones; UnloadOverlays
        // destroys it.
        if (!raster)
            raster =
                CreateDxtRaster(image->width, image->height, image->depth, kDxt4, kRasterFlags);
        if (raster) CopyImageToRaster(raster, image);
    }
    RwBitmap_Destroy(image);
}

void SKDistrict::MeasureRadius(int site) {
    DistrictInfluence& record = influence_[size_t(site)];
    // The radius depends on the map and the district's colour alone, so it is measured once per
    // city and kept, whatever the reputations do.
    if (record.radius == 0)
        record.radius = InfluenceImage_MeasureRadius(districtMap_, sites_[size_t(site)].colour);
}

void SKDistrict::BuildAllInfluenceTextures() {
    if (!lock_) return;
    for (int site = 0; site < int(influence_.size()); ++site) BuildInfluenceTexture(site);
}

void SKDistrict::RefreshNextInfluenceTexture() {
    const MainFramework* app = GetApplication();
    // While the application is inactive the turn is not used up, and the same district comes next.
    // The empty test also guards the remainder below against dividing by zero.
    if ((app && app->inactive) || influence_.empty()) return;
    BuildInfluenceTexture(nextInfluence_);
    nextInfluence_ = (nextInfluence_ + 1) % int32_t(influence_.size());
}

// --- Glow ribbons --------------------------------------------------------

void SKDistrict::BuildGlowRibbon(const RwBitmap* map, int site) {
    // Turns the district's border pixels into a closed upright band: collect the edge points,
    // chain them by nearness, raise a wall on every second point, then add the wall again facing
    // the other way.
    if (size_t(site) >= glowRibbons_.size() || size_t(site) >= sites_.size()) return;
    std::vector<RwInstantVertex>& out = glowRibbons_[size_t(site)].vertices;
    out.clear();
    const DistrictSite& district = sites_[size_t(site)];
    std::vector<RwVec3> points;
    if (map && map->depth == 8 && map->pixels) {
        // Pixels become world positions by multiplying before the shift, which keeps the
        // precision: with a map width of 1024, column 64 lies 64 * 1024 / 256 = 256 units from
        // mapX_.
        for (int32_t row = 0; row < map->height; ++row)
            for (int32_t column = 0; column < map->width; ++column)
                if (InfluenceImage_IsEdge(map, column, row, district.colour))
                    points.push_back({float(mapX_ + ((column * mapWidth_) >> kMapShift)), 0.0f,
                                      float(mapZ_ + ((mapDepth_ * row) >> kMapShift))});
    }
    const bool coloured = district.labelIndex >= 0 && district.labelIndex < kRibbonColourCount;
    if (points.empty() || !coloured) {
        // Four zeroed vertices at the origin form triangles without area, so a district without a
        // border or a ribbon colour shows nothing.
        out.assign(4, RwInstantVertex{});
        return;
    }
    // The scan found the points row by row; joined in that order the strip would jump from side to
    // side across the district.
    ChainNearest(points);
    const uint32_t rgb = kRibbonColours[district.labelIndex];
    // Transparent at the top and half opaque at the ground, so the band fades out upwards.
    const uint32_t top = Argb(rgb, 0), ground = Argb(rgb, kRibbonGroundAlpha);
    for (size_t k = 0; k < points.size(); k += 2) {
        const RwVec3 high{points[k].x, kRibbonTop, points[k].z};
        // Each chosen point gives two pairs in the same place, one ending a texture repeat and one
        // starting the next. Five border points give three chosen ones and 12 vertices.
        for (float u : {0.0f, 1.0f}) {
            out.push_back(Vertex3D(high, top, u, 0.0f));
            out.push_back(Vertex3D(points[k], ground, u, 1.0f));
        }
    }
    // The first pair again closes the loop, which makes 14 vertices in the example above.
    out.push_back(out[0]);
    out.push_back(out[1]);
    // The same band again, each pair turned round: seen from the other side.
    const size_t half = out.size();
    // Swapping high and ground turns the winding round. The copies are taken by value because
    // push_back may move the storage. Both halves meet at the first point, so the triangles that
    // join them have no area.
    for (size_t i = 0; i < half; i += 2) {
        RwInstantVertex a = out[i + 1], b = out[i];
        a.u = b.u = 0.0f;
        out.push_back(a);
        out.push_back(b);
    }
}

void SKDistrict::ScrollGlowRibbon(GlowRibbon& ribbon) const {
    // The two facings are equally long, so front is the number of pairs in the first: 28 vertices
    // are 14 pairs, 7 to each facing.
    const size_t pairs = ribbon.vertices.size() / 2;
    const size_t front = (pairs + 1) / 2;
    // Two repeats a second, cut to a fraction so the coordinates do not grow with time. At 0.3
    // seconds forward is 0.6 and backward -0.6, so the two facings scroll opposite ways.
    const float forward = 2.0f * glowTime_ - std::floor(2.0f * glowTime_);
    const float backward = std::fmod(-2.0f * glowTime_, 1.0f);
    for (size_t j = 0; j < pairs; ++j) {
        // Replaces the u values from BuildGlowRibbon. Each pair lies one whole repeat after the
        // one before it, and both its vertices share the same u.
        const float u = j < front ? forward + float(j) : backward + float(j - front);
        ribbon.vertices[2 * j].u = ribbon.vertices[2 * j + 1].u = u;
    }
}

// --- Drawing -------------------------------------------------------------

void SKDistrict::Render(RwCamera*) {
    // The records must be sized before the build, which ignores sites beyond them. If no section
    // can be created nothing is drawn, and the next call tries again.
    if (!lock_) {
        lock_.reset(CriticalSection::Create());
        if (!lock_) return;
        influence_.assign(sites_.size(), DistrictInfluence{});
        BuildAllInfluenceTextures();
        // Makes the next UpdateOverlays refresh a district at once.
        influenceCountdown_ = 0.0f;
    }
    if (OverlayMiniGameRunning()) return;
    const CityIconsScreen* icons = FindCityIcons();
    const int openGroup = icons ? icons->OpenGroupId() : 0;
    if (overlaysVisible_) {
        const uint16_t code = uint16_t(hoverCode_);
        // With an icon group open, a hovered district, store or rival shows its own district's
        // influence alone. Codes from 0x1000 are special places, which belong to no district and
        // leave all of them showing.
        if (code != 0 && openGroup != 0 && code < 0x1000) {
            const int site = InfluenceSiteOfCode();
            // A store whose shop can no longer be found gives -1, and no influence is drawn.
            if (site >= 0) DrawInfluence(site);
        } else {
            for (int site = 0; site < int(influence_.size()); ++site) DrawInfluence(site);
        }
    }
    const int district = uint16_t(hoverCode_) & 0xF;
    if (openGroup == CityIconsScreen::kDistricts && district) {
        DrawGlowRibbon(district - 1);
        DrawDistrictLabel(district - 1);
    }
}

int SKDistrict::InfluenceSiteOfCode() const {
    const uint16_t code = uint16_t(hoverCode_);
    if (const int rival = code >> 8 & 0xF) return rival - 1;
    // A store nibble may be a view slot and not a site, so it cannot be used as site + 1 like the
    // other two.
    if (code >> 4 & 0xF) return GetHoveredStoreSite();
    if (const int district = code & 0xF) return district - 1;
    return -1;
}

void SKDistrict::DrawInfluence(int site) {
    if (!lock_ || site < 0 || size_t(site) >= influence_.size()) return;
    // Held until the quad is filled in, so the raster cannot be rewritten or destroyed while it is
    // handed to the layer.
    CriticalSectionHold hold(*lock_);
    RwSurface* raster = influence_[size_t(site)].raster;
    ImmediateLayer3D* layer = Layer3D(LAYER_3D);
    if (!raster || !layer) return;
    // Depth testing lets the city cover the quad, while depth writing is off so that one
    // district's quad does not hide the next at the same height.
    SetStates(layer, {{RW_STATE_VERTEX_ALPHA, 1},
                      {RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA},
                      {RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA},
                      {RW_STATE_CULL_MODE, RW_CULL_NONE},
                      {RW_STATE_DEPTH_WRITE, 0},
                      {RW_STATE_DEPTH_TEST, 1},
                      {RW_STATE_ALPHA_FUNCTION, RW_ALPHA_ALWAYS},
                      {RW_STATE_TEXTURE_FILTER, RW_FILTER_LINEAR},
                      {RW_STATE_TEXTURE_RASTER, RasterState(raster)}});
    RwInstantVertex* v = layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4, kVertexFlags, nullptr);
    if (!v) return;
    // The raster covers the whole district map, so every district's quad spans the whole city, and
    // its own texels decide where it shows.
    const float x0 = float(mapX_), x1 = float(mapX_ + mapWidth_);
    const float z0 = float(mapZ_), z1 = float(mapZ_ + mapDepth_);
    v[0] = Vertex3D({x0, kInfluenceHeight, z0}, kOverlayWhite, 0.0f, 0.0f);
    v[1] = Vertex3D({x1, kInfluenceHeight, z0}, kOverlayWhite, 1.0f, 0.0f);
    v[2] = Vertex3D({x0, kInfluenceHeight, z1}, kOverlayWhite, 0.0f, 1.0f);
    v[3] = Vertex3D({x1, kInfluenceHeight, z1}, kOverlayWhite, 1.0f, 1.0f);
}

void SKDistrict::DrawGlowRibbon(int site) {
    if (site < 0 || size_t(site) >= glowRibbons_.size() || size_t(site) >= sites_.size()) return;
    // Drawing also sets the tooltip line, as BuildHoverText has none for a district. It comes
    // before the checks below, so the name appears even when the band cannot be drawn.
    if (const ShopSite* s = SiteOf(site)) hoverText_ = s->GetFullName();
    const int label = sites_[size_t(site)].labelIndex;
    const std::vector<RwInstantVertex>& ribbon = glowRibbons_[size_t(site)].vertices;
    ImmediateLayer3D* layer = Layer3D(LAYER_3DX);
    if (label < 0 || label >= kRibbonColourCount || ribbon.size() < 3 || !layer) return;
    // Adding to the picture (destination blend one) makes the band glow: it brightens what is
    // behind it and never darkens it.
    SetStates(layer, {{RW_STATE_TEXTURE_RASTER,
                       RasterState(glowTexture_ ? glowTexture_->surface : nullptr)},
                      {RW_STATE_DEPTH_TEST, 1},
                      {RW_STATE_DEPTH_WRITE, 0},
                      {RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA},
                      {RW_STATE_VERTEX_ALPHA, 1},
                      {RW_STATE_ALPHA_FUNCTION, RW_ALPHA_ALWAYS},
                      {RW_STATE_CULL_MODE, RW_CULL_NONE},
                      {RW_STATE_DEST_BLEND, RW_BLEND_ONE}});
    RwInstantVertex* v =
        layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, int32_t(ribbon.size()), kVertexFlags, nullptr);
    if (v) std::copy(ribbon.begin(), ribbon.end(), v);
}

void SKDistrict::DrawDistrictLabel(int site) {
    if (site < 0 || size_t(site) >= sites_.size()) return;
    const int label = sites_[size_t(site)].labelIndex;
    RwCamera* camera = RwEngine->currentCamera;
    // Labels 0 to 3 are in the first atlas and 4 to 7 in the second. A negative label picks one as
    // well, but is turned away below before use.
    RwTex* atlas = label < kLabelsPerAtlas ? labelAtlas1_ : labelAtlas2_;
    ImmediateLayer2D* layer = GetLayer2D();
    if (label < 0 || label >= kLabels || !camera || !atlas || !layer) return;
    const HoverCode kept = hoverCode_;
    // GetHoveredPosition works from the hover code, so the code is lent to this district for the
    // call. It must be put back before any return, or the selection would change.
    hoverCode_ = HoverCode(site + 1);
    RwVec3 position{};
    const bool placed = GetHoveredPosition(&position);
    hoverCode_ = kept;
    if (!placed) return;
    RwVec3 projected{};
    ProjectToRaster(&projected, &position, 1, camera, nullptr);
    // Not in front of the camera; written as a negation so that a NaN depth is rejected too.
    if (!(projected.z > 0.0f)) return;
    const Band& band = kBands[size_t(label)];
    // The label shrinks evenly with depth. With clip planes at 10 and 1010 and a depth of 250, s
    // is 0.75, so a 64 pixel band is drawn 192 by 48.
    const float s = 1.0f - projected.z / (camera->farClip - camera->nearClip);
    const float width = kLabelWidth * s, height = s * float(band.height);
    // Centred on the point, with the label's lower edge half its height above it: in that example
    // it reaches from 72 to 24 pixels above.
    const float left = projected.x - width * 0.5f, top = projected.y - 1.5f * height;
    // Without a depth test, buildings in front do not cover the name.
    SetStates(layer, {{RW_STATE_TEXTURE_RASTER, RasterState(atlas->surface)},
                      {RW_STATE_DEPTH_WRITE, 0},
                      {RW_STATE_DEPTH_TEST, 0},
                      {RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA},
                      {RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA},
                      {RW_STATE_VERTEX_ALPHA, 1}});
    RwDxIm2DVertex* v = layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4);
    if (!v) return;
    // All four corners share one depth and one rhw, so the texture is stretched flat, without
    // perspective.
    const float z = RwEngine->driver.depthNear, rhw = 1.0f / camera->nearClip;
    v[0] = {left, top, z, rhw, kOverlayWhite, kLabelU0, band.v0};
    v[1] = {left, top + height, z, rhw, kOverlayWhite, kLabelU0, band.v1};
    v[2] = {left + width, top, z, rhw, kOverlayWhite, kLabelU1, band.v0};
    v[3] = {left + width, top + height, z, rhw, kOverlayWhite, kLabelU1, band.v1};
}
