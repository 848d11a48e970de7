// Engine lights as Direct3D device lights: index allocation, the light
// records, the enable lists of consecutive passes and the default lighting
// of drawables and world sectors.

#include "engine/d3d9/device_lights.h"

#include <cstddef>

#include "engine/core/angles.h"
#include "engine/core/kernel.h"
#include "engine/core/link.h"
#include "engine/core/xform.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/instance_set.h"
#include "engine/d3d9/render_states.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/light.h"
#include "engine/world/sector_ties.h"
#include "engine/world/world.h"

using namespace d3d9;

namespace {

constexpr uint32_t kListHint = RW_HINT_RESIZABLE | RW_HINT_OBJECT | 0x50D;
constexpr uint32_t kIndexStackGrowth = 256;
constexpr uint32_t kPassGrowth = 8;
// Direct3D wants a spot's inner cone no wider than its outer one, so this is taken off Theta once
// the cone reaches pi.
constexpr float kInnerConeMargin = 0.001f;
// The index of -1 makes indexOf assign one on first use. With these factors brightness falls to 1
// / (1 + 0 + 5), about 0.17, at the light's radius, whatever that radius is, because
// RwDxLights_SetLocal scales the factors by it.
constexpr RwDxLightExt kNewExt = {-1, 1.0f, 0.0f, 5.0f};

struct IndexList {
    int32_t* items;
    uint32_t count;
    uint32_t capacity;
};

struct DeviceLights {
    // Together with returned.count this tells how many indices are still held by lights: handedOut
    // minus returned.count.
    uint32_t handedOut;  // indices ever handed out since the pool was last empty
    IndexList returned;  // a stack
    IndexList pass;      // set up for the object being lit
    IndexList previous;  // enabled on the device by the previous pass
    uint32_t maxActive;  // 0: unlimited
    D3DLIGHT9 directional;
    D3DLIGHT9 local;
};

DeviceLights gLights = {};
int32_t gLightExtOffset = -1;

// Only ever grows a list. On failure the list keeps its old block and capacity, so callers can go
// on with what it already holds.
bool reserve(IndexList& list, uint32_t capacity) {
    if (capacity <= list.capacity) return true;
    void* grown = RwKernel_Realloc(list.items, capacity * sizeof(int32_t), kListHint);
    if (!grown) return false;
    list.items = static_cast<int32_t*>(grown);
    for (uint32_t i = list.capacity; i < capacity; ++i) list.items[i] = 0;
    list.capacity = capacity;
    return true;
}

// A value that finds no room and no memory is dropped without a word to the caller.
void push(IndexList& list, int32_t value, uint32_t growth) {
    if (list.count == list.capacity && !reserve(list, list.capacity + growth)) return;
    list.items[list.count++] = value;
}

// Count and capacity are cleared with the pointer, so a later push or reserve starts again from an
// empty list.
void freeList(IndexList& list) {
    if (list.items) RwKernel_Free(list.items);
    list = {};
}

bool contains(const IndexList& list, uint32_t count, int32_t value) {
    for (uint32_t i = 0; i < count; ++i)
        if (list.items[i] == value) return true;
    return false;
}

// Opaque alpha is set once here. The setters pass the record's own alpha back through colourOf, so
// it survives each colour change, while specular and ambient stay black.
void resetTemplate(D3DLIGHT9& light, D3DLIGHTTYPE type) {
    light = {};
    light.Type = type;
    light.Diffuse = light.Specular = light.Ambient = {0.0f, 0.0f, 0.0f, 1.0f};
    light.Falloff = 1.0f;
}

void resetAmbient() { RwDxAmbient = {0.0f, 0.0f, 0.0f, 1.0f}; }

// The sum is not clamped, so several bright ambient lights can go past 1 in a channel.
void addAmbient(const RpLight* light) {
    RwDxAmbient.red += light->colour.red;
    RwDxAmbient.green += light->colour.green;
    RwDxAmbient.blue += light->colour.blue;
}

void* constructLightExt(void* object, int32_t offset, int32_t) {
    *reinterpret_cast<RwDxLightExt*>(static_cast<char*>(object) + offset) = kNewExt;
    return object;
}

// Takes back an index when its light dies; -1, from a light never set up, is ignored. If every
// other index is already back, this was the last one in use and the pool restarts from 0 instead
// of growing the stack. With handedOut 3 and two indices returned, the third makes 2 == 3 - 1,
// both counts drop to 0 and the next new light gets index 0.
void returnIndex(int32_t index) {
    if (index < 0 || uint32_t(index) >= gLights.handedOut) return;  // from a pool since emptied
    if (gLights.returned.count == gLights.handedOut - 1) {
        gLights.handedOut = 0;
        gLights.returned.count = 0;
        return;
    }
    push(gLights.returned, index, kIndexStackGrowth);
}

void* destructLightExt(void* object, int32_t offset, int32_t) {
    auto* ext = reinterpret_cast<RwDxLightExt*>(static_cast<char*>(object) + offset);
    returnIndex(ext->index);
    ext->index = -1;
    return object;
}

void* copyExt(void* dst, const void* src, int32_t offset, int32_t) {
    *reinterpret_cast<RwDxLightExt*>(static_cast<char*>(dst) + offset) =
        *reinterpret_cast<const RwDxLightExt*>(static_cast<const char*>(src) + offset);
    return dst;
}

// Gives a light its index on first use and the same one from then on. Returned indices go first,
// latest on top, which keeps the numbers low; only an empty stack raises handedOut. The extension
// must be there, so RwDxLights_Attach has to have succeeded.
int32_t indexOf(RwDxLightExt* ext) {
    if (ext->index >= 0) return ext->index;
    if (gLights.returned.count > 0)
        ext->index = gLights.returned.items[--gLights.returned.count];
    else
        ext->index = int32_t(gLights.handedOut++);
    return ext->index;
}

D3DVECTOR vectorOf(const RwVec3& v) { return {v.x, v.y, v.z}; }

D3DCOLORVALUE colourOf(const RpLight* light, float alpha) {
    return {light->colour.red, light->colour.green, light->colour.blue, alpha};
}

// Sends the record to the device and notes the index for RwDxLights_Finish, which does the
// enabling. If the list cannot grow, the record is sent but the light stays out of the pass.
void addToPass(int32_t index, const D3DLIGHT9& record) {
    RwDxDevice_SetLight(uint32_t(index), &record);
    IndexList& pass = gLights.pass;
    // The two lists trade places after every pass, so they grow together: a
    // pass no larger than an earlier one takes no further memory.
    if (pass.count == pass.capacity) {
        // Capacity goes 0, 8, 16 and so on, so the ninth light of a pass causes the second growth.
        const uint32_t capacity = pass.capacity + kPassGrowth;
        if (!reserve(pass, capacity)) return;
        reserve(gLights.previous, capacity);
    }
    pass.items[pass.count++] = index;
}

template <typename Visit>
void forEachGlobalLight(RpWorld* world, uint32_t flag, Visit visit) {
    // The list is circular and its head is no light, so coming back to the head ends the walk.
    RwLink* head = &world->globalLights;
    for (RwLink* link = head->next; link != head;) {
        auto* light = RwLink_Owner<RpLight>(link, offsetof(RpLight, worldLink));
        // The next link is read before the visit, so the walk does not depend on this light's link
        // afterwards.
        link = link->next;
        if (light->object.flags & flag) visit(light);
    }
}

// The lights tied to a sector whose flags share a bit with flag.
template <typename Visit>
void forEachTiedLight(RpWorldSector* sector, uint32_t flag, Visit visit) {
    RwLink* head = &sector->lightTies;
    for (RwLink* link = head->next; link != head; link = link->next) {
        auto* light = static_cast<RpLight*>(RpSectorTie_OfSectorLink(link)->object);
        if (light->object.flags & flag) visit(light);
    }
}

// Point and spot lights of every sector the drawable touches, each once.
bool lightLocally(RpDrawable* drawable) {
    // A light tied to several of the drawable's sectors turns up once for each. The fresh counter
    // value marks those already met, without a list to search or marks to clear.
    const uint16_t stamp = ++RwEngine->lightingCounter;
    const RwSphere sphere = *RpDrawable_GetWorldSphere(drawable);
    bool any = false;
    RwLink* head = &drawable->sectorTies;
    for (RwLink* link = head->next; link != head; link = link->next) {
        auto* tie = RwLink_Owner<RpSectorTie>(link, offsetof(RpSectorTie, objectLink));
        forEachTiedLight(tie->sector, RP_LIGHT_LIGHTS_DRAWABLES, [&](RpLight* light) {
            if (light->lightStamp == stamp) return;
            // Stamped before the test, so a light found out of reach is not tested again in the
            // next sector.
            light->lightStamp = stamp;
            // Reach is tested first: a light too far away takes no device index and sends no
            // record.
            if (RwDxLights_Reaches(light, sphere) && RwDxLights_SetLocal(light)) any = true;
        });
    }
    return any;
}

}  // namespace

