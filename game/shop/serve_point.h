#pragma once
// One counter position: where its queue starts and runs, where the staff
// member stands, and who is posted and queued there.

#include <cstdint>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/matrix.h"

class Actor;
class Customer;
class GeneralStaff;
class Worker;
class Zinnet;

class ServePoint {
public:
    static constexpr int32_t kQueueSlots = 10;

    ServePoint() = default;
    // The layout found once at load: the queue locator moved onto the free
    // cell at the queue's head (its at runs along the queue), the register
    // and serve locators, the free cell the staff member stands on, and the
    // free cells of the line from the head back.
    explicit ServePoint(const RwXformMatrix& queueFrame,
                        const RwXformMatrix* registerLocator = nullptr,
                        const RwXformMatrix* serveLocator = nullptr, RwVec3 servePos = {},
                        std::vector<RwVec3> queueSlots = {});

    const RwXformMatrix& Frame() const { return frame_; }
    const RwVec3& QueueHead() const { return frame_.pos; }
    const RwVec3& ServePos() const { return servePos_; }
    const RwXformMatrix* RegisterLocator() const { return registerLocator_; }
    const RwXformMatrix* ServeLocator() const { return serveLocator_; }
    const std::vector<RwVec3>& QueueSlots() const { return queueSlots_; }
    // Where the staff member hands over: the serve locator, else servePos.
    const RwVec3& CounterSpot() const { return serveLocator_ ? serveLocator_->pos : servePos_; }

    // The strip in the frame's space where arrivals join the line; height
    // is not looked at.
    void MarkOutRegion(const RwBounds3& box) { region_ = box; }
    bool RegionHolds(const RwVec3& point) const;

    // Someone is posted at the counter (a girl, or general staff), or has
    // left it; customers queue only at a taken point.
    bool IsTaken() const { return taken_; }
    void Take() { taken_ = true; }
    void Free() { taken_ = false; }

    Zinnet* Girl() const { return girl_; }
    GeneralStaff* Staff() const { return staff_; }
    // Who serves here: the girl before general staff.
    Worker* Server() const;
    void Post(Zinnet* girl) { girl_ = girl; }
    void Post(GeneralStaff* staff) { staff_ = staff; }
    // The member leaves the counter, which is free again.
    void Release(const Worker* member);

    // The customers sent to this counter, in the order they were sent; those
    // that reached the strip form the line, whose newest is LastInLine.
    const std::vector<Customer*>& Queue() const { return queue_; }
    void Join(Customer* customer) { queue_.push_back(customer); }
    // False when the actor was not queued here.
    bool Leave(const Actor* actor);
    void EmptyQueue();
    Actor* LastInLine() const { return lastInLine_; }
    // A newcomer lines up at the end, or the last steps out and the line
    // ends at the one ahead (nobody: the line is empty).
    void EndLineAt(Actor* last) { lastInLine_ = last; }

    // A customer at the counter waits for the staff member to come free; the
    // shop's tick calls it over once someone is.
    bool WantsService() const { return serviceWanted_; }
    void AskForService() { serviceWanted_ = true; }
    void MarkServiceCalled() { serviceWanted_ = false; }

private:
    RwXformMatrix frame_{};
    RwVec3 servePos_{};
    const RwXformMatrix* registerLocator_ = nullptr;
    const RwXformMatrix* serveLocator_ = nullptr;
    std::vector<RwVec3> queueSlots_;
    RwBounds3 region_{};
    Zinnet* girl_ = nullptr;
    GeneralStaff* staff_ = nullptr;
    std::vector<Customer*> queue_;
    Actor* lastInLine_ = nullptr;
    bool serviceWanted_ = false;
    bool taken_ = false;
};
