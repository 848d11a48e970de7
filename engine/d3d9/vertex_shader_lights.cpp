// The light blocks of the shader constants: the lights reaching the object,
// gathered from its world, written in the object's space.

#include <cmath>
#include <cstddef>

#include "engine/core/kernel.h"
#include "engine/core/link.h"
#include "engine/core/xform.h"
#include "engine/d3d9/device_lights.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/instance_set.h"
#include "engine/d3d9/vertex_shader_constants.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/light.h"
#include "engine/world/sector_ties.h"
#include "engine/world/world.h"
#include "engine/world/world_sector.h"

namespace {

// A hard spot, or one too narrow to soften, is cut off at its cone.
constexpr float kHardCone = 999.99994f;
// At this cosine the soft slope 1 / (1 - c) has reached about 1000, close to kHardCone, and it
// would grow towards a division by zero as the cone closes.
constexpr float kNarrowCone = 0.999f;

// Holds borrowed pointers in the order found. Lights past the fifteenth are dropped, because each
// count has to fit a four-bit field of the key.
struct LightList {
    RpLight* lights[RW_DX_MAX_LIGHTS];
    uint32_t count;

    void Take(RpLight* light) {
        if (count < RW_DX_MAX_LIGHTS) lights[count++] = light;
    }
};

// The counts have no initial value of their own, so the struct must be created zeroed, as
// RwDxShaderGen_CollectLights does.
struct TakenLights {
    LightList directionals;
    LightList points;
    LightList spots;

    uint32_t Total() const { return directionals.count + points.count + spots.count; }

