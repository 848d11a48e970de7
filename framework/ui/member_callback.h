#pragma once

// An event handler bound as an object, one of its member functions taking a
// 32-bit integer, and the integer handed to it on every invocation.

#include <cstdint>
#include <memory>

class MemberCallback {
public:
    explicit MemberCallback(int32_t initArgument) : argument(initArgument) {}
    virtual ~MemberCallback() = default;
    MemberCallback(const MemberCallback&) = delete;
    MemberCallback& operator=(const MemberCallback&) = delete;

    // Calls the member on the object when both are set. The callee may delete
    // this callback (with the widget owning it): nothing is touched after.
    virtual void Invoke(int32_t value) = 0;

    int32_t argument;
};

template <class T>
class MemberCallbackOf final : public MemberCallback {
public:
    using Member = void (T::*)(int32_t);
    MemberCallbackOf(T* object, Member member, int32_t initArgument)
        : MemberCallback(initArgument), object_(object), member_(member) {}
    void Invoke(int32_t value) override {
        if (object_ && member_) (object_->*member_)(value);
    }

private:
    T* object_;
    Member member_;
};

template <class T>
std::unique_ptr<MemberCallback> MakeCallback(T* object, void (T::*member)(int32_t),
                                             int32_t argument = 0) {
    return std::make_unique<MemberCallbackOf<T>>(object, member, argument);
}
