/*
 * Reads, writes and searches the names that frames and materials carry in their user tags. The
 * getters share one lookup that takes the first string array tagged with the name key, and fall
 * back to an empty string. The hierarchy searches test each frame with IsNamed and walk the tree
 * with a stack of their own, while the world search compares just the string that GetXformName
 * returns.
 */
#include "framework/scene/scene_names.h"

#include <strings.h>

#include <cstring>
#include <vector>

#include "engine/core/xform.h"
#include "engine/plugins/user_tag.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/world.h"

namespace {

constexpr char kNameTag[] = "name";

// The type is tested as well as the tag's name because the callers read the elements as strings.
// This comparison minds letter case, unlike the frame searches.
bool IsNameArray(const RpUserTag* tag) {
    const char* tagName = RpUserTag_GetName(tag);
    return tag->type == RP_USER_TAG_STRING && tagName && std::strcmp(tagName, kNameTag) == 0;
}

template <typename Object, typename GetTag, typename CountTags>
RpUserTag* FirstNameArray(Object* object, GetTag get, CountTags count) {
    // The accessors come in as arguments, so one loop serves frames and materials; a null object
    // counts as having no name array.
    if (!object) return nullptr;
    const int32_t tags = count(object);
    for (int32_t i = 0; i < tags; ++i) {
        RpUserTag* tag = get(object, i);
        if (tag && IsNameArray(tag)) return tag;
    }
    return nullptr;
}

// A null tag, an empty array and a null string all end as "", so the result can go straight into a
// string comparison.
const char* FirstString(const RpUserTag* tag) {
    const char* text = tag && RpUserTag_GetCount(tag) > 0 ? RpUserTag_GetString(tag, 0) : nullptr;
    return text ? text : "";
}

bool IsNamed(RwXform* frame, const char* name) {
    const int32_t tags = RpUserTag_CountOnXform(frame);
    for (int32_t i = 0; i < tags; ++i) {
        const RpUserTag* tag = RpUserTag_GetOnXform(frame, i);
        if (!tag || !IsNameArray(tag)) continue;
        for (int32_t k = 0; k < RpUserTag_GetCount(tag); ++k) {
            const char* text = RpUserTag_GetString(tag, k);
            if (text && strcasecmp(text, name) == 0) return true;
        }
    }
    return false;
}

// Depth first in the engine's child order, without recursion.
RwXform* SearchBelow(RwXform* first, const char* name) {
    std::vector<RwXform*> pending;
    if (first) pending.push_back(first);
    while (!pending.empty()) {
        RwXform* frame = pending.back();
        pending.pop_back();
        if (IsNamed(frame, name)) return frame;
        // The sibling goes in first so that the child comes out first: with children A and B, and
        // A1 below A, the visits run A, A1, B. Since siblings are followed, the walk has to start
        // at a first child, not at the root.
        if (frame->nextSibling) pending.push_back(frame->nextSibling);
        if (frame->firstChild) pending.push_back(frame->firstChild);
    }
    return nullptr;
}

}  // namespace

const char* GetXformName(RwXform* frame) {
    return FirstString(FirstNameArray(frame, RpUserTag_GetOnXform, RpUserTag_CountOnXform));
}

const char* GetMaterialName(RpSurfaceMat* material) {
    return FirstString(
        FirstNameArray(material, RpUserTag_GetOnSurfaceMat, RpUserTag_CountOnSurfaceMat));
}

const char* GetClumpName(const RpClump* clump) {
    return clump->xform ? GetXformName(clump->xform) : nullptr;
}

const char* GetClumpName(const RpDrawable* atomic) {
    return atomic->object.xform ? GetXformName(atomic->object.xform) : nullptr;
}

const char* GetClumpNameOrEmpty(const RpClump* clump) {
    const char* name = GetClumpName(clump);
    return name ? name : "";
}

const char* GetClumpNameOrEmpty(const RpDrawable* atomic) {
    const char* name = GetClumpName(atomic);
    return name ? name : "";
}

void SetXformName(RwXform* frame, const char* name) {
    RpUserTag* tag = FirstNameArray(frame, RpUserTag_GetOnXform, RpUserTag_CountOnXform);
    if (!tag) {
        // One element is enough, as the getters read element 0. If the tag cannot be added, the
        // frame stays unnamed.
        const int32_t index = RpUserTag_AddOnXform(frame, kNameTag, RP_USER_TAG_STRING, 1);
        if (index < 0) return;
        tag = RpUserTag_GetOnXform(frame, index);
    }
    RpUserTag_SetString(tag, 0, name);
}

RwXform* FindXformByName(RwXform* root, const char* name) {
    if (!root) return nullptr;
    if (IsNamed(root, name)) return root;
    return SearchBelow(root->firstChild, name);
}

RwXform* FindClumpXformByName(const RpClump* clump, const char* name) {
    return clump->xform ? SearchBelow(clump->xform->firstChild, name) : nullptr;
}

RpClump* FindWorldClumpByName(RpWorld* world, const char* name) {
    struct Search {
        const char* name;
        RpClump* found;
    } search{name, nullptr};
    RpWorld_ForAllClumps(
        world,
        [](RpClump* clump, void* data) -> RpClump* {
            auto* s = static_cast<Search*>(data);
            // Clumps without a frame are passed over; returning null ends the walk at the first
            // match.
            if (clump->xform && strcasecmp(GetXformName(clump->xform), s->name) == 0) {
                s->found = clump;
                return nullptr;
            }
            return clump;
        },
        &search);
    return search.found;
}
