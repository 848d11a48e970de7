#pragma once
// Frames of the transform hierarchy. Editing a frame marks its root dirty;
// world matrices are recomputed lazily, on GetWorldMatrix or for every dirty
// hierarchy at once by the sync walk at camera begin update, which also tells
// the attached objects to resynchronise.

#include <cstdint>

#include "engine/core/extension.h"
#include "engine/core/kernel.h"
#include "engine/core/matrix.h"

// Private flags (dirty bits).
enum : uint8_t {
    RW_XFORM_HIERARCHY_DIRTY = 0x01,  // on a root: world matrices need recomputing
    RW_XFORM_HIERARCHY_SYNC = 0x02,   // on a root: its objects need resynchronising
    RW_XFORM_MATRIX_DIRTY = 0x04,     // the modelling matrix changed
    RW_XFORM_OBJECTS_DIRTY = 0x08,    // the attached objects need resynchronising
};

struct RwXform {
    uint8_t type;  // 0
    uint8_t subtype;
    uint8_t flags;
    uint8_t privateFlags;
    RwXform* parent;
    RwLink dirtyLink;  // in RwKernel::dirtyFrames while the root's bits 0x01 or 0x02 are set
    RwXformMatrix modelling;
    RwXformMatrix world;
    RwLink objects;  // RwAttachable::xformLink of every attached object
    RwXform* firstChild;
    RwXform* nextSibling;
    RwXform* root;
    // extension blocks follow
};

struct RwAttachable;
using RwSyncFn = RwAttachable* (*)(RwAttachable* object);

// Head of every object hung on a frame (cameras, lights, drawables).
struct RwAttachable {
    uint8_t type;
    uint8_t subtype;
    uint8_t flags;
    uint8_t privateFlags;
    RwXform* xform;
    RwLink xformLink;
    RwSyncFn sync;  // called when the frame's world matrix may have changed
};

using RwXformCallback = RwXform* (*)(RwXform* frame, void* data);

// Registers the frame module's engine-instance block (owner id 1027).
bool RwXform_AttachModule();
RwExtensionTable* RwXform_ExtensionTable();

RwXform* RwXform_Create();
int RwXform_Destroy(RwXform* frame);
// Children first, depth first, then the frame; null answers 1.
int RwXform_DestroyTree(RwXform* frame);
RwXform* RwXform_AddChild(RwXform* parent, RwXform* child);
RwXform* RwXform_Detach(RwXform* frame);
RwXform* RwXform_MarkDirty(RwXform* frame);
RwXformMatrix* RwXform_GetWorldMatrix(RwXform* frame);
RwXform* RwXform_GetRoot(const RwXform* frame);
uint32_t RwXform_IsDirty(const RwXform* frame);
int32_t RwXform_Count(const RwXform* frame);
// Direct children in list order; stops at the first callback answering null.
RwXform* RwXform_ForEachChild(RwXform* frame, RwXformCallback callback, void* data);

// Modelling-matrix edits; the frame is marked dirty even when the matrix
// operation refuses its combine mode.
RwXform* RwXform_Translate(RwXform* frame, const RwVec3* offset, int32_t combine);
RwXform* RwXform_Scale(RwXform* frame, const RwVec3* scale, int32_t combine);
RwXform* RwXform_Transform(RwXform* frame, const RwXformMatrix* matrix, int32_t combine);
RwXform* RwXform_Rotate(RwXform* frame, const RwVec3* axis, float degrees, int32_t combine);
RwXform* RwXform_SetIdentity(RwXform* frame);

RwXform* RwXform_Clone(RwXform* frame);
// As Clone, but every source frame's root names its copy until RestoreRoots.
RwXform* RwXform_CloneMapped(RwXform* frame);
void RwXform_RestoreRoots(RwXform* frame);

int RwXform_SyncDirty();

int32_t RwXform_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                  RwExtCtorFn destruct, RwExtCopyFn copy);
int32_t RwXform_SetExtensionStream(uint32_t ownerId, RwExtStreamFn read, RwExtStreamFn write,
                                   RwExtSizeFn size);

// Leaves the previous frame, joins the new one's object list at the front and
// marks it dirty; null leaves the object unattached.
RwAttachable* RwAttachable_SetXform(RwAttachable* object, RwXform* frame);
// Leaves the frame's object list; the frame field is kept.
RwAttachable* RwAttachable_DetachXform(RwAttachable* object);
