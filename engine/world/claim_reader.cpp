#include "engine/world/claim_reader.h"

#include "engine/core/extension.h"
#include "engine/world/render_claim.h"

bool RpRenderClaim_ReadExtensions(RwExtensionTable* table, RwByteStream* stream, void* object) {
    RpRenderClaim claim;
    // A claim left by a read that failed part way belongs to no object.
    RpRenderClaim_Take(&claim);
    if (!RwExtensionTable_ReadChunk(table, stream, object)) return false;
    if (RpRenderClaim_Take(&claim))
        RwExtensionTable_InvokeRenderClaim(table, claim.ownerId, object, claim.extra);
    return true;
}
