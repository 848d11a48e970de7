// Seeds of the skeletal readers: the skinned box's clump, whose frames carry
// a bone tree and whose geometry carries a skin (a seed of the clump target),
// and its bend animation.

#include "engine/plugins/key_anim.h"
#include "harness.h"
#include "seeds.h"
#include "tests/support/skinned_box.h"

namespace seeds {

void WriteSkeletal() {
    const Bytes both = test::skinned_box::Write();
    if (both.empty()) fuzz::Fail("the skinned box was not written");
    Save("clump", "skinned_box", both);
    Bytes anim = Written([](RwByteStream* s) {
        RtKeyAnim* bend = test::skinned_box::MakeBendAnim();
        const bool ok = bend && RtKeyAnim_StreamWrite(bend, s);
        if (bend) RtKeyAnim_Destroy(bend);
        return ok;
    });
    Save("key_anim", "bend", anim);
}

}  // namespace seeds
