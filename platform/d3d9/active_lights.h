// The lights a device has enabled, in the order they were enabled. The interface lets
// no more lights be on at once than the caps' MaxActiveLights.
#pragma once

#include <array>
#include <cstdint>

#include "platform/d3d9/d3d9.h"

namespace d3d9 {

constexpr uint32_t kMostActiveLights = 8;

class ActiveLights {
public:
    // D3DERR_INVALIDCALL for one light more than `most` allows (never more than
    // kMostActiveLights); enabling an enabled light, or disabling one that is off, is fine.
    HRESULT Enable(uint32_t index, bool enable, uint32_t most);
    bool IsEnabled(uint32_t index) const;
    uint32_t Count() const { return count_; }
    // The light enabled `order`-th of those on now.
    uint32_t At(uint32_t order) const { return indices_[order]; }
    void Clear() { count_ = 0; }

private:
    std::array<uint32_t, kMostActiveLights> indices_{};
    uint32_t count_ = 0;
};

}  // namespace d3d9
