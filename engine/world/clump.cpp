/*
 * Groups drawables, lights and cameras under one frame tree so that they can be cloned, drawn and
 * destroyed together. Drawables carry their own list link, while lights and cameras get theirs
 * from a member extension, so RpClump_AttachMemberExtensions has to succeed before either joins a
 * clump. The lists are circular with the head inside the clump, and a member is recovered from its
 * link by offset. Cloning relies on a mapping left temporarily in the source's frames, which is
 * undone before the call goes on.
 */
#include "engine/world/clump.h"

#include <cstddef>

#include "engine/core/camera.h"
#include "engine/core/fault.h"
#include "engine/core/link.h"
#include "engine/core/xform.h"
#include "engine/world/clump_module.h"
#include "engine/world/drawable.h"
#include "engine/world/light.h"
#include "engine/world/world_module.h"

namespace {

constexpr uint32_t kClumpHint = RW_HINT_OBJECT | 0x10;
constexpr uint32_t kMemberExtension = 0x10;

// Extension data lies behind the RpClump structure, so offsets start at its size.
RwExtensionTable gClumpExtensions = RwExtensionTable_For(sizeof(RpClump));
int32_t gCameraMemberOffset = -1;
int32_t gLightMemberOffset = -1;

RpClump* keepClump(RpClump* clump, void*) { return clump; }

RpClumpMemberExt* memberAt(const void* object, int32_t offset) {
    return reinterpret_cast<RpClumpMemberExt*>(const_cast<char*>(static_cast<const char*>(object)) +
                                               offset);
}

// The offsets for lights and cameras come from separate registrations and may differ, so each kind
// needs its own accessor.
RpClumpMemberExt* lightMember(const RpLight* light) { return memberAt(light, gLightMemberOffset); }

RpClumpMemberExt* cameraMember(const RwCamera* camera) {
    return memberAt(camera, gCameraMemberOffset);
}

RpDrawable* drawableOf(RwLink* link) {
    return RwLink_Owner<RpDrawable>(link, offsetof(RpDrawable, clumpLink));
}

// Steps back from the link to the start of the light: first the link's place in the extension,
// then the extension's place in the light.
RpLight* lightOf(RwLink* link) {
    return RwLink_Owner<RpLight>(link,
                                 size_t(gLightMemberOffset) + offsetof(RpClumpMemberExt, link));
}

RwCamera* cameraOf(RwLink* link) {
    return RwLink_Owner<RwCamera>(link,
                                  size_t(gCameraMemberOffset) + offsetof(RpClumpMemberExt, link));
}

void* constructMember(void* object, int32_t offset, int32_t) {
    RpClumpMemberExt* member = memberAt(object, offset);
    member->clump = nullptr;
    // destructMember unlinks every member, even one that never joined a clump, so the link has to
    // be valid from the start.
    RwLink_Init(&member->link);
    return object;
}

// A member destroyed on its own (the light module's sweep at stop runs before
// the clumps') must not stay in its clump's list.
void* destructMember(void* object, int32_t offset, int32_t) {
    RpClumpMemberExt* member = memberAt(object, offset);
    RwLink_Unlink(&member->link);
    member->clump = nullptr;
    return object;
}

// The member must not be in a clump already: its link is simply inserted, without leaving another
// list first. Insertion at the head means lists run from newest to oldest.
void joinClump(RpClump* clump, RwLink* list, RpClumpMemberExt* member) {
    RwLink_InsertHead(list, &member->link);
    member->clump = clump;
}

void leaveClump(RpClumpMemberExt* member) {
    RwLink_Unlink(&member->link);
    member->clump = nullptr;
}

// Walks a member list, reading the next link before the call.
template <typename Member, typename OwnerOf>
void forAll(RwLink* head, OwnerOf ownerOf, Member* (*callback)(Member*, void*), void* data) {
    for (RwLink* link = head->next; link != head;) {
        Member* member = ownerOf(link);
        // Lets the callback remove or destroy the member it is given. It must not destroy the
        // following one, whose link is already held here.
        link = link->next;
        if (!callback(member, data)) return;
    }
}

int32_t countLinks(const RwLink* head) {
    int32_t count = 0;
    for (const RwLink* link = head->next; link != head; link = link->next) ++count;
    return count;
}

// Clones every drawable onto the copy of its frame, which the mapped frame
// clone left in the source frame's root field. False on failure.
bool cloneDrawables(RpClump* source, RpClump* copy) {
    RwLink* head = &source->drawables;
    for (RwLink* link = head->next; link != head; link = link->next) {
        RpDrawable* drawable = drawableOf(link);
        // Without a frame tree on the source no mapped clone was made, and the root field read
        // below would not lead to a copy. The drawable's frame must belong to that tree for the
        // same reason.
        if (!drawable->object.xform || !source->xform) {
            RwFault_Report(RP_OWNER_WORLD, RP_WORLD_ERR_NO_FRAME, "Drawable has no frame");
            return false;
        }
        RpDrawable* clone = RpDrawable_Clone(drawable);
        // Clones made before a failure are already in the copy's list, so destroying the copy
        // frees them.
        if (!clone) return false;
        RpDrawable_SetXform(clone, drawable->object.xform->root);
        // Inserting at the head while walking forwards reverses the order: source drawables a, b,
        // c end up as c, b, a in the copy.
        RpClump_AddDrawable(copy, clone);
    }
    return true;
}

}  // namespace

