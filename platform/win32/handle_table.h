#pragma once

// The objects behind handles. A handle is a slot number with a generation,
// never a pointer, so a closed or made-up handle is refused instead of being
// dereferenced.

#include "platform/win32/types.h"

#include <memory>
#include <mutex>
#include <vector>

namespace win32 {

class HandleObject {
public:
    virtual ~HandleObject() = default;
};

class HandleTable {
public:
    // tag (1 to 15) keeps the handles of different tables apart.
    explicit HandleTable(uint32_t tag);

    // Null when the table is full.
    HANDLE Add(std::unique_ptr<HandleObject> object);
    // The object, or null for a handle that is not open in this table.
    HandleObject* Find(HANDLE handle) const;
    template <class T>
    T* FindAs(HANDLE handle) const {
        return dynamic_cast<T*>(Find(handle));
    }
    // The object kept alive for the holder even if the handle is closed
    // meanwhile (a wait holds what it waits on), or null.
    std::shared_ptr<HandleObject> Share(HANDLE handle) const;
    // Destroys the object; false for a handle that is not open in this table.
    bool Remove(HANDLE handle);

private:
    struct Slot {
        std::shared_ptr<HandleObject> object;
        uint32_t generation = 1;
    };

    // Slot index of an open handle, or -1.
    int64_t IndexOf(HANDLE handle) const;

    const uint32_t tag_;
    mutable std::mutex mutex_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
};

// Files and the other objects CloseHandle releases.
HandleTable& KernelObjects();

}  // namespace win32
