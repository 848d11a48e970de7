#pragma once
// An owning pointer for the engine's objects that are freed by a release
// function rather than by delete: `ReleasedBy<RWSfile, &RWSfile::Release>`
// or `ReleasedBy<SoundInstance, &SoundInstance_Release>`. The function may
// be a member or a free function taking the pointer (by value or by
// reference).

#include <functional>
#include <memory>

template <auto Release>
struct ReleaseWith {
    template <class T>
    void operator()(T* object) const {
        std::invoke(Release, object);
    }
};

template <class T, auto Release>
using ReleasedBy = std::unique_ptr<T, ReleaseWith<Release>>;