    // A light without reach lights nothing; its reciprocal radius would
    // poison the whole colour.
    void TakeLocal(RpLight* light) {
        if (light->radius <= 0.0f) return;
        if (light->object.subtype == RP_LIGHT_POINT)
            points.Take(light);
        else if (light->object.subtype == RP_LIGHT_SPOT ||
                 light->object.subtype == RP_LIGHT_SOFT_SPOT)
            spots.Take(light);
    }
};

// Leaves w alone, since in the ambient register it holds the alpha that was set before gathering.
void addColour(RwDxFloat4& sum, const RwColourF& colour) {
    sum.x += colour.red;
    sum.y += colour.green;
    sum.z += colour.blue;
}

// Ambient lights add to the sum; directional ones are taken when wanted.
void gatherGlobal(RpWorld* world, uint8_t flag, bool directionals, RwDxFloat4& ambient,
                  TakenLights& taken) {
    // The list is circular and its head is no light, so an empty list ends the loop at once.
    RwLink* head = &world->globalLights;
    for (RwLink* link = head->next; link != head; link = link->next) {
        // The link sits inside the light, so the light's address is found by stepping back over
        // the member's offset.
        auto* light = RwLink_Owner<RpLight>(link, offsetof(RpLight, worldLink));
        if (!(light->object.flags & flag)) continue;
        if (light->object.subtype == RP_LIGHT_AMBIENT)
            addColour(ambient, light->colour);
        else if (light->object.subtype == RP_LIGHT_DIRECTIONAL && directionals)
            taken.directionals.Take(light);
    }
}

// Visits each light of the sector with the flag once per lighting stamp.
template <typename Visit>
void forEachNewTiedLight(RpWorldSector* sector, uint8_t flag, uint16_t stamp, Visit visit) {
    RwLink* head = &sector->lightTies;
    for (RwLink* link = head->next; link != head; link = link->next) {
        auto* light = static_cast<RpLight*>(RpSectorTie_OfSectorLink(link)->object);
        // A light tied to several sectors turns up once for each tie; a matching stamp means this
        // pass has already met it.
        if (!(light->object.flags & flag) || light->lightStamp == stamp) continue;
        // Stamped before the visit, so a light that the visitor turns down is not tested again
        // through another sector.
        light->lightStamp = stamp;
        visit(light);
    }
}

// Ambient light is summed even for geometry without normals. Directional, point and spot lights
// need a normal for their dot product, so they are gathered only when there is one.
void gatherForDrawable(RpDrawable* drawable, RpWorld* world, bool normals, RwDxFloat4& ambient,
                       TakenLights& taken) {
    gatherGlobal(world, RP_LIGHT_LIGHTS_DRAWABLES, normals, ambient, taken);
    if (!normals) return;
    // One new stamp covers all sectors the drawable touches; taking one per sector would let a
    // shared light in twice.
    const uint16_t stamp = ++RwEngine->lightingCounter;
    const RwSphere sphere = *RpDrawable_GetWorldSphere(drawable);
    RwLink* head = &drawable->sectorTies;
    for (RwLink* link = head->next; link != head; link = link->next) {
        auto* tie = RwLink_Owner<RpSectorTie>(link, offsetof(RpSectorTie, objectLink));
        forEachNewTiedLight(tie->sector, RP_LIGHT_LIGHTS_DRAWABLES, stamp, [&](RpLight* light) {
            if (RwDxLights_Reaches(light, sphere)) taken.TakeLocal(light);
        });
    }
}

// Unlike the drawable's pass, this one makes no sphere test: being tied to the sector is enough
// for a local light.
void gatherForSector(RpWorldSector* sector, RpWorld* world, RwDxFloat4& ambient,
                     TakenLights& taken) {
    gatherGlobal(world, RP_LIGHT_LIGHTS_SECTORS, true, ambient, taken);
    const uint16_t stamp = ++RwEngine->lightingCounter;
    forEachNewTiedLight(sector, RP_LIGHT_LIGHTS_SECTORS, stamp,
                        [&](RpLight* light) { taken.TakeLocal(light); });
}

// The zero w matters because the last light may write all four components of oD0, and its colour
// must then add nothing to the alpha.
RwDxFloat4 constantColourOf(const RpLight* light) {
    return {light->colour.red, light->colour.green, light->colour.blue, 0.0f};
}

// The light's at axis is the way its light travels, so the shader negates the dot product with the
// normal. The zero w doubles as the constant 0 that DirectionalGroup clamps against.
RwDxFloat4 objectDirection(RpLight* light) {
    RwVec3 direction;
    RwDxShaderConst_ToObjectDirection(&RwDxLights_WorldMatrix(light).at, &direction);
    return {direction.x, direction.y, direction.z, 0.0f};
}

// The zero w is read by the shader as well: PointGroup and SpotGroup clamp against the w of their
// first light's position.
RwDxFloat4 objectPosition(RpLight* light) {
    RwVec3 position;
    RwDxShaderConst_ToObjectPosition(&RwDxLights_WorldMatrix(light).pos, &position);
    return {position.x, position.y, position.z, 0.0f};
}

// The radius is first converted to the object's units, because the shader measures distances
// there. A radius of 20 in an unscaled world gives 0.05.
float reciprocalRadius(const RpLight* light) {
    float radius = 0.0f;
    RwDxShaderConst_ToObjectRadius(light->radius, &radius);
    return 1.0f / radius;
}

// The cone terms turn the cosine to the light's axis into 0 at the cone's
// edge and 1 along the axis.
RwDxFloat4 coneOf(const RpLight* light) {
    // For a soft spot with c = 0.5 the slope is 2 and the offset -1, so a cosine of 0.5 gives 0,
    // 0.75 gives 0.5 and 1 gives 1.
    const float c = std::cos(RpLight_GetConeAngle(light));
    if (light->object.subtype == RP_LIGHT_SPOT || c >= kNarrowCone)
        return {kHardCone, -c * kHardCone, 0.5f, 0.0f};
    return {1.0f / (1.0f - c), -c / (1.0f - c), 0.5f, 0.0f};
}

// The group register holding reciprocal radii, reserved at every fourth light.
float* groupSlot(RwDxFloat4*& out, RwDxFloat4*& group, uint32_t i) {
    // With five points, the first group register is followed by eight registers of lights 0 to 3,
    // and the fifth light reserves a second group register at offset 9. Slots without a light stay
    // 0.
    if (i % 4 == 0) {
        group = out++;
        *group = {0.0f, 0.0f, 0.0f, 0.0f};
    }
    // Addresses x, y, z or w by index, which relies on the four floats lying next to each other in
    // that order.
    return &group->x + i % 4;
}

// Writes from c5 on, in the order that RwDxShaderKey_FirstPointRegister,
// RwDxShaderKey_FirstSpotRegister and the generator's light groups assume. A change to the order
// or size of a block has to be made in all of these places.
RwDxFloat4* writeLights(const TakenLights& taken, RwDxFloat4* out) {
    for (uint32_t i = 0; i < taken.directionals.count; ++i) {
        RpLight* light = taken.directionals.lights[i];
        *out++ = objectDirection(light);
        *out++ = constantColourOf(light);
    }
    RwDxFloat4* group = nullptr;
    for (uint32_t i = 0; i < taken.points.count; ++i) {
        RpLight* light = taken.points.lights[i];
        // Must come before the light's own registers are written, since it may claim the next
        // register for the group.
        float* slot = groupSlot(out, group, i);
        *out++ = objectPosition(light);
        *out++ = constantColourOf(light);
        *slot = reciprocalRadius(light);
    }
    // The index starts again at 0, so spots open a group register of their own even when the last
    // point group has free slots.
    for (uint32_t i = 0; i < taken.spots.count; ++i) {
        RpLight* light = taken.spots.lights[i];
        float* slot = groupSlot(out, group, i);
        *out++ = objectPosition(light);
        *out++ = objectDirection(light);
        *out++ = coneOf(light);
        *out++ = constantColourOf(light);
        *slot = reciprocalRadius(light);
    }
    return out;
}

void scaleColour(RwDxFloat4& colour, float factor) {
    colour.x *= factor;
    colour.y *= factor;
    colour.z *= factor;
}

}  // namespace

