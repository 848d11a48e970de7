#pragma once
// The countdown before a girl with no morale left walks out: the warning
// notice shown, the player's tick on it, then the time running down.

class WalkOutCountdown {
public:
    static constexpr float kFullTime = 30.0f;

    // Full time again, no notice shown.
    void Restart() {
        Refill();
        noticeShown_ = noticeClosed_ = false;
    }
    // Full time again; the notices stay as they are.
    void Refill() { left_ = kFullTime; }
    void NoteNoticeShown() { noticeShown_ = true; }
    void NoteNoticeClosed() { noticeClosed_ = true; }
    void RunDown(float dt) { left_ -= dt; }

    bool NoticeShown() const { return noticeShown_; }
    bool NoticeClosed() const { return noticeClosed_; }
    float TimeLeft() const { return left_; }

private:
    friend class WorkerTestSeam;

    float left_ = kFullTime;
    bool noticeShown_ = false;
    bool noticeClosed_ = false;
};
