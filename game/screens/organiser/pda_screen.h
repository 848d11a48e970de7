#pragma once

// The organiser (screen 0x8000): owns its 23 pages, keeps the history of the
// pages visited (Main at the bottom, the page shown on top), routes keys and
// the mouse to the active pages of the history and leaves on Esc, P and
// Home's way back to Main. It also holds what the pages share for the run:
// the pending staff allocations, the wholesale carts and, from Init to
// Cleanup, the shared textures.

#include <map>
#include <memory>
#include <vector>

#include "framework/app/screen.h"
#include "game/screens/organiser/pda_textures.h"
#include "game/screens/organiser/pending_allocations.h"
#include "game/screens/organiser/wholesale_carts.h"

class PdaPage;

class PdaScreen : public Screen {
public:
    // Makes the page of a registered id (null: the id stays unregistered).
    using PageFactory = PdaPage* (*)(int id);

    explicit PdaScreen(PageFactory makePage);
    ~PdaScreen() override;

    int GetID() override;
    // Loads the shared textures, then makes, registers and starts every page
    // in creation order; a page's own Init answer is not used.
    bool Init() override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    // Every page, in ascending id order; the first false ends the walk.
    bool OnResize(int width, int height) override;
    // Opening always starts on Main; closing deactivates the top page and
    // keeps the history for the day end.
    bool OnActivate(bool active) override;
    // The top page follows: the help screen suspends it this way.
    bool SetShown(bool shown) override;
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;

    const std::vector<int>& GetHistory() const { return history_; }
    // 0 when the history is empty.
    int GetTopPageId() const;
    // Null for an id with no page.
    PdaPage* FindPage(int id) const;
    // Shows the page on top (Main empties the history first), the former
    // top deactivated when fromId is not 0. An id with no page changes
    // nothing and answers false; else the page's activation answer.
    bool GoToPage(int toId, int fromId);
    // From Main the organiser is left; otherwise back one page, Main never
    // removed.
    void GoBack(int id);
    // The history back to [Main] with no page told, the menu origin
    // recomputed and no staff member selected (a new game or city).
    void ResetToMain();
    // The history replaced by a saved one that leads from Main to the page
    // on top now through registered pages; false, nothing changed, else.
    bool RestoreHistory(const std::vector<int>& history);

    PendingAllocations& Pending() { return pending_; }
    WholesaleCarts& Carts() { return carts_; }
    const PdaTextures& Textures() const { return textures_; }

private:
    void Activate(int id, bool active);
    // The top page off, [Main] on.
    void ShowMainAlone();
    // Esc: out of a wholesale page (the browse and checkout pages empty
    // both carts), back one page elsewhere. False while it is not the
    // organiser's key (a tutorial runs, or there is no tutorial screen).
    bool LeaveOnEscape();
    // Ctrl + left press on a page with a help topic asks the help screen
    // for it, once a press.
    void CheckHelpGesture();

    PageFactory makePage_;
    std::map<int, std::unique_ptr<PdaPage>> pages_;
    std::vector<int> history_;
    PendingAllocations pending_;
    WholesaleCarts carts_;
    PdaTextures textures_;
    bool texturesLoaded_ = false;
    bool helpButtonHeld_ = false;
};

// The program's organiser, null when there is none.
PdaScreen* GetOrganiser();