const RwXformMatrix& RwDxLights_WorldMatrix(RpLight* light) {
    // Static because the function returns a reference, which must outlive the call for a light
    // without a frame.
    static const RwXformMatrix kIdentity = RwXformMatrix_Identity();
    RwXform* frame = light->object.xform;
    return frame ? *RwXform_GetWorldMatrix(frame) : kIdentity;
}

bool RwDxLights_Reaches(RpLight* light, const RwSphere& sphere) {
    const RwVec3 d = RwVec3_Sub(RwDxLights_WorldMatrix(light).pos, sphere.centre);
    const float reach = light->radius + sphere.radius;
    // Compares squares to spare a square root. Light radius 5 and sphere radius 2 give a reach of
    // 7: at distance 6, 49 > 36 passes, while at exactly 7 the spheres merely touch and the light
    // is left out.
    return reach * reach > RwVec3_Dot(d, d);
}

int RwDxLights_Attach() {
    gLightExtOffset = RpLight_RegisterExtension(sizeof(RwDxLightExt), RW_DX_LIGHT_EXT_OWNER,
                                                constructLightExt, destructLightExt, copyExt);
    return gLightExtOffset >= 0;
}

RwDxLightExt* RwDxLights_GetExt(RpLight* light) {
    if (gLightExtOffset < 0) return nullptr;
    return reinterpret_cast<RwDxLightExt*>(reinterpret_cast<char*>(light) + gLightExtOffset);
}

