/*
 * Answers launches from a script: a refused launch is logged and counted but does not touch the
 * scene, while CleanupGame and End both set it to null.
 */
#include "game/fakes/mini_game_host.h"

#include <string>

#include "game/fakes/fake_log.h"

bool FakeMiniGameHost::Launch(int type, ShopScene* shopScene) {
    ++launches;
    bool answer = true;
    // Checked first because front and pop_front on an empty deque are undefined.
    if (!launchAnswers.empty()) {
        answer = launchAnswers.front();
        launchAnswers.pop_front();
    }
    FakeLog_Add("MiniGameHost Launch " + std::to_string(type) + (shopScene ? " shop" : " city") +
                (answer ? " 1" : " 0"));
    if (answer) SetScene(shopScene);
    return answer;
}

void FakeMiniGameHost::CleanupGame() {
    ++cleanups;
    FakeLog_Add("MiniGameHost CleanupGame");
    SetScene(nullptr);
}

void FakeMiniGameHost::End() {
    FakeLog_Add("MiniGameHost End");
    SetScene(nullptr);
    MarkEnded();
}
