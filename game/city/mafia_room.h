#pragma once
// The Don's room: a full-screen 3D screen the city view owns and drives
// itself (made at every city load, inactive and hidden, linked to the
// contacts book). The Don and his two henchmen idle in the room's scene;
// a topic menu leads to the dialogue panel's offers (loans, protection,
// give-aways, the Don's girl, tribute, contracts, the book's contacts),
// whose deals write into the company.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/app/screen.h"
#include "framework/app/text_key.h"
#include "framework/scene/resource_owners.h"
#include "framework/scene/rws_file.h"
#include "framework/ui/popup_box.h"

class NinePanel;
class OggInterface;
class SKBlackBook;
class SceneModel;
class TextButton;
struct RpLight;
struct RpWorld;
struct RwCamera;

class MafiaRoom : public Screen {
public:
    static constexpr int kId = 17;
    static constexpr int kTexts = 30;
    static constexpr int kHenchmen = 2;
    // The deals' texts and the buttons' captions.
    static constexpr TextKey kTextLoanSmall{9472};
    static constexpr TextKey kTextLoanLarge{9473};
    static constexpr TextKey kTextTributeSmall{9474};
    static constexpr TextKey kTextTributeLarge{9475};
    static constexpr TextKey kTextHitRival{9476};
    static constexpr TextKey kTextContacts[3] = {TextKey{9477}, TextKey{9478}, TextKey{9479}};
    static constexpr TextKey kTextContractPrice{9480};
    static constexpr TextKey kTextTributeRefused{9481};
    static constexpr TextKey kTextGiveAwaysRefused{9482};
    static constexpr TextKey kTextLoanRefused{9483};
    static constexpr TextKey kTextContinue{9728};
    static constexpr TextKey kTextBack{9729};
    static constexpr TextKey kTextAccept{9730};

    // The dialogue states the deals lead to; 1 to 8 are the opening's
    // other texts.
    enum class DialogueState : int32_t {
        Opening = 0,
        LoanTopic = 9,
        ProtectionTopic = 10,
        GiveAwayTopic = 11,
        GirlTopic = 12,
        ContractTopic = 13,
        TributeTopic = 14,
        HitTopic = 15,
        ContactTopic = 16,
        LoanGranted = 17,
        ProtectionBought = 18,
        GiveAwaysBought = 19,
        GirlHired = 20,
        ContractBought = 21,
        TributePaid = 22,
        HitBought = 23,
        Unreached = 24,  // no offer leads here
        ShortOfCash = 25,
        AlreadyBought = 26,
        LoanRunning = 27,
        GirlTaken = 28,
        GiveAwaysRefused = 29,
        Last = 30
    };

    MafiaRoom();
    // Cleanup, for a room never cleaned up by its owner.
    ~MafiaRoom() override;

    int GetID() override { return kId; }
    // False only without "Menus/BlackBook/mafia.xml"; a missing scene piece
    // is left out.
    bool Init() override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    bool OnResize(int width, int height) override;
    bool OnActivate(bool on) override;
    // Escape leaves the room; other keys are not taken.
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    // Offered to the topic menu, then the dialogue panel; always taken.
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;

    // Shows the state's text and buttons (a taken offer shows its
    // redirection); states above 30 are ignored.
    void SetDialogueState(int32_t state);
    void SetDialogueState(DialogueState next) { SetDialogueState(static_cast<int32_t>(next)); }
    // The room's scene file, null when it did not load.
    const RWSfile* RoomFile() const { return roomFile_.get(); }
    DialogueState State() const { return state_; }
    // The all-rivals contract's price in hundredths: level x 2000 for each
    // rival store of positive reputation.
    static int32_t ContractPrice();

    // The buttons' handlers (their argument as named).
    void Leave(int32_t unused);
    void ChooseTopic(int32_t topic);
    void BackToStart(int32_t unused);
    void TakeLoan(int32_t amount);
    void BuyProtection(int32_t unused);
    void BuyGiveAways(int32_t unused);
    void HireGirl(int32_t unused);
    void BuyContract(int32_t unused);
    void PayTribute(int32_t amount);
    void BuyHit(int32_t site);
    void OpenContact(int32_t contact);

    // The city's contacts book, told of deals and opened on its contacts.
    void LinkBook(SKBlackBook* book) { blackBook_ = book; }

private:
    friend class MafiaRoomTestSeam;

    // Init's steps.
    void LoadRoomScene();
    void LoadFigures();
    SceneModel* PlaceModel(RWSfile* file, const char* locator, const char* anim, float advance);
    void UseRasterCameraWhenNone();
    void BuildDialoguePanel();
    void BuildTopicMenu();
    bool ReadTexts();
    // Cleanup's steps.
    void ReleaseModels();
    void ReleaseScene();
    // The state's text wrapped at the panel's width, the scale lowered until
    // it fits.
    void WrapText(const std::u16string& text);
    void AddStateButtons();
    TextButton* AddButton(int32_t x, int32_t y, int32_t width, TextKey textId,
                          void (MafiaRoom::*handler)(int32_t), int32_t argument);
    TextButton* AddCaptionButton(int32_t x, int32_t y, int32_t width, const std::u16string& caption,
                                 void (MafiaRoom::*handler)(int32_t), int32_t argument);
    void AddHitButtons(int32_t top);
    // A deal made: the company's flag, the book's icon.
    void DealMade();
    void Refuse(TextKey textId);
    void StopMusic();
    void DrawLine();

    DialogueState state_ = DialogueState::Opening;
    SKBlackBook* blackBook_ = nullptr;
    // The playing "Mafia Heist" track while the room is open.
    OggInterface* music_ = nullptr;
    // The scene's camera, or one over the main rasters when the scene has
    // none (ownCamera_).
    RwCamera* camera_ = nullptr;
    bool ownCamera_ = false;
    RpWorld* world_ = nullptr;
    RpLight* spotLight_ = nullptr;
    RpLight* ambientLight_ = nullptr;
    std::unique_ptr<SceneModel> don_;
    std::unique_ptr<SceneModel> henchmen_[kHenchmen];
    bool hudWasActive_ = false;
    // Opened and not yet left: what leaving undoes.
    bool opened_ = false;
    std::unique_ptr<NinePanel> menuPanel_;
    std::unique_ptr<NinePanel> dialoguePanel_;
    PopupBox refusalBox_;
    std::u16string texts_[kTexts];
    // The current text wrapped to the panel, and the scale it fits at.
    std::u16string displayText_;
    float textScale_ = 1.0f;
    int font_ = 0;
    float fadeTimer_ = 0.0f;
    using FileOwner = SceneFileOwner;
    FileOwner roomFile_;
    FileOwner donFile_;
    FileOwner henchmanFile_;
};
