// Two reference counts per object: the public count the caller sees through AddRef and
// Release, and the holds the device keeps on what it has bound (and a resource keeps on
// its device). The object is freed when both reach 0, so a binding never dangles and a
// Release still answers the caller's count as the platform does.
#pragma once

#include <cstdint>

namespace d3d9 {

class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    uint32_t AddPublic();
    // A release past 0 answers 0 and changes nothing.
    uint32_t ReleasePublic();
    void Hold();
    void Drop();

    // The object whose counts stand for this one: surfaces of a texture or a swap chain
    // count on their container.
    virtual Lifetime& Keeper() { return *this; }

protected:
    virtual ~Lifetime() = default;
    // Called once when the public count reaches 0, with a hold in place, so that the
    // object can drop what it holds itself (a device its bindings).
    virtual void LastPublicReleased() {}

private:
    uint32_t public_ = 1;
    uint32_t holds_ = 0;
};

}  // namespace d3d9
