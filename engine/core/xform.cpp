/*
 * Keeps trees of transform frames and brings their world matrices up to date lazily. Edits end in
 * RwXform_MarkDirty, which sets dirty bits on the frame and puts its root on the engine's
 * dirtyFrames list. RwXform_GetWorldMatrix recomputes a hierarchy on demand but leaves it listed;
 * RwXform_SyncDirty later empties the list, recomputes what is still stale and calls the sync
 * functions of attached objects. Records come from a block pool, so RwXform_AttachModule must have
 * run and the module must be open before a frame is made. Every frame caches its root, which has
 * to be refreshed whenever frames are relinked.
 */
#include "engine/core/xform.h"

#include <cstddef>

#include "engine/core/link.h"

namespace {

// Either bit on a root means that its dirtyLink is in a dirty list. MarkDirty sets both, but
// updateHierarchy clears only the first, so membership is tested against the pair, 0x03.
constexpr uint8_t kListed = RW_XFORM_HIERARCHY_DIRTY | RW_XFORM_HIERARCHY_SYNC;
constexpr uint8_t kFrameDirty = RW_XFORM_MATRIX_DIRTY | RW_XFORM_OBJECTS_DIRTY;
constexpr uint32_t kFrameHint = 0x3000E;

struct XformModule {
    RwBlockPool poolStorage;
    RwBlockPool* pool;
};

int32_t gXformModuleOffset = -1;
RwExtensionTable gXformExtensions = RwExtensionTable_For(sizeof(RwXform));

XformModule* xformModule() { return static_cast<XformModule*>(RwKernel_Block(gXformModuleOffset)); }

// The list links are embedded in the frame, so stepping back by the member's offset gives the
// frame. This must not be applied to a list head, which has no frame around it.
RwXform* frameOfDirtyLink(RwLink* link) {
    return reinterpret_cast<RwXform*>(reinterpret_cast<char*>(link) - offsetof(RwXform, dirtyLink));
}

RwAttachable* objectOfLink(RwLink* link) {
    return reinterpret_cast<RwAttachable*>(reinterpret_cast<char*>(link) -
                                           offsetof(RwAttachable, xformLink));
}

void* openXformModule(void* instance, int32_t, int32_t) {
    // The pool's entry size is taken from the extension table at this moment, so extensions must
    // be registered before the module opens for their data to fit behind each frame.
    XformModule* state = xformModule();
    // The records hold pointers: entries keep their natural alignment.
    state->pool = RwBlockPool_CreateIn(gXformExtensions.totalSize, 50, alignof(RwXform), 1,
                                       &state->poolStorage, 0x4000E);
    if (!state->pool) return nullptr;
    RwLink_Init(&static_cast<RwKernel*>(instance)->dirtyFrames);
    return instance;
}

void* closeXformModule(void* instance, int32_t, int32_t) {
    RwBlockPool_Destroy(xformModule()->pool);
    return instance;
}

// A fresh frame record: no parent, children, objects or list membership.
void initRecord(RwXform* frame) {
    frame->parent = nullptr;
    RwLink_Init(&frame->dirtyLink);
    frame->world = RwXformMatrix_Identity();
    RwLink_Init(&frame->objects);
    frame->firstChild = nullptr;
    frame->nextSibling = nullptr;
    frame->root = frame;
}

void unlist(RwXform* root) {
    // The bits stand for list membership, so a frame that was never listed is left alone.
    if (!(root->privateFlags & kListed)) return;
    RwLink_Unlink(&root->dirtyLink);
    root->privateFlags &= ~kListed;
}

void setSubtreeRoot(RwXform* frame, RwXform* root) {
    frame->root = root;
    for (RwXform* child = frame->firstChild; child; child = child->nextSibling) {
        setSubtreeRoot(child, root);
    }
}

// Extension destructors, off the dirty list, back to the pool; children first.
void destroySubtree(RwXform* frame) {
    for (RwXform* child = frame->firstChild; child;) {
        RwXform* next = child->nextSibling;
        destroySubtree(child);
        child = next;
    }
    RwExtensionTable_DestructAll(&gXformExtensions, frame);
    unlist(frame);
    RwKernel_PoolFree(xformModule()->pool, frame);
}

// Dirtiness flows downwards: once a frame's matrix is recomputed, everything below it is too,
// because each world matrix is built from the parent's. Parents are finished before their children
// are visited.
void recomputeChildren(RwXform* parent, uint8_t inherited) {
    for (RwXform* child = parent->firstChild; child; child = child->nextSibling) {
        // With a root at 0x03, a child at 0x0C gives 0x0F and is recomputed, and passes 0x0F on; a
        // sibling at 0x00 gives 0x03 and keeps its world matrix.
        const uint8_t flags = inherited | child->privateFlags;
        if (flags & RW_XFORM_MATRIX_DIRTY) {
            RwXformMatrix_Multiply(&child->world, &child->modelling, &parent->world);
            child->privateFlags &= ~RW_XFORM_MATRIX_DIRTY;
        }
        recomputeChildren(child, flags);
    }
}

void updateHierarchy(RwXform* root) {
    const uint8_t flags = root->privateFlags;
    if (flags & RW_XFORM_MATRIX_DIRTY) root->world = root->modelling;
    recomputeChildren(root, flags);
    // The sync bit and the objects bits stay set, so the root remains listed and its attached
    // objects still hear of the change at the next RwXform_SyncDirty.
    root->privateFlags &= ~(RW_XFORM_HIERARCHY_DIRTY | RW_XFORM_MATRIX_DIRTY);
}

void syncObjects(RwXform* frame) {
    RwLink* head = &frame->objects;
    for (RwLink* link = head->next; link != head;) {
        RwAttachable* object = objectOfLink(link);
        // Advance before the call, so that a sync function may take its own object off this list.
        link = link->next;
        if (object->sync) object->sync(object);
    }
}

// Visits every descendant and syncs its objects whether or not the frame itself was dirty. When
// recompute is false, updateHierarchy has already refreshed the matrices and only the callbacks
// are outstanding.
void syncChildren(RwXform* parent, uint8_t inherited, bool recompute) {
    for (RwXform* child = parent->firstChild; child; child = child->nextSibling) {
        const uint8_t flags = child->privateFlags | (inherited & RW_XFORM_MATRIX_DIRTY);
        if (recompute && (flags & RW_XFORM_MATRIX_DIRTY)) {
            RwXformMatrix_Multiply(&child->world, &child->modelling, &parent->world);
        }
        syncObjects(child);
        child->privateFlags &= recompute ? ~kFrameDirty : ~RW_XFORM_OBJECTS_DIRTY;
        syncChildren(child, flags, recompute);
    }
}

void syncHierarchy(RwXform* root) {
    const uint8_t flags = root->privateFlags;
    const bool recompute = flags & RW_XFORM_HIERARCHY_DIRTY;
    // A root has no parent, so its world matrix is simply its modelling matrix. This must come
    // before the children, which multiply by it.
    if (recompute && (flags & RW_XFORM_MATRIX_DIRTY)) root->world = root->modelling;
    syncObjects(root);
    syncChildren(root, flags, recompute);
    root->privateFlags &= ~(kListed | kFrameDirty);
}

int32_t countSubtree(const RwXform* frame) {
    int32_t count = 1;
    for (const RwXform* child = frame->firstChild; child; child = child->nextSibling) {
        count += countSubtree(child);
    }
    return count;
}

// Frees a copy whose own extensions were never constructed, with the finished
// copies below it.
void discardCopy(RwXform* copy) {
    // The copy itself only goes back to the pool: its extensions have nothing to destruct, and
    // listed bits copied from the source do not mean that it is in the dirty list.
    for (RwXform* child = copy->firstChild; child;) {
        RwXform* next = child->nextSibling;
        destroySubtree(child);
        child = next;
    }
    RwKernel_PoolFree(xformModule()->pool, copy);
}

// Copies the subtree; each source frame's root names its copy meanwhile, for
// the extension copy callbacks and the mapped clone.
RwXform* copySubtree(RwXform* source, RwXform* top) {
    auto* copy = static_cast<RwXform*>(RwKernel_PoolAlloc(xformModule()->pool, kFrameHint));
    if (!copy) return nullptr;
    copy->type = source->type;
    copy->subtype = source->subtype;
    copy->flags = source->flags;
    copy->privateFlags = source->privateFlags;
    // Leaves the type bytes, the flags and the modelling matrix untouched, so those are filled in
    // separately.
    initRecord(copy);
    copy->modelling = source->modelling;
    copy->root = top ? top : copy;
    // From here until RwXform_RestoreRoots, anything that goes through the source's root, such as
    // MarkDirty or GetWorldMatrix, reaches the copy instead.
    source->root = copy;

    for (RwXform* child = source->firstChild; child; child = child->nextSibling) {
        RwXform* childCopy = copySubtree(child, copy->root);
        if (!childCopy) {
            discardCopy(copy);
            return nullptr;
        }
        childCopy->parent = copy;
        // Copies are pushed at the front, so source children A, B, C end up as C, B, A.
        childCopy->nextSibling = copy->firstChild;
        copy->firstChild = childCopy;
    }
    // Runs after the children are complete, so a failure here has finished copies below it to
    // destroy, which discardCopy does.
    if (!RwExtensionTable_ConstructAll(&gXformExtensions, copy)) {
        discardCopy(copy);
        return nullptr;
    }
    RwExtensionTable_CopyAll(&gXformExtensions, copy, source);
    return copy;
}

}  // namespace

