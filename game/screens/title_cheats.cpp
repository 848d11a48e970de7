// The title's typed key sequences.

#include "game/screens/title_cheats.h"
#include "framework/app/sound_instance.h"
#include "framework/app/sound_interfaces.h"
#include "game/model/game.h"
#include "game/screens/title_screen.h"

namespace {

// The bleep at half its own frequency and half volume.
void PlayCheatSound(const char* name) {
    SoundInstance* sound = gSoundInterface ? gSoundInterface->LoadSound(name, false) : nullptr;
    if (!sound) return;
    sound->SetFrequency(sound->GetFrequency() / 2);
    sound->SetVolume(0.5f);
    sound->Play();
    // The manager deletes it once it has played.
    --sound->referenceCount;
}

}  // namespace

// Newest keys sit at the front of typedKeys_, so MatchSequence can test the latest ones without a
// search. kMostTypedKeys must be no less than the longest sequence, 7, or that one could never
// match.
bool TitleScreen::OnKey(KeyboardDevice*, int key, bool down) {
    if (!down) return false;
    typedKeys_.push_front(static_cast<uint8_t>(key));
    if (typedKeys_.size() > size_t(kMostTypedKeys)) typedKeys_.pop_back();
    for (int k = 0; k < 2; ++k) {
        if (!MatchSequence(k)) continue;
        PlayCheatSound(kTitleCheats[k].sound);
        if (k == 0)
            scene_.StartBanner();
        else
            scene_.RemoveGirlClothes();
    }
    return false;
}

bool TitleScreen::MatchSequence(int index) {
    const TitleCheat& cheat = kTitleCheats[index];
    // Compares backwards: with the six-code sequence, typedKeys_[0] must equal codes[5] and
    // typedKeys_[5] codes[0]. Older keys beyond the length do not matter.
    if (typedKeys_.size() < size_t(cheat.length)) return false;
    for (int32_t i = 0; i < cheat.length; ++i)
        if (typedKeys_[size_t(i)] != cheat.codes[cheat.length - 1 - i]) return false;
    uint8_t& flags = GetGame().cheatFlags;
    // A bit already set counts as no match, so the sound and the effect do not repeat while the
    // cheat is on.
    if (flags & cheat.flag) return false;
    flags |= cheat.flag;
    return true;
}
