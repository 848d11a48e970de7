#pragma once
// Places integer rectangles side by side in one bin, one request at a time:
// a guillotine packer over free rectangles kept lowest first, taking the
// first that fits. A shelf stands its products by their footprints with it.

#include <cstdint>
#include <memory>
#include <vector>

struct PackBin;

// A free, pending or placed rectangle.
struct PackRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    PackBin* bin = nullptr;  // null while pending
};

struct PackBin {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<std::unique_ptr<PackRect>> placed;
};

class RectPacker {
public:
    RectPacker() = default;
    // A copy has rectangles of its own, the placed ones in its own bin.
    RectPacker(const RectPacker& other);
    RectPacker& operator=(const RectPacker& other);
    RectPacker(RectPacker&&) = default;
    RectPacker& operator=(RectPacker&&) = default;

    void Init(int32_t width, int32_t height);
    // Pending until packed; the packer owns it.
    PackRect* Request(int32_t width, int32_t height);
    // Places every pending request, tallest first; false when one does not
    // fit, which then stays first in the pending list.
    bool Pack();
    // False when nothing is pending.
    bool CancelFirstRequest();
    // Everything deleted and the bin size 0.
    void Reset();

    // The size Init gave, 0 after a reset.
    int32_t BinWidth() const { return binWidth_; }
    int32_t BinHeight() const { return binHeight_; }
    // Ascending by (height, width).
    const std::vector<std::unique_ptr<PackRect>>& FreeRects() const { return freeRects_; }
    const std::vector<std::unique_ptr<PackRect>>& Pending() const { return pending_; }
    // Made at the first pack; there is never more than one.
    const PackBin* Bin() const { return bin_.get(); }

private:
    int32_t binWidth_ = 0;
    int32_t binHeight_ = 0;
    std::vector<std::unique_ptr<PackRect>> freeRects_;
    std::vector<std::unique_ptr<PackRect>> pending_;
    std::unique_ptr<PackBin> bin_;

    void InsertFree(std::unique_ptr<PackRect> rect);
    void InsertPending(std::unique_ptr<PackRect> rect);
    // The first free rectangle q fits in, or freeRects_.end().
    std::vector<std::unique_ptr<PackRect>>::iterator FindFree(const PackRect& q);
    // Splits p around q, which takes p's corner; p is deleted.
    void Place(std::unique_ptr<PackRect> p);
};
