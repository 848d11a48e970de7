/*
 * Maps handle values to the objects they own, through a vector of reusable slots. Add fills a slot
 * and packs its number, its generation and the table's tag into the handle; Find, Share and Remove
 * decode it again through IndexOf, under the table's mutex. Remove moves the slot on to another
 * generation, so the closed handle no longer matches when the slot is used again. CloseHandle
 * applies this to the one table that KernelObjects answers.
 */
#include "platform/win32/handle_table.h"

#include "platform/win32/error.h"
#include "platform/win32/handle.h"

namespace win32 {

namespace {

// Handle value: generation in the high 32 bits, tag in bits 28-31, slot + 1
// below. It is never null and never INVALID_HANDLE_VALUE.
constexpr uint32_t kSlotBits = 28;
constexpr uint32_t kMaxSlots = (1u << kSlotBits) - 1;

// Generation 1, tag 1 and index 0 give 0x110000001.
uintptr_t Encode(uint32_t generation, uint32_t tag, uint32_t index) {
    return (uintptr_t{generation} << 32) | (uintptr_t{tag} << kSlotBits) | (index + 1);
}

}  // namespace

HandleTable::HandleTable(uint32_t tag) : tag_(tag) {}

// When the table is full, the object is destroyed along with the parameter.
HANDLE HandleTable::Add(std::unique_ptr<HandleObject> object) {
    std::lock_guard lock(mutex_);
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else if (slots_.size() < kMaxSlots) {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    } else {
        return nullptr;
    }
    Slot& slot = slots_[index];
    slot.object = std::move(object);
    return reinterpret_cast<HANDLE>(Encode(slot.generation, tag_, index));
}

// The caller must hold mutex_.
int64_t HandleTable::IndexOf(HANDLE handle) const {
    const auto value = reinterpret_cast<uintptr_t>(handle);
    const auto low = static_cast<uint32_t>(value);
    if ((low >> kSlotBits) != tag_) return -1;
    // Slot bits of zero wrap to 0xFFFFFFFF here, which the bounds check below refuses.
    const uint32_t index = (low & kMaxSlots) - 1;
    if (index >= slots_.size()) return -1;
    const Slot& slot = slots_[index];
    if (!slot.object || Encode(slot.generation, tag_, index) != value) return -1;
    return index;
}

// The pointer is good only while the handle stays open; a caller that may overlap with Remove
// needs Share.
HandleObject* HandleTable::Find(HANDLE handle) const {
    std::lock_guard lock(mutex_);
    const int64_t index = IndexOf(handle);
    return index < 0 ? nullptr : slots_[index].object.get();
}

std::shared_ptr<HandleObject> HandleTable::Share(HANDLE handle) const {
    std::lock_guard lock(mutex_);
    const int64_t index = IndexOf(handle);
    return index < 0 ? nullptr : slots_[index].object;
}

bool HandleTable::Remove(HANDLE handle) {
    std::shared_ptr<HandleObject> object;
    {
        std::lock_guard lock(mutex_);
        const int64_t index = IndexOf(handle);
        if (index < 0) return false;
        Slot& slot = slots_[index];
        object = std::move(slot.object);
        // Generation 0xFFFFFFFF with the top slot would spell INVALID_HANDLE_VALUE.
        slot.generation = slot.generation == 0xFFFFFFFEu ? 1 : slot.generation + 1;
        freeSlots_.push_back(static_cast<uint32_t>(index));
    }
    // The object is destroyed here (or by its last holder), outside the lock:
    // closing may block.
    return true;
}

HandleTable& KernelObjects() {
    static HandleTable table(1);
    return table;
}

BOOL CloseHandle(HANDLE object) {
    if (!KernelObjects().Remove(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

}  // namespace win32
