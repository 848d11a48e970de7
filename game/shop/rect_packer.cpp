/*
 * Packs requested rectangles into a single bin by cutting up free space. Init gives the size,
 * Request queues a rectangle, and Pack sorts the queue and hands each fitting free rectangle to
 * Place, which splits off what is left. Rectangles move between the lists by owning pointer, so
 * the address Request returned stays good through packing, until the rectangle is cancelled, the
 * packer is reset or it is assigned over.
 */
#include "game/shop/rect_packer.h"

#include <algorithm>
#include <utility>

namespace {

using RectList = std::vector<std::unique_ptr<PackRect>>;

std::unique_ptr<PackRect> CopyRect(const PackRect& rect, PackBin* bin) {
    auto copy = std::make_unique<PackRect>(rect);
    // A set bin pointer is turned to the copy's bin; a pending rectangle keeps its null.
    if (copy->bin) copy->bin = bin;
    return copy;
}

RectList CopyList(const RectList& list, PackBin* bin) {
    RectList copy;
    copy.reserve(list.size());
    for (const auto& rect : list) copy.push_back(CopyRect(*rect, bin));
    return copy;
}

// An empty rectangle is never placed: it would split off free space of no
// width or height.
bool Fits(const PackRect& q, int32_t width, int32_t height) {
    return q.width >= 1 && q.height >= 1 && width >= q.width && height >= q.height;
}

}  // namespace

RectPacker::RectPacker(const RectPacker& other) { *this = other; }

RectPacker& RectPacker::operator=(const RectPacker& other) {
    if (this == &other) return *this;
    binWidth_ = other.binWidth_;
    binHeight_ = other.binHeight_;
    bin_.reset();
    // The new bin has to exist before the lists are copied, because the copied rectangles point to
    // it.
    if (other.bin_) {
        bin_ = std::make_unique<PackBin>();
        bin_->width = other.bin_->width;
        bin_->height = other.bin_->height;
        bin_->placed = CopyList(other.bin_->placed, bin_.get());
    }
    freeRects_ = CopyList(other.freeRects_, bin_.get());
    pending_ = CopyList(other.pending_, bin_.get());
    return *this;
}

// Only the next bin made takes this size; a bin already there keeps its own.
void RectPacker::Init(int32_t width, int32_t height) {
    binWidth_ = width;
    binHeight_ = height;
}

PackRect* RectPacker::Request(int32_t width, int32_t height) {
    auto rect = std::make_unique<PackRect>();
    rect->width = width;
    rect->height = height;
    PackRect* request = rect.get();
    pending_.push_back(std::move(rect));
    return request;
}

// Goes before the first larger entry, so equals keep their order of arrival. Between heights 2 and
// 5, a new height 3 lands in the middle, and FindFree meets low strips before tall ones.
void RectPacker::InsertFree(std::unique_ptr<PackRect> rect) {
    const auto before = std::find_if(freeRects_.begin(), freeRects_.end(), [&](const auto& e) {
        return e->height > rect->height || (e->height == rect->height && e->width > rect->width);
    });
    freeRects_.insert(before, std::move(rect));
}

// The reverse order of InsertFree: the tallest come first, then the widest, and equals stay in
// request order.
void RectPacker::InsertPending(std::unique_ptr<PackRect> rect) {
    const auto before = std::find_if(pending_.begin(), pending_.end(), [&](const auto& e) {
        return e->height < rect->height || (e->height == rect->height && e->width < rect->width);
    });
    pending_.insert(before, std::move(rect));
}

RectList::iterator RectPacker::FindFree(const PackRect& q) {
    return std::find_if(freeRects_.begin(), freeRects_.end(),
                        [&](const auto& p) { return Fits(q, p->width, p->height); });
}

// The front request must already be known to fit p. With p 10 by 8 at (0,0) and a request of 4 by
// 3, the strip above is 10 by 5 at (0,3) and the one to the right 6 by 3 at (4,0).
void RectPacker::Place(std::unique_ptr<PackRect> p) {
    std::unique_ptr<PackRect> q = std::move(pending_.front());
    pending_.erase(pending_.begin());
    std::unique_ptr<PackRect> above;
    std::unique_ptr<PackRect> right;
    // The full-width strip above q, and the strip right of q as high as q.
    if (p->height - q->height >= 1)
        above.reset(new PackRect{p->x, p->y + q->height, p->width, p->height - q->height, p->bin});
    if (p->width - q->width >= 1)
        right.reset(new PackRect{p->x + q->width, p->y, p->width - q->width, q->height, p->bin});
    q->x = p->x;
    q->y = p->y;
    q->bin = p->bin;
    p->bin->placed.push_back(std::move(q));
    if (above) InsertFree(std::move(above));
    if (right) InsertFree(std::move(right));
}

bool RectPacker::Pack() {
    // Request only appends, so the whole queue is taken out and put back in sorted order.
    RectList requests = std::move(pending_);
    pending_.clear();
    for (auto& request : requests) InsertPending(std::move(request));
    while (!pending_.empty()) {
        const auto found = FindFree(*pending_.front());
        if (found != freeRects_.end()) {
            // Ownership is taken before the erase, which would otherwise delete the rectangle
            // Place is about to split.
            std::unique_ptr<PackRect> p = std::move(*found);
            freeRects_.erase(found);
            Place(std::move(p));
            continue;
        }
        // A request larger than a new bin leaves the packer without one.
        if (bin_ || !Fits(*pending_.front(), binWidth_, binHeight_)) return false;
        bin_ = std::make_unique<PackBin>();
        bin_->width = binWidth_;
        bin_->height = binHeight_;
        Place(std::unique_ptr<PackRect>(new PackRect{0, 0, binWidth_, binHeight_, bin_.get()}));
    }
    return true;
}

bool RectPacker::CancelFirstRequest() {
    if (pending_.empty()) return false;
    // This deletes the rectangle, so the pointer Request gave for it must no longer be used.
    pending_.erase(pending_.begin());
    return true;
}

void RectPacker::Reset() {
    pending_.clear();
    freeRects_.clear();
    bin_.reset();
    // With the size at 0 no request fits, so Init has to come before the next Pack.
    binWidth_ = 0;
    binHeight_ = 0;
}
