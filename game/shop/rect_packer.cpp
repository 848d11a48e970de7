#include "game/shop/rect_packer.h"

#include <algorithm>
#include <utility>

namespace {

using RectList = std::vector<std::unique_ptr<PackRect>>;

std::unique_ptr<PackRect> CopyRect(const PackRect& rect, PackBin* bin) {
    auto copy = std::make_unique<PackRect>(rect);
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
    binWidth = other.binWidth;
    binHeight = other.binHeight;
    bin.reset();
    if (other.bin) {
        bin = std::make_unique<PackBin>();
        bin->width = other.bin->width;
        bin->height = other.bin->height;
        bin->placed = CopyList(other.bin->placed, bin.get());
    }
    freeRects = CopyList(other.freeRects, bin.get());
    pending = CopyList(other.pending, bin.get());
    return *this;
}

void RectPacker::Init(int32_t width, int32_t height) {
    binWidth = width;
    binHeight = height;
}

PackRect* RectPacker::Request(int32_t width, int32_t height) {
    auto rect = std::make_unique<PackRect>();
    rect->width = width;
    rect->height = height;
    PackRect* request = rect.get();
    pending.push_back(std::move(rect));
    return request;
}

void RectPacker::InsertFree(std::unique_ptr<PackRect> rect) {
    const auto before = std::find_if(freeRects.begin(), freeRects.end(), [&](const auto& e) {
        return e->height > rect->height || (e->height == rect->height && e->width > rect->width);
    });
    freeRects.insert(before, std::move(rect));
}

void RectPacker::InsertPending(std::unique_ptr<PackRect> rect) {
    const auto before = std::find_if(pending.begin(), pending.end(), [&](const auto& e) {
        return e->height < rect->height || (e->height == rect->height && e->width < rect->width);
    });
    pending.insert(before, std::move(rect));
}

RectList::iterator RectPacker::FindFree(const PackRect& q) {
    return std::find_if(freeRects.begin(), freeRects.end(),
                        [&](const auto& p) { return Fits(q, p->width, p->height); });
}

void RectPacker::Place(std::unique_ptr<PackRect> p) {
    std::unique_ptr<PackRect> q = std::move(pending.front());
    pending.erase(pending.begin());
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
    RectList requests = std::move(pending);
    pending.clear();
    for (auto& request : requests) InsertPending(std::move(request));
    while (!pending.empty()) {
        const auto found = FindFree(*pending.front());
        if (found != freeRects.end()) {
            std::unique_ptr<PackRect> p = std::move(*found);
            freeRects.erase(found);
            Place(std::move(p));
            continue;
        }
        // A request larger than a new bin leaves the packer without one.
        if (bin || !Fits(*pending.front(), binWidth, binHeight)) return false;
        bin = std::make_unique<PackBin>();
        bin->width = binWidth;
        bin->height = binHeight;
        Place(std::unique_ptr<PackRect>(new PackRect{0, 0, binWidth, binHeight, bin.get()}));
    }
    return true;
}

bool RectPacker::CancelFirstRequest() {
    if (pending.empty()) return false;
    pending.erase(pending.begin());
    return true;
}

void RectPacker::Reset() {
    pending.clear();
    freeRects.clear();
    bin.reset();
    binWidth = 0;
    binHeight = 0;
}
