#pragma once
// Situations of the tutorial screen a script would take many steps to
// reach: the cursor on a given step, a tutorial marked running without a
// tutorial game, the box left shown, hidden or collapsed, the buttons a
// press left, an action pending, the gates of the awaited action open.

#include "game/screens/tutorial_screen.h"

class TutorialScreenTestSeam {
public:
    static void StandAt(TutorialScreen& screen, XmlNode* step) { screen.cursor_ = step; }
    static void LetATutorialRun(TutorialScreen& screen, bool on) { screen.running_ = on; }
    static void LeaveBoxShown(TutorialScreen& screen, bool shown) { screen.boxShown_ = shown; }
    static void CollapseBox(TutorialScreen& screen) { screen.collapsed_ = true; }
    static void RunInHelpMode(TutorialScreen& screen, bool on) { screen.helpMode_ = on; }
    static void AskToQuit(TutorialScreen& screen) { screen.quitConfirmation_ = true; }
    static void OfferBack(TutorialScreen& screen) { screen.buttons_.back = true; }
    static void OfferNext(TutorialScreen& screen, bool on) { screen.buttons_.next = on; }
    static void PendAction(TutorialScreen& screen, TutorialScreen::PendingAction action) {
        screen.pendingAction_ = action;
    }
    static void AllowCtrl(TutorialScreen& screen) { screen.ctrlAllowed_ = true; }
    static void AllowMouse(TutorialScreen& screen, bool on) { screen.mouseAllowed_ = on; }
    static void ShowingEventMessage(TutorialScreen& screen, bool on) { screen.eventMessage_ = on; }
};
