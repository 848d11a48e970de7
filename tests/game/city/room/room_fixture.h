/*
 * Swaps the global sound and music pointers and the app's current track for recording doubles
 * during one test, so assertions can read what the room did from plain fields. SetUp builds on the
 * city fixture, adds the screens, installs the doubles and clears the rivals, and TearDown undoes
 * this with the city going first. Helpers that read the room dereference it unchecked, so OpenRoom
 * has to run before them. They find widgets through the test seam and call OnPress on them
 * directly, which runs the real handlers without mouse input.
 */
#pragma once

// The Don's room's world: the city tests' Seattle with a shop owned, the
// generated texts, a heads-up display and a time menu that record their
// activation, the sounds played, and a music manager whose tracks record
// what is done to them (the background track among them).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/null_sound_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/text_button.h"
#include "framework/ui/text_panel.h"
#include "game/city/black_book.h"
#include "game/city/mafia_room.h"
#include "game/fakes/fake_screen.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/rival_shop.h"
#include "game/model/shop_site.h"
#include "tests/game/city/city_fixture.h"
#include "tests/support/mafia_room_test_seam.h"
#include "tests/support/model/shop_situations.h"

namespace room_test {

class RoomTrack : public OggInterface {
public:
    explicit RoomTrack(std::string trackName) : name(std::move(trackName)) {}
    const char* GetName() override { return name.c_str(); }
    bool Play(bool loop) override {
        looping = loop;
        state = 3;
        return true;
    }
    bool Pause() override {
        state = 2;
        return true;
    }
    bool Stop() override {
        state = 1;
        return true;
    }
    bool Close() override { return true; }
    bool Rewind() override { return true; }
    bool IsLooping() override { return looping; }
    int GetState() override { return state; }
    void SetVolume(float) override {}
    float GetVolume() override { return 1.0f; }
    // The callback is dropped, so a track never finishes by itself and nothing that waits for its
    // end will run.
    void SetFinishedCallback(FinishedCallback, void*) override {}

    std::string name;
    bool looping = false;
    // Play sets 3, Pause 2 and Stop 1, which is also the value before the first Play.
    int state = 1;
};

class RoomMusic : public MusicInterface {
public:
    // Each call adds a track, even for a name already opened. The returned pointer stays owned by
    // the list; holding the tracks through unique_ptr keeps that pointer valid when the vector
    // grows.
    OggInterface* OpenStream(const char* name) override {
        tracks.push_back(std::make_unique<RoomTrack>(name));
        return tracks.back().get();
    }
    void SetPaused(bool) override {}
    void SetVolume(float) override {}
    float GetVolume() override { return 1.0f; }
    std::vector<std::unique_ptr<RoomTrack>> tracks;
};

class RoomSounds : public NullSoundManager {
public:
    SoundInstance* PlayOnce(const char* name) override {
        played.emplace_back(name);
        return nullptr;
    }
    // Counts names made of the 18-character prefix and one digit from 1 to 5: money3 counts,
    // money6 and money12 do not. The size test comes before s[18] is read, so shorter names are
    // not indexed past their end.
    int MoneySounds() const {
        return int(std::count_if(played.begin(), played.end(), [](const std::string& s) {
            return s.rfind("money noises/money", 0) == 0 && s.size() == 19 && s[18] >= '1' &&
                   s[18] <= '5';
        }));
    }
    std::vector<std::string> played;
};

class RoomTest : public city_test::CityTest {
protected:
    void SetUp() override {
        CityTest::SetUp();
        ASSERT_TRUE(Unicode::Init("Misc/language.dat"));
        hud = new FakeScreen(ScreenId::HeadsUpDisplay);
        hud->active = true;
        app->screens->AddChild(hud);
        timeMenu = new FakeScreen(ScreenId::TimeMenu);
        timeMenu->active = true;
        app->screens->AddChild(timeMenu);
        savedSounds = gSoundInterface;
        gSoundInterface = &sounds;
        savedMusic = gMusicManager;
        gMusicManager = &music;
        background.state = 3;
        app->currentTrack = &background;
        // Rivals left on the sites would add to contract prices and hit rows, so tests start with
        // empty sites and place their own.
        for (const auto& site : Firm().GetCity()->GetSites()) site->PlaceRival(nullptr);
        ShopAt(1, 0);
    }
    void TearDown() override {
        // The city goes while the doubles are still installed, so whatever its destruction calls
        // reaches them and not the restored globals.
        city.reset();
        app->currentTrack = nullptr;
        gMusicManager = savedMusic;
        gSoundInterface = savedSounds;
        CityTest::TearDown();
    }

