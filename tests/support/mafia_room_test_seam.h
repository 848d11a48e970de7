#pragma once
// The one way the tests reach into the Don's room: one situation its
// behaviour cannot reach without moving the figures on, and reading what
// Init loaded and built and what opening the room left.

#include <string>

#include "framework/ui/nine_panel.h"
#include "game/city/mafia_room.h"

class MafiaRoomTestSeam {
public:
    // --- Situations -------------------------------------------------------
    // The fade-in over, the figures not moved on.
    static void FinishFadeIn(MafiaRoom& room) { room.fadeTimer_ = 0.0f; }

    // --- What the room loaded, built and left -----------------------------
    static const SKBlackBook* LinkedBook(const MafiaRoom& r) { return r.blackBook_; }
    static const OggInterface* Music(const MafiaRoom& r) { return r.music_; }
    static RwCamera* Camera(const MafiaRoom& r) { return r.camera_; }
    static bool OwnsCamera(const MafiaRoom& r) { return r.ownCamera_; }
    static RpWorld* World(const MafiaRoom& r) { return r.world_; }
    static RpLight* SpotLight(const MafiaRoom& r) { return r.spotLight_; }
    static RpLight* AmbientLight(const MafiaRoom& r) { return r.ambientLight_; }
    static SceneModel* Don(const MafiaRoom& r) { return r.don_.get(); }
    static SceneModel* Henchman(const MafiaRoom& r, int i) { return r.henchmen_[i].get(); }
    static bool HudWasActive(const MafiaRoom& r) { return r.hudWasActive_; }
    static NinePanel* MenuPanel(const MafiaRoom& r) { return r.menuPanel_.get(); }
    static NinePanel* DialoguePanel(const MafiaRoom& r) { return r.dialoguePanel_.get(); }
    // The refusal box, which a test closes as the player's tick would.
    static PopupBox& RefusalBox(MafiaRoom& r) { return r.refusalBox_; }
    static const std::u16string& Text(const MafiaRoom& r, int i) { return r.texts_[i]; }
    static const std::u16string& DisplayText(const MafiaRoom& r) { return r.displayText_; }
    static float FadeTimer(const MafiaRoom& r) { return r.fadeTimer_; }
};
