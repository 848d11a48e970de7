#include "platform/d3d9/lifetime.h"

namespace d3d9 {

uint32_t Lifetime::AddPublic() { return ++public_; }

uint32_t Lifetime::ReleasePublic() {
    if (public_ == 0) return 0;
    if (--public_ > 0) return public_;
    Hold();
    LastPublicReleased();
    Drop();  // may free this object: nothing is touched afterwards
    return 0;
}

void Lifetime::Hold() { ++holds_; }

void Lifetime::Drop() {
    if (holds_ == 0) return;
    if (--holds_ == 0 && public_ == 0) delete this;
}

}  // namespace d3d9
