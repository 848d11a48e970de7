// Fuzz target: frame lists.

#include <vector>

#include "engine/core/chunk.h"
#include "engine/core/xform.h"
#include "engine/core/xform_stream.h"
#include "harness.h"

namespace {

void readFrameList(const uint8_t* data, size_t size) {
    fuzz::InputStream input(data, size);
    RwXformList list{};
    if (!fuzz::FindChunk(input.get(), RW_CHUNK_FRAME_LIST) ||
        !RwXformList_ReadChunk(input.get(), &list))
        return;
    // Roots are gathered before any tree is destroyed, because the test reads each frame's parent,
    // which must still exist. With B under A and C alone, destroying A and C covers all three.
    std::vector<RwXform*> roots;
    for (int32_t i = 0; i < list.count; ++i)
        if (!list.frames[i]->parent) roots.push_back(list.frames[i]);
    for (RwXform* root : roots) RwXform_DestroyTree(root);
    RwXformList_Release(&list);
}

}  // namespace

VELLORAN_FUZZ_TARGET(frame_list) { return fuzz::Run(data, size, readFrameList); }
