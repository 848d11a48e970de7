#pragma once
// The ground shade image under the city: the grey gradient on the second
// texture of the food wholesaler's patch, spread over the map by that
// patch's texture coordinates. Cars and pedestrians are shaded by the
// ground under them through it.

#include <cstdint>

#include "engine/core/image/bitmap.h"
#include "engine/core/matrix.h"
#include "engine/core/released_by.h"

class RWSfile;
struct RpWorld;

class CityGroundImage {
public:
    using Image = ReleasedBy<RwBitmap, &RwBitmap_Destroy>;

    // From the patch found in the world by the file's locator; none when
    // the patch or its edge does not give one.
    void Build(RpWorld* world, const RWSfile* file);
    // An 8-bit image and the matrix mapping world x and z to its columns and rows.
    void Set(Image image, const RwXformMatrix& toImage);
    void Release() { image_.reset(); }

    // False without an image or off it.
    bool ShadeAt(const RwVec3& point, uint8_t* grey) const;
    const RwBitmap* Picture() const { return image_.get(); }
    const RwXformMatrix& ToImage() const { return toImage_; }
    // World points (y 0) of the texture's corners (0, 0), (1, 0), (0, 1), (1, 1).
    const RwVec3& Corner(int i) const { return corners_[i]; }

private:
    Image image_;
    RwVec3 corners_[4] = {};
    RwXformMatrix toImage_{};
};
