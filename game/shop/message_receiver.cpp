/*
 * Builds tagged messages and drives a receiver's updates. RunUpdate makes one main Update, then
 * repeats Update for as long as carried time is left, up to a cap; extra time set by the main pass
 * joins the first repeat. The answer Update gives does not steer the repeats.
 */
#include "game/shop/message_receiver.h"

#include <utility>

#include "framework/app/main_framework.h"

namespace {

float ClampTime(float t) {
    // Written as a negated test so that NaN also becomes 0.
    if (!(t > 0.0f)) return 0.0f;
    return t < MessageReceiver::kMaxTime ? t : MessageReceiver::kMaxTime;
}

bool ApplicationPaused() {
    const MainFramework* app = GetApplication();
    return app && app->menuOpen;
}

}  // namespace

ActorMessage ActorMessage::Plain(int32_t type) {
    ActorMessage message;
    message.type = type;
    return message;
}

ActorMessage ActorMessage::Number(int32_t type, int32_t number) {
    ActorMessage message = Plain(type);
    message.kind = Kind::kNumber;
    message.value.number = number;
    return message;
}

ActorMessage ActorMessage::WithActor(int32_t type, Actor* actor) {
    ActorMessage message = Plain(type);
    message.kind = Kind::kActor;
    message.value.actor = actor;
    return message;
}

ActorMessage ActorMessage::WithServePoint(int32_t type, ServePoint* servePoint) {
    ActorMessage message = Plain(type);
    message.kind = Kind::kServePoint;
    message.value.servePoint = servePoint;
    return message;
}

bool MessageReceiver::Update(float) { return true; }

void MessageReceiver::AddCarriedTime(float t) { carriedTime_ = ClampTime(carriedTime_ + t); }

void MessageReceiver::SetExtraTime(float t) { extraTime_ = ClampTime(t); }

float MessageReceiver::TakeCarriedTime() { return std::exchange(carriedTime_, 0.0f); }

float MessageReceiver::TakeExtraTime() { return std::exchange(extraTime_, 0.0f); }

int32_t MessageReceiver::TakeRerunsMade() { return std::exchange(rerunsMade_, 0); }

bool MessageReceiver::RunUpdate(float* dt) {
    if (ApplicationPaused()) *dt = 0.0f;
    inMainUpdate_ = true;
    // Time carried from before this call is discarded; what the main Update adds is what counts.
    carriedTime_ = 0.0f;
    Update(*dt);
    // With 0.5 carried and 0.25 extra, the first repeat runs with 0.75.
    if (extraTime_ > 0.0f) carriedTime_ += extraTime_;
    inMainUpdate_ = false;
    int32_t reruns = 0;
    while (carriedTime_ > 0.0f) {
        if (reruns == kMaxReruns) {
            carriedTime_ = 0.0f;
            ++droppedReruns_;
            break;
        }
        ++reruns;
        ++rerunsMade_;
        // The carried time is zeroed before Update runs, so whatever that Update adds asks for
        // another pass.
        Update(TakeCarriedTime());
    }
    // Extra time set during a repeat is dropped here.
    extraTime_ = 0.0f;
    return true;
}