bool RwXform_AttachModule() {
    gXformModuleOffset = RwKernel_RegisterExtension(sizeof(XformModule), RW_OWNER_XFORM,
                                                    openXformModule, closeXformModule);
    return gXformModuleOffset >= 0;
}

RwExtensionTable* RwXform_ExtensionTable() { return &gXformExtensions; }

RwXform* RwXform_Create() {
    auto* frame = static_cast<RwXform*>(RwKernel_PoolAlloc(xformModule()->pool, kFrameHint));
    if (!frame) return nullptr;
    frame->type = frame->subtype = frame->flags = frame->privateFlags = 0;
    initRecord(frame);
    frame->modelling = RwXformMatrix_Identity();
    if (!RwExtensionTable_ConstructAll(&gXformExtensions, frame)) {
        RwKernel_PoolFree(xformModule()->pool, frame);
        return nullptr;
    }
    return frame;
}

int RwXform_Destroy(RwXform* frame) {
    // Extension destructors run first, while the frame is still linked to its parent and children.
    RwExtensionTable_DestructAll(&gXformExtensions, frame);
    RwXform_Detach(frame);
    // Must follow the detach, which makes the frame a root and lists it; otherwise the dirty list
    // would keep a link into a freed record.
    unlist(frame);
    for (RwXform* child = frame->firstChild; child;) {
        RwXform* next = child->nextSibling;
        child->parent = nullptr;
        child->nextSibling = nullptr;
        // Only this one frame goes away. Each child survives as the root of its own hierarchy, and
        // its descendants must stop naming the old root.
        setSubtreeRoot(child, child);
        child = next;
    }
    RwKernel_PoolFree(xformModule()->pool, frame);
    return 1;
}

