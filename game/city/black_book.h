#pragma once
// The contacts book: a menu page the city view owns and drives itself (made
// at every city load, active and shown). Hidden at first, it becomes an icon
// in the bottom right corner once the Don made a deal; the icon opens the
// page (the Don's mood, the jobs running and the give-away chooser), whose
// contacts open a dialogue panel at the bottom of the screen that sells jobs
// against the rivals' stores. Linked to the Don's room.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/image/texture.h"
#include "framework/app/text_key.h"
#include "framework/scene/resource_owners.h"
#include "framework/ui/menu_page.h"
#include "framework/ui/popup_box.h"
#include "game/city/mercenaries_file.h"

class MafiaRoom;
class NinePanel;
class TextButton;
struct Rt2dMessage;

class SKBlackBook : public MenuPage {
    friend class SKBlackBookTestSeam;

public:
    static constexpr int kId = 18;
    static constexpr int kFirstJobNode = 6;
    static constexpr int kLastJobNode = kFirstJobNode + kMercenaryJobs - 1;
    // Page states below the dialogue nodes.
    static constexpr int kHidden = 0;
    static constexpr int kIcon = 1;
    static constexpr int kPage = 2;
    enum Contact : int32_t { kTony = 0, kJimmy = 1, kLillie = 2 };
    // The job offer's price line and its buttons.
    static constexpr TextKey kPriceText{9233};
    static constexpr TextKey kHireWithoutTargetText{9225};
    static constexpr TextKey kBackText{9226};
    // Each contact's first answer to its offer, leading to its first job.
    static constexpr TextKey kTonyFirstAnswerText{9222};
    static constexpr TextKey kJimmyFirstAnswerText{9216};
    static constexpr TextKey kLillieFirstAnswerText{9217};
    // And its second and third, leading to its second and third jobs.
    static constexpr TextKey kTonySecondAnswerText{9223};
    static constexpr TextKey kTonyThirdAnswerText{9224};
    static constexpr TextKey kJimmySecondAnswerText{9218};
    static constexpr TextKey kJimmyThirdAnswerText{9219};
    static constexpr TextKey kLillieSecondAnswerText{9220};
    static constexpr TextKey kLillieThirdAnswerText{9221};
    // The running jobs' lines on the page.
    static constexpr TextKey kTonyJob{9227};
    static constexpr TextKey kJimmyJob{9228};
    static constexpr TextKey kLillieNoTarget{9229};
    static constexpr TextKey kLillieJob{9230};
    static constexpr TextKey kAllRivals{9231};
    static constexpr TextKey kOneRival{9232};

    SKBlackBook();
    ~SKBlackBook() override;

    int GetID() override { return kId; }
    // False when the page's base, mercenaries.xml or the animation fails.
    bool Init() override;
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    bool OnResize(int width, int height) override;
    bool OnActivate(bool on) override;
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;
    void RegisterHandlers(Rt2dPlayer* player) override;

    // The Don's room opens a contact's panel (kTony, kJimmy, kLillie).
    void OpenContact(int which);
    // A deal made with the Don shows the icon of a hidden book.
    void OnDealMade();
    // Shows a node (0..38; others do nothing): 0 hidden, 1 the icon, 2 the
    // page, 3 and up a contact's dialogue. Answers the panel's close
    // button, null when the node has none.
    TextButton* ShowNode(int which);
    // Hires the current job node's job against the site of that index.
    void HireJob(int site);
    void OpenDonsRoom();
    // Back to the icon, the city's controls on.
    void CloseBook();
    // The page's lines of the jobs running: Tony's, Jimmy's, Lillie's, then
    // the Don's contracts on every rival and on one.
    std::vector<std::u16string> JobLines() const;

    // The screen rectangles the page and its panel use, for a screen of the
    // application's size.
    struct Layout {
        float pageX, pageY;        // the page's top left corner
        float iconX, iconY;        // where the icon is drawn
        float pressX, pressY;      // the icon's 96 x 96 press square
        float chooserX, chooserY;  // the give-away chooser's corner
    };
    static Layout LayoutFor(int width, int height);

    // The node shown: kHidden, kIcon, kPage or a dialogue node.
    int32_t Node() const { return node_; }
    // The contact whose dialogue is open, -1 before the first.
    int32_t Contact() const { return contact_; }
    const MercenaryTexts& Texts() const { return texts_; }
    // The Don's room the book opens; not owned.
    MafiaRoom* Room() const { return mafiaRoom_; }
    void LinkRoom(MafiaRoom* room) { mafiaRoom_ = room; }

private:
    // The label handlers of the page's animation.
    void OnDonContact(Rt2dMessage* message);
    void OnTonyContact(Rt2dMessage* message);
    void OnJimmyContact(Rt2dMessage* message);
    void OnLillieContact(Rt2dMessage* message);
    void OnCloseLabel(Rt2dMessage* message);
    // The panel's button handlers.
    void OnAnswer(int32_t which);
    void OnHire(int32_t site);
    void OnClose(int32_t unused);

    void BuildPanel();
    // Wraps the current text to the panel, lowering the scale until it fits.
    void WrapCurrentText();
    void AddAnswerButtons(float textHeight);
    void AddTargetButtons(float textHeight);
    TextButton* AddCloseButton();
    void ChooseGiveAways(int x, int y);
    void RenderPage(const Layout& layout);
    void RenderJobLines(const Layout& layout);
    void RenderChooser(const Layout& layout);
    void RenderPanel();
    void ReleaseTextures();
    // The Don's faces (aggressive, neutral, allied), the icon, the give-away
    // pool's three icons and the chooser's background.
    TextureOwner donFaces_[3];
    TextureOwner bookIcon_;
    TextureOwner poolIcons_[3];
    TextureOwner poolBackground_;

    int32_t contact_ = -1;
    // Set while OnResize rebuilds the panel: the contact keeps its node.
    bool keepNode_ = false;
    std::unique_ptr<NinePanel> panel_;
    // The panel's text area, owned by the panel; the answer buttons are its
    // children.
    NinePanel* panelBackground_ = nullptr;
    PopupBox confirmBox_;
    bool confirmPending_ = false;
    MafiaRoom* mafiaRoom_ = nullptr;
    int panelFont_ = 0;
    int jobFont_ = 0;
    int32_t target_ = 0;
    int32_t node_ = kHidden;
    // The texts of nodes 0..38 and the prices of the jobs of nodes 6..14.
    MercenaryTexts texts_;
    std::u16string wrappedText_;
    std::u16string currentText_;
    // The scale the wrapped text fits 60 pixels of height at.
    float textScale_ = 1.0f;
};
