#pragma once

// An organiser page whose own class is not built yet: it plays the page's
// animation (loaded at its first activation, tried again while missing)
// and answers its "back", "main" and "exit" buttons, so every page can be
// reached and left.

#include "framework/ui/pda_page.h"

class PageStandIn : public PdaPage {
public:
    explicit PageStandIn(int id) : id_(id) {}

    int GetID() override { return id_; }
    // False, with nothing else done, when the animation cannot be loaded.
    bool OnActivate(bool active) override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    void OnBack(Rt2dMessage* message);
    void OnMain(Rt2dMessage* message);
    void OnExit(Rt2dMessage* message);

private:
    int id_;
};

// The program's pages: the built pages' own classes, a stand-in for every other registered id
// until the page's own class lands; null for any other id.
PdaPage* Organiser_MakePage(int id);
