#pragma once
// Render claims (extension 0x1F of drawables, worlds, sectors and
// materials): a stream names the pipeline owner that renders the object
// and a word for it; after reading the object, its reader takes the claim
// and passes it to that owner's render-claim callback.

#include <cstdint>

struct RpRenderClaim {
    uint32_t ownerId;  // the claiming pipeline's tag
    uint32_t extra;
};

bool RpRenderClaim_Attach();
// The claim read with the last object, forgotten once taken; false when
// none was read since.
bool RpRenderClaim_Take(RpRenderClaim* claim);