// Works on the shared directional record, changing only the colour and the direction; the rest
// stays as RwDxLights_Open set it.
int RwDxLights_SetDirectional(RpLight* light) {
    const int32_t index = indexOf(RwDxLights_GetExt(light));
    D3DLIGHT9& record = gLights.directional;
    record.Diffuse = colourOf(light, record.Diffuse.a);
    record.Direction = vectorOf(RwDxLights_WorldMatrix(light).at);
    addToPass(index, record);
    return 1;
}

// Fills the one record shared by all local lights, so each kind must write every field another
// kind may have changed. The device sees the record only through addToPass, so a return of 0
// leaves the pass as it was.
int RwDxLights_SetLocal(RpLight* light) {
    RwDxLightExt* ext = RwDxLights_GetExt(light);
    const int32_t index = indexOf(ext);
    const RwXformMatrix& matrix = RwDxLights_WorldMatrix(light);
    D3DLIGHT9& record = gLights.local;
    record.Diffuse = colourOf(light, record.Diffuse.a);
    record.Position = vectorOf(matrix.pos);
    record.Range = light->radius;
    // Leaves before the divisions by the radius below.
    if (light->radius == 0.0f) return 0;
    record.Attenuation0 = ext->attenuationConstant;
    // Direct3D divides by A0 + A1 * d + A2 * d * d with d in world units, so the factors are
    // scaled to the radius. For radius 10 and a quadratic factor of 5, A2 is 0.05, and at distance
    // 10 its term is 5 again.
    record.Attenuation1 = ext->attenuationLinear / light->radius;
    record.Attenuation2 = ext->attenuationQuadratic / (light->radius * light->radius);
    // Phi spans the whole cone from side to side, hence twice the light's angle.
    const float cone = 2.0f * RpLight_GetConeAngle(light);
    switch (light->object.subtype) {
        case RP_LIGHT_POINT:
            record.Type = D3DLIGHT_POINT;
            // Clears what a spot light set up earlier may have left in the shared record.
            record.Direction = {0.0f, 0.0f, 0.0f};
            record.Theta = record.Phi = 0.0f;
            break;
        case RP_LIGHT_SPOT:
            record.Type = D3DLIGHT_SPOT;
            record.Direction = vectorOf(matrix.at);
            record.Phi = cone;
            // Inner and outer cone are the same, which gives a hard edge. From pi upwards the
            // inner one is kept slightly smaller.
            record.Theta = cone < kPi ? cone : cone - kInnerConeMargin;
            break;
        case RP_LIGHT_SOFT_SPOT:
            record.Type = D3DLIGHT_SPOT;
            record.Direction = vectorOf(matrix.at);
            record.Phi = cone;
            // With no inner cone the light fades all the way from its axis to the edge.
            record.Theta = 0.0f;
            break;
        default:
            return 0;
    }
    addToPass(index, record);
    return 1;
}

// Directional lights join the pass, while any other kind in the global list is summed into the
// ambient colour.
int RwDxLights_SetGlobal(uint32_t flag) {
    resetAmbient();
    bool found = false;
    if (RpWorld* world = RwEngine->currentWorld) {
        forEachGlobalLight(world, flag, [&found](RpLight* light) {
            if (light->object.subtype == RP_LIGHT_DIRECTIONAL)
                RwDxLights_SetDirectional(light);
            else
                addAmbient(light);
            found = true;
        });
    }
    if (!found) RwDxStates_SetRender(D3DRS_AMBIENT, 0);
    return found;
}