// Fills constants from the ambient colour on, sets the key's light counts to match, and returns
// one past the last register written. With fifteen lights of each kind that is 1 + 30 + 34 + 64 =
// 129 registers, which the caller's array must be able to hold.
RwDxFloat4* RwDxShaderGen_CollectLights(void* object, int32_t objectType, RwDxFloat4* constants,
                                        RwDxShaderKey* key) {
    *key = RwDxShaderKey_WithLights(*key, 0, 0, 0);
    RpWorld* world = RwEngine->currentWorld;
    const bool drawable = objectType == RW_DX_OBJECT_DRAWABLE;
    uint32_t flags = 0;
    if (drawable) {
        // A drawable without geometry gets no flags and so ends up with the ambient register
        // alone.
        const RpGeomData* geometry = static_cast<RpDrawable*>(object)->geometry;
        flags = geometry ? geometry->format : 0;
    } else if (world) {
        flags = world->format;
    }
    RwDxFloat4& ambient = constants[0];
    // With vertex colours the shader adds this register to them, so w is 0 and the vertex alpha
    // stands; otherwise w supplies an alpha of 1.
    ambient = {0.0f, 0.0f, 0.0f, flags & RP_GEOM_PRELIT ? 0.0f : 1.0f};
    if (!(flags & RP_GEOM_LIGHT) || !world) return constants + 1;

    TakenLights taken = {};
    if (drawable)
        gatherForDrawable(static_cast<RpDrawable*>(object), world, (flags & RP_GEOM_NORMALS) != 0,
                          ambient, taken);
    else
        gatherForSector(static_cast<RpWorldSector*>(object), world, ambient, taken);
    // The light counts were cleared at the start, so the key already describes a shader without
    // lights.
    if (taken.Total() == 0) return constants + 1;
    *key = RwDxShaderKey_WithLights(*key, taken.directionals.count, taken.points.count,
                                    taken.spots.count);
    return writeLights(taken, constants + 1);
}

// Walks the block that writeLights produced and then uploads it from c4. The key must describe
// that same layout, or the factor would land on positions and directions. One directional and one
// point light upload 1 + 2 + 3 = 6 registers.
int RwDxShaderConst_ScaleColours(RwDxFloat4* constants, RwDxShaderKey key, float ambient,
                                 float diffuse) {
    scaleColour(constants[0], ambient);
    RwDxFloat4* light = constants + 1;
    for (uint32_t i = 0; i < RwDxShaderKey_Directionals(key); ++i, light += 2)
        scaleColour(light[1], diffuse);
    for (uint32_t i = 0; i < RwDxShaderKey_Points(key); ++i, light += 2) {
        // Steps over the group's reciprocal radii, which are not a colour.
        if (i % 4 == 0) ++light;
        scaleColour(light[1], diffuse);
    }
    for (uint32_t i = 0; i < RwDxShaderKey_Spots(key); ++i, light += 4) {
        if (i % 4 == 0) ++light;
        // A spot's colour is the last of its four registers, after position, direction and cone.
        scaleColour(light[3], diffuse);
    }
    return RwDxShaderConst_Upload(RW_DX_AMBIENT_REGISTER, constants, uint32_t(light - constants));
}
