#pragma once
// A member's two errands away from the post: the break she is sent on and
// the calming of a customer who slipped, each requested, then walked to
// and stayed at. The break's time runs on the member's action timer.

class Actor;

class WorkerErrands {
public:
    // A break asked for, unless one is asked for already.
    void RequestBreak() {
        breakRequested_ = true;
        onBreak_ = false;
    }
    bool BreakRequested() const { return breakRequested_; }
    void TakeBreakRequest() { breakRequested_ = false; }
    // At the break spot: the stay runs once its timer is started.
    void ArriveOnBreak(bool arrived) { onBreak_ = arrived; }
    bool OnBreak() const { return onBreak_; }
    void StartBreakTimer() { breakTimerStarted_ = true; }
    bool BreakTimerStarted() const { return breakTimerStarted_; }
    void EndBreak() { onBreak_ = breakTimerStarted_ = false; }
    // A break whose timer runs is cut short; false when none ran.
    bool CutBreakShort();

    // A customer to calm, unless one is being seen to already.
    void RequestCalm(Actor* target);
    void CancelCalm();
    bool CalmRequested() const { return calmRequested_; }
    void TakeCalmRequest() { calmRequested_ = false; }
    void StartCalming(float seconds);
    // True once the calming's time is over.
    bool CalmingOver(float dt);
    bool Calming() const { return calming_; }
    // The customer she is on her way to calm or help, not owned.
    Actor* CalmTarget() const { return calmTarget_; }
    void ForgetCalmTarget() { calmTarget_ = nullptr; }

    // Every request and stay dropped; the target is kept.
    void DropAll();
    // The break or the calming asked again after the member stopped all.
    void AskBreakAgain() { breakRequested_ = true; }
    void AskCalmAgain() {
        calmRequested_ = true;
        calming_ = false;
    }

private:
    bool breakRequested_ = false;
    bool onBreak_ = false;
    bool breakTimerStarted_ = false;
    bool calmRequested_ = false;
    bool calming_ = false;
    float calmTimer_ = 0.0f;
    Actor* calmTarget_ = nullptr;  // not owned
};