int RwXform_DestroyTree(RwXform* frame) {
    if (!frame) return 1;
    // Meant for roots; a frame with a parent leaves its parent's list first.
    RwXform_Detach(frame);
    destroySubtree(frame);
    return 1;
}

// The parent must not be the child or lie below it, or the walk that sets the roots would never
// end. The child joins at the front of the parent's list.
RwXform* RwXform_AddChild(RwXform* parent, RwXform* child) {
    RwXform_Detach(child);
    child->parent = parent;
    child->nextSibling = parent->firstChild;
    parent->firstChild = child;
    setSubtreeRoot(child, parent->root);
    // Only roots belong in the dirty list. The child may have been listed as a root, by the detach
    // above or earlier, so it leaves before MarkDirty lists the new root instead.
    unlist(child);
    RwXform_MarkDirty(child);
    return parent;
}

RwXform* RwXform_Detach(RwXform* frame) {
    RwXform* parent = frame->parent;
    if (!parent) return frame;
    // Walks the links rather than the frames, so removing the first child needs no special case.
    // The frame must be in its parent's chain.
    RwXform** link = &parent->firstChild;
    while (*link != frame) link = &(*link)->nextSibling;
    *link = frame->nextSibling;
    frame->parent = nullptr;
    frame->nextSibling = nullptr;
    setSubtreeRoot(frame, frame);
    return RwXform_MarkDirty(frame);
}

RwXform* RwXform_MarkDirty(RwXform* frame) {
    RwXform* root = frame->root;
    // The link may be inserted only once, hence the test before the bits are set. Marking a clean
    // child leaves the root at 0x03 and the child at 0x0C; GetWorldMatrix then brings them to 0x02
    // and 0x08, and the sync walk to 0.
    if (!(root->privateFlags & kListed))
        RwLink_InsertHead(&RwEngine->dirtyFrames, &root->dirtyLink);
    root->privateFlags |= kListed;
    frame->privateFlags |= kFrameDirty;
    return frame;
}

RwXformMatrix* RwXform_GetWorldMatrix(RwXform* frame) {
    RwXform* root = frame->root;
    // Refreshes the whole hierarchy, not just the path to this frame, so further queries cost
    // nothing until the next edit.
    if (root->privateFlags & RW_XFORM_HIERARCHY_DIRTY) updateHierarchy(root);
    return &frame->world;
}

RwXform* RwXform_GetRoot(const RwXform* frame) { return frame->root; }

// Answers for the whole hierarchy, not the single frame, and stays nonzero after GetWorldMatrix
// until the sync walk has run.
uint32_t RwXform_IsDirty(const RwXform* frame) { return frame->root->privateFlags & kListed; }

