#pragma once
// The 2D toolkit and its player module open over a camera of their own, for
// the rows whose work plays 2D animations (menu pages, the city's contacts
// book); everything is closed again when it goes. Needs the engine started.

#include <cstdint>

struct RwCamera;

namespace bench {

class Toolkit2D {
public:
    Toolkit2D() = default;
    ~Toolkit2D();
    Toolkit2D(const Toolkit2D&) = delete;
    Toolkit2D& operator=(const Toolkit2D&) = delete;

    // False when the camera, its raster, the toolkit or the player fails.
    bool Open(int32_t width, int32_t height);

private:
    RwCamera* camera_ = nullptr;
    bool playerOpen_ = false;
};

}  // namespace bench