// Turns the collected pass into device state by comparing it with the previous one, then makes it
// the new previous pass. The pass list is left empty for the next object.
void RwDxLights_Finish(int32_t anyLight, int32_t) {
    if (!anyLight) {
        // The previous list stays as it is: its lights are still enabled on the device, and the
        // next lit object needs the list to switch them off.
        RwDxStates_SetRender(D3DRS_LIGHTING, 0);
        return;
    }
    IndexList& pass = gLights.pass;
    // Lights added first survive the cut. The callbacks here add directional lights before local
    // ones, so the local ones go first.
    if (gLights.maxActive && pass.count > gLights.maxActive) pass.count = gLights.maxActive;
    const IndexList& previous = gLights.previous;
    // With previous {0, 3} and pass {3, 4}, light 0 is disabled and 3 and 4 are enabled. A light
    // just cut from the pass counts as absent and is disabled too.
    for (uint32_t i = 0; i < previous.count; ++i)
        if (!contains(pass, pass.count, previous.items[i]))
            RwDxDevice_EnableLight(uint32_t(previous.items[i]), 0);
    for (uint32_t i = 0; i < pass.count; ++i) RwDxDevice_EnableLight(uint32_t(pass.items[i]), 1);
    // Swaps the two lists by their pointers, so both blocks are reused and nothing is copied or
    // allocated per object.
    const IndexList done = gLights.previous;
    gLights.previous = pass;
    gLights.pass = done;
    gLights.pass.count = 0;
    RwDxStates_SetRender(D3DRS_LIGHTING, 1);
}

// Without normals only the ambient sum can light the drawable: directional lights are skipped and
// the sector ties are not walked. If nothing lights it, RwDxLights_Finish turns lighting off.
void RwDxDefaultPipes_LightDrawable(void* object) {
    auto* drawable = static_cast<RpDrawable*>(object);
    const uint32_t format = drawable->geometry->format;
    RpWorld* world = RwEngine->currentWorld;
    bool any = false;
    if ((format & RP_GEOM_LIGHT) && world) {
        resetAmbient();
        const bool normals = (format & RP_GEOM_NORMALS) != 0;
        forEachGlobalLight(world, RP_LIGHT_LIGHTS_DRAWABLES, [&](RpLight* light) {
            if (light->object.subtype != RP_LIGHT_DIRECTIONAL) {
                addAmbient(light);
                any = true;
            } else if (normals) {
                RwDxLights_SetDirectional(light);
                any = true;
            }
        });
        // Done before the local lights, so a drawable lit by those alone does not keep an earlier
        // object's ambient state.
        if (!any) RwDxStates_SetRender(D3DRS_AMBIENT, 0);
        if (normals && lightLocally(drawable)) any = true;
    }
    RwDxLights_Finish(any, RW_DX_OBJECT_DRAWABLE);
}

void RwDxDefaultPipes_LightSector(void* object) {
    auto* sector = static_cast<RpWorldSector*>(object);
    RpWorld* world = RwEngine->currentWorld;
    bool any = false;
    if (world && (world->format & RP_GEOM_LIGHT)) {
        any = RwDxLights_SetGlobal(RP_LIGHT_LIGHTS_SECTORS) != 0;
        ++RwEngine->lightingCounter;
        // One sector's ties are walked once, so neither a stamp nor a reach test is used here;
        // being tied is enough.
        forEachTiedLight(sector, RP_LIGHT_LIGHTS_SECTORS, [&any](RpLight* light) {
            if (RwDxLights_SetLocal(light)) any = true;
        });
    }
    RwDxLights_Finish(any, RW_DX_OBJECT_SECTOR);
}

int RwDxLights_Open() {
    // Closing first lets a repeated open start with empty lists and index 0.
    RwDxLights_Close();
    gLights.maxActive = RwDx.caps.MaxActiveLights;
    resetAmbient();
    resetTemplate(gLights.directional, D3DLIGHT_DIRECTIONAL);
    resetTemplate(gLights.local, D3DLIGHT_POINT);
    return 1;
}

void RwDxLights_Close() {
    freeList(gLights.returned);
    freeList(gLights.pass);
    freeList(gLights.previous);
    // A light destroyed after this still holds its index, but with handedOut at 0 returnIndex
    // ignores it and no list is allocated again.
    gLights.handedOut = 0;
}