    static Company& Firm() { return *GetGame().company; }
    MafiaRoom& Room() const { return *city->Room(); }
    // Seattle loaded and the room opened as the Don's context menu opens it.
    void OpenRoom() {
        LoadSeattle();
        city->OpenMafiaRoom();
        // A failed ASSERT leaves just this function; from SetUp gtest then skips the test body,
        // but a test calling this itself would go on.
        ASSERT_TRUE(Room().active);
    }
    RivalShop& GiveRival(int site, int level, float reputation) {
        ShopSite& placed = *Firm().GetCity()->GetSites().at(size_t(site));
        placed.PlaceRival(
            std::make_unique<RivalShop>(1, u"Burger Baron", "baron", level, reputation, 0, site));
        model_kit::ReachRivalReputation(*placed.GetRival(), reputation);
        return *placed.GetRival();
    }
    // The dialogue panel's buttons, in order.
    std::vector<TextButton*> Buttons() const {
        std::vector<TextButton*> buttons;
        for (Widget* child : MafiaRoomTestSeam::DialoguePanel(Room())->children)
            if (auto* button = dynamic_cast<TextButton*>(child)) buttons.push_back(button);
        return buttons;
    }
    std::vector<std::u16string> Captions() const {
        std::vector<std::u16string> captions;
        for (TextButton* button : Buttons()) captions.push_back(button->caption);
        return captions;
    }
    // Presses the button of that caption (the first of several).
    void Press(const std::u16string& caption) {
        for (TextButton* button : Buttons())
            if (button->caption == caption) {
                // The list is a snapshot and a press can rebuild the panel, so nothing from the
                // list is touched afterwards.
                button->OnPress();
                return;
            }
        ADD_FAILURE() << "no such button";
    }
    // Needs the full caption: one shortened to fit its button does not match, which is why hit
    // rows are pressed by index.
    void Press(TextKey textId) { Press(Unicode::GetText(textId)); }
    // The topic menu's buttons: close, then the eight topics.
    TextButton* MenuButton(int index) const {
        return static_cast<TextButton*>(
            MafiaRoomTestSeam::MenuPanel(Room())->children.at(size_t(index)));
    }
    void Topic(int topic) { MenuButton(1 + topic)->OnPress(); }
    static std::u16string Text(TextKey id) { return Unicode::GetText(id); }
    // A wrapped text with its breaks back to spaces.
    static std::u16string Unwrapped(std::u16string text) {
        std::replace(text.begin(), text.end(), u'\n', u' ');
        return text;
    }
    static std::u16string Node(int i) {
        // The number is padded to two digits, so 7 gives MafiaNode07Xml. The 24 bytes hold even
        // the longest int: 9 + 11 + 3 characters and the terminator.
        char name[24];
        std::snprintf(name, sizeof name, "MafiaNode%02dXml", i);
        return Unicode::GetTextByName(name);
    }
    // The refusal box's text (its rows joined), empty while it is closed.
    std::u16string Refusal() const {
        const PopupBox& box = MafiaRoomTestSeam::RefusalBox(Room());
        std::u16string text;
        if (!box.active || !box.textList) return text;
        for (const std::u16string& row : box.textList->rows)
            text += (text.empty() ? u"" : u" ") + row;
        return text;
    }

    FakeScreen* hud = nullptr;       // the screen manager's
    FakeScreen* timeMenu = nullptr;  // the screen manager's
    RoomSounds sounds;
    RoomMusic music;
    RoomTrack background{"Music/Druvo/Background/Harbour Lights"};
    SoundInterface* savedSounds = nullptr;
    MusicInterface* savedMusic = nullptr;
};

}  // namespace room_test
