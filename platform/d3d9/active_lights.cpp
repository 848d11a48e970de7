/*
 * Keeps the enabled lights packed at the front of a fixed array, where only the first count_
 * entries count.
 */
#include "platform/d3d9/active_lights.h"

#include <algorithm>

namespace d3d9 {

bool ActiveLights::IsEnabled(uint32_t index) const {
    return std::find(indices_.begin(), indices_.begin() + count_, index) !=
           indices_.begin() + count_;
}

HRESULT ActiveLights::Enable(uint32_t index, bool enable, uint32_t most) {
    if (IsEnabled(index) == enable) return D3D_OK;
    if (enable) {
        // The smaller limit wins, so with most at 16 a ninth light is still refused.
        if (count_ >= std::min(most, kMostActiveLights)) return D3DERR_INVALIDCALL;
        indices_[count_++] = index;
        return D3D_OK;
    }
    // Closes the gap in order: 3, 5, 7 without 5 becomes 3, 7.
    count_ = static_cast<uint32_t>(std::remove(indices_.begin(), indices_.begin() + count_, index) -
                                   indices_.begin());
    return D3D_OK;
}

}  // namespace d3d9