RwExtensionTable* RpClump_ExtensionTable() { return &gClumpExtensions; }

bool RpClump_AttachMemberExtensions() {
    // Without a copy callback, a cloned camera or light does not join the source's clump. Using
    // one identifier twice is fine because cameras and lights have separate extension tables.
    gCameraMemberOffset = RwCamera_RegisterExtension(sizeof(RpClumpMemberExt), kMemberExtension,
                                                     constructMember, destructMember, nullptr);
    gLightMemberOffset = RpLight_RegisterExtension(sizeof(RpClumpMemberExt), kMemberExtension,
                                                   constructMember, destructMember, nullptr);
    return gCameraMemberOffset >= 0 && gLightMemberOffset >= 0;
}

RpClump* RpClump_Create() {
    RwBlockPool* pool = RpClump_ClumpPool();
    auto* clump = static_cast<RpClump*>(RwKernel_PoolAlloc(pool, kClumpHint));
    if (!clump) return nullptr;
    *clump = RpClump{};
    clump->type = RP_OBJECT_CLUMP;
    RwLink_Init(&clump->drawables);
    RwLink_Init(&clump->lights);
    RwLink_Init(&clump->cameras);
    RwLink_Init(&clump->worldLink);
    clump->callback = keepClump;
    // Runs last so that extension constructors find a complete clump with empty lists. On failure
    // the block goes straight back to the pool, as there are no members or frames to free yet.
    if (!RwExtensionTable_ConstructAll(&gClumpExtensions, clump)) {
        RwKernel_PoolFree(pool, clump);
        return nullptr;
    }
    return clump;
}

int RpClump_Destroy(RpClump* clump) {
    // Extensions go first, while the members and frames they may refer to still exist.
    RwExtensionTable_DestructAll(&gClumpExtensions, clump);
    for (RwLink* link = clump->drawables.next; link != &clump->drawables;) {
        RpDrawable* drawable = drawableOf(link);
        // The link is part of the drawable, so the next one has to be read before the drawable is
        // freed.
        link = link->next;
        RpDrawable_Destroy(drawable);
    }
    // Detaching the first light before destroying it shortens the list on every pass, so the loop
    // ends whatever the destruction does. The cameras below work the same way.
    while (!RwLink_IsEmpty(&clump->lights)) {
        RpLight* light = lightOf(clump->lights.next);
        leaveClump(lightMember(light));
        RpLight_Destroy(light);
    }
    while (!RwLink_IsEmpty(&clump->cameras)) {
        RwCamera* camera = cameraOf(clump->cameras.next);
        leaveClump(cameraMember(camera));
        RwCamera_Destroy(camera);
    }
    // The frames outlive the members because drawables, lights and cameras may still refer to them
    // while being destroyed.
    RwXform_DestroyTree(clump->xform);
    RwKernel_PoolFree(RpClump_ClumpPool(), clump);
    return 1;
}