int32_t RwXform_Count(const RwXform* frame) { return countSubtree(frame); }

RwXform* RwXform_ForEachChild(RwXform* frame, RwXformCallback callback, void* data) {
    for (RwXform* child = frame->firstChild; child;) {
        // Read beforehand, so the callback may detach or destroy the child it is given.
        RwXform* next = child->nextSibling;
        if (!callback(child, data)) break;
        child = next;
    }
    return frame;
}

RwXform* RwXform_Translate(RwXform* frame, const RwVec3* offset, int32_t combine) {
    RwXformMatrix_Translate(&frame->modelling, offset, combine);
    return RwXform_MarkDirty(frame);
}

RwXform* RwXform_Scale(RwXform* frame, const RwVec3* scale, int32_t combine) {
    RwXformMatrix_Scale(&frame->modelling, scale, combine);
    return RwXform_MarkDirty(frame);
}

RwXform* RwXform_Transform(RwXform* frame, const RwXformMatrix* matrix, int32_t combine) {
    RwXformMatrix_Transform(&frame->modelling, matrix, combine);
    return RwXform_MarkDirty(frame);
}

RwXform* RwXform_Rotate(RwXform* frame, const RwVec3* axis, float degrees, int32_t combine) {
    RwXformMatrix_Rotate(&frame->modelling, axis, degrees, combine);
    return RwXform_MarkDirty(frame);
}

RwXform* RwXform_SetIdentity(RwXform* frame) {
    const uint32_t flags = frame->modelling.flags;
    frame->modelling = RwXformMatrix_Identity();
    // Flags already on the matrix are kept and joined with those of the identity.
    frame->modelling.flags |= flags;
    return RwXform_MarkDirty(frame);
}

RwXform* RwXform_CloneMapped(RwXform* frame) {
    RwXform* copy = copySubtree(frame, nullptr);
    if (!copy) {
        // A copy that failed midway has already redirected the roots of some source frames.
        RwXform_RestoreRoots(frame);
        return nullptr;
    }
    // The bits came from the source, but the copy's link is in no list. Left set, they would make
    // MarkDirty skip the insertion.
    copy->privateFlags &= ~kListed;
    RwXform_MarkDirty(copy);
    return copy;
}

RwXform* RwXform_Clone(RwXform* frame) {
    RwXform* copy = RwXform_CloneMapped(frame);
    if (copy) RwXform_RestoreRoots(frame);
    return copy;
}

void RwXform_RestoreRoots(RwXform* frame) {
    // The parent lies outside the cloned subtree, so its root was never redirected and can be used
    // to restore the others.
    setSubtreeRoot(frame, frame->parent ? frame->parent->root : frame);
}

int RwXform_SyncDirty() {
    // The walk works on the list taken over whole, so a root that a sync
    // callback marks dirty meanwhile waits properly listed for the next walk.
    RwLink* head = &RwEngine->dirtyFrames;
    // An empty list must stop here: the splice below would otherwise take the head itself for a
    // frame's link.
    if (head->next == head) return 1;
    RwLink pending{head->next, head->prev};
    pending.next->prev = &pending;
    pending.prev->next = &pending;
    RwLink_Init(head);
    // Takes the first entry afresh each time instead of saving a next pointer, since a sync
    // function may remove other roots from the list.
    while (pending.next != &pending) {
        RwXform* root = frameOfDirtyLink(pending.next);
        RwLink_Unlink(&root->dirtyLink);
        syncHierarchy(root);
    }
    return 1;
}

int32_t RwXform_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                  RwExtCtorFn destruct, RwExtCopyFn copy) {
    return RwExtensionTable_Register(&gXformExtensions, size, ownerId, construct, destruct, copy);
}

int32_t RwXform_SetExtensionStream(uint32_t ownerId, RwExtStreamFn read, RwExtStreamFn write,
                                   RwExtSizeFn size) {
    return RwExtensionTable_SetStream(&gXformExtensions, ownerId, read, write, size);
}

RwAttachable* RwAttachable_SetXform(RwAttachable* object, RwXform* frame) {
    // A non-null frame field is taken to mean that the link is in a list, so a new object must
    // start with it null.
    if (object->xform) RwLink_Unlink(&object->xformLink);
    object->xform = frame;
    if (frame) {
        RwLink_InsertHead(&frame->objects, &object->xformLink);
        RwXform_MarkDirty(frame);
    }
    return object;
}

RwAttachable* RwAttachable_DetachXform(RwAttachable* object) {
    if (object->xform) RwLink_Unlink(&object->xformLink);
    return object;
}
