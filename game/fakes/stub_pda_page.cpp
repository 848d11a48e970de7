/*
 * Logs each call under the page's id before passing it to PdaPage, so the log holds the call even
 * when the base then fails. Activation loads the page's animation, and the handlers bound to its
 * labels lead into the organiser's navigation functions.
 */
#include "game/fakes/stub_pda_page.h"

#include <new>
#include <string>

#include "framework/ui/pda_navigation.h"
#include "game/fakes/fake_log.h"
#include "game/screens/organiser/pda_exit.h"
#include "game/screens/organiser/pda_page_ids.h"

void StubPdaPage::Record(const std::string& what) {
    FakeLog_Add(std::to_string(GetID()) + " " + what);
}

bool StubPdaPage::Init() {
    Record("Init");
    return PdaPage::Init();
}

bool StubPdaPage::Cleanup() {
    Record("Cleanup");
    return PdaPage::Cleanup();
}

bool StubPdaPage::Update(float dt) {
    Record("Update");
    return PdaPage::Update(dt);
}

bool StubPdaPage::Render() {
    Record("Render");
    return PdaPage::Render();
}

bool StubPdaPage::OnResize(int width, int height) {
    Record("OnResize " + std::to_string(width) + " " + std::to_string(height));
    return PdaPage::OnResize(width, height);
}

bool StubPdaPage::OnActivate(bool activating) {
    Record(std::string("OnActivate ") + (activating ? "1" : "0"));
    // Loading is attempted only on activation and while there is no player. A failure returns
    // before the base sees the activation, so the next one can try again.
    if (activating && !player && !LoadAnimation(PdaPage_Animation(id_), false)) return false;
    return PdaPage::OnActivate(activating);
}

void StubPdaPage::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("back", &StubPdaPage::OnBack);
    BindLabel("main", &StubPdaPage::OnMain);
    BindLabel("exit", &StubPdaPage::OnExit);
}

void StubPdaPage::OnBack(Rt2dMessage*) { PdaGoBack(id_); }

void StubPdaPage::OnMain(Rt2dMessage*) { PdaGoToPage(PdaPageId::Main, true); }

void StubPdaPage::OnExit(Rt2dMessage*) { PdaExit(); }

bool StubPdaPage::OnKey(KeyboardDevice* keyboard, int key, bool down) {
    Record("OnKey " + std::to_string(key) + (down ? " 1" : " 0"));
    // With consumeKeys set the base never sees the key.
    return consumeKeys || PdaPage::OnKey(keyboard, key, down);
}

bool StubPdaPage::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                          int released) {
    Record("OnMouse " + std::to_string(dx) + " " + std::to_string(dy) + " " +
           std::to_string(wheel) + " " + std::to_string(pressed) + " " + std::to_string(released));
    return PdaPage::OnMouse(mouse, dx, dy, wheel, pressed, released);
}

PdaPage* FakeGame_MakePdaPage(int id) {
    // A caller cannot tell an id without an animation from a failed allocation: both give null.
    if (!PdaPage_Animation(id)) return nullptr;
    return new (std::nothrow) StubPdaPage(id);
}