// Copies the frame tree, the drawables, the callback and the extension data; lights and cameras
// are not cloned here. A clump without a frame can be cloned only if it has no drawables.
RpClump* RpClump_Clone(RpClump* clump) {
    RpClump* copy = RpClump_Create();
    if (!copy) return nullptr;
    if (clump->xform) {
        copy->xform = RwXform_CloneMapped(clump->xform);
        if (!copy->xform) {
            RpClump_Destroy(copy);
            return nullptr;
        }
    }
    const bool cloned = cloneDrawables(clump, copy);
    // Has to come after the drawables, which find their new frames through the changed root
    // fields, and before the result is tested, so that the source gets its roots back on failure
    // too.
    if (clump->xform) RwXform_RestoreRoots(clump->xform);
    if (!cloned) {
        RpClump_Destroy(copy);
        return nullptr;
    }
    copy->callback = clump->callback;
    RwExtensionTable_CopyAll(&gClumpExtensions, copy, clump);
    return copy;
}

// The drawable must not be in another clump, as its link is not taken out of a list first. Its
// frame is left alone; attaching it to the clump's tree is up to the caller.
RpClump* RpClump_AddDrawable(RpClump* clump, RpDrawable* drawable) {
    RwLink_InsertHead(&clump->drawables, &drawable->clumpLink);
    drawable->clump = clump;
    return clump;
}

// Works from the drawable alone; the clump is only handed back and is not checked against the one
// the drawable is in.
RpClump* RpClump_RemoveDrawable(RpClump* clump, RpDrawable* drawable) {
    RwLink_Unlink(&drawable->clumpLink);
    drawable->clump = nullptr;
    return clump;
}

RpClump* RpClump_AddLight(RpClump* clump, RpLight* light) {
    joinClump(clump, &clump->lights, lightMember(light));
    return clump;
}

RpClump* RpClump_RemoveLight(RpClump* clump, RpLight* light) {
    leaveClump(lightMember(light));
    return clump;
}

RpClump* RpClump_AddCamera(RpClump* clump, RwCamera* camera) {
    joinClump(clump, &clump->cameras, cameraMember(camera));
    return clump;
}

RpClump* RpLight_GetClump(const RpLight* light) { return lightMember(light)->clump; }

RpClump* RpClump_ForAllDrawables(RpClump* clump, RpClumpDrawableCallback callback, void* data) {
    forAll(&clump->drawables, drawableOf, callback, data);
    return clump;
}

RpClump* RpClump_ForAllLights(RpClump* clump, RpClumpLightCallback callback, void* data) {
    forAll(&clump->lights, lightOf, callback, data);
    return clump;
}

RpClump* RpClump_ForAllCameras(RpClump* clump, RpClumpCameraCallback callback, void* data) {
    forAll(&clump->cameras, cameraOf, callback, data);
    return clump;
}

// Walks the whole list on each call, since no count is kept.
int32_t RpClump_CountDrawables(const RpClump* clump) { return countLinks(&clump->drawables); }

int32_t RpClump_CountLights(const RpClump* clump) { return countLinks(&clump->lights); }

RpClump* RpClump_Render(RpClump* clump) {
    RpClump* result = clump;
    // The next link is read after the render call, so a render function must not remove its own
    // drawable from the clump.
    for (RwLink* link = clump->drawables.next; link != &clump->drawables; link = link->next) {
        RpDrawable* drawable = drawableOf(link);
        if (!(drawable->object.flags & RP_DRAWABLE_RENDER)) continue;
        // Called for its effect, which is to bring the world matrix up to date before drawing; the
        // result is not used.
        if (drawable->object.xform) RwXform_GetWorldMatrix(drawable->object.xform);
        // One failure makes the whole call return null, but the remaining drawables are still
        // drawn.
        if (!drawable->render(drawable)) result = nullptr;
    }
    return result;
}

int32_t RpClump_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                  RwExtCtorFn destruct, RwExtCopyFn copy) {
    return RwExtensionTable_Register(&gClumpExtensions, size, ownerId, construct, destruct, copy);
}

int32_t RpClump_SetStreamCallbacks(uint32_t ownerId, RwExtStreamFn read, RwExtStreamFn write,
                                   RwExtSizeFn size) {
    return RwExtensionTable_SetStream(&gClumpExtensions, ownerId, read, write, size);
}
