// Seeds of the played model: the skinned box carrying two delta targets,
// its bend and turn animations and a delta-shape animation, in one stream.

#include "engine/plugins/key_anim.h"
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"
#include "harness.h"
#include "seeds.h"
#include "tests/support/scene_model_data.h"

namespace seeds {

namespace {

Bytes keyAnim(RtKeyAnim* anim) {
    return Written([&](RwByteStream* s) {
        const bool ok = anim && RtKeyAnim_StreamWrite(anim, s);
        if (anim) RtKeyAnim_Destroy(anim);
        return ok;
    });
}

void append(Bytes* bytes, const Bytes& more) { bytes->insert(bytes->end(), more.begin(), more.end()); }

}  // namespace

void WriteModels() {
    Bytes stream = Written([](RwByteStream* s) {
        RpClump* clump = test::model::MakeClump({"smile", "blink"});
        const bool ok = clump && RpClump_StreamWrite(clump, s);
        if (clump) RpClump_Destroy(clump);
        return ok;
    });
    append(&stream, keyAnim(test::skinned_box::MakeBendAnim()));
    append(&stream, keyAnim(test::model::MakeTurnAnim(90.0f, 0.5f)));
    append(&stream, DeltaShapeAnimation());
    Save("model_play", "skinned_box", stream);
}

}  // namespace seeds
