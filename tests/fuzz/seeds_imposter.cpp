// Seeds of the imposter atlas target: an atlas as the imposter stores it,
// and one whose durations chunk claims more bytes than it has.

#include "engine/core/image/raster_format.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "framework/scene/imposter_file.h"
#include "seeds.h"

namespace seeds {

void WriteImposters() {
    RwTex* atlas =
        RwTex_Create(RwSurface_Create(8, 8, 32, uint32_t(RW_SURFACE_TEXTURE) | RW_FORMAT_8888));
    RwTex_SetName(atlas, "atlas");
    const Bytes stored = Written([&](RwByteStream* s) {
        return ImposterFile_Write(s, {atlas, 1.0f, 1.2f, 10});
    });
    RwTex_Release(atlas);
    Save("imposter_file", "atlas", stored);
    Bytes longer = stored;
    PutU32(&longer, stored.size() - 20, 0x7FFFFFFF);
    Save("imposter_file", "durations-length", longer);
}

}  // namespace seeds
