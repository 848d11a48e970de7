// The contacts book's life over one city and its input: the files it reads,
// the contacts' panels, the way to the Don's room and back to the icon.

#include "game/city/black_book.h"

#include "engine/core/image/texture.h"
#include "framework/app/key_codes.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/scene/xml_document.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/ui_application.h"
#include "game/city/black_book_internal.h"
#include "game/city/city_view.h"
#include "game/city/mafia_room.h"
#include "game/model/company.h"
#include "game/model/game.h"

namespace {

constexpr char kAnimation[] = "Menus/BlackBook/BlackBook.anm";
constexpr const char* kFaceNames[3] = {"Menus/BlackBook/tx1_bb_donAggressive",
                                       "Menus/BlackBook/tx1_bb_donNeutral",
                                       "Menus/BlackBook/tx1_bb_donAllied"};
constexpr char kIconName[] = "Menus/BlackBook/tx1_bb_bbIcon";
constexpr const char* kPoolIconNames[3] = {"Menus/BlackBook/tex_mxg_almostEmpty",
                                           "Menus/BlackBook/tex_mxg_halfFull",
                                           "Menus/BlackBook/tex_mxg_Full"};
constexpr char kPoolBackgroundName[] = "Menus/BlackBook/tex_mxg_bckground";
constexpr char kPanelFontName[] = "Misc/Textures/tx8_font_bluehighway16";
constexpr char kJobFontName[] = "Misc/Textures/tx8_font_comicsans14i";
constexpr char kPanelBackgroundName[] = "Menus/BlackBook/tx1_merc_background";

constexpr int32_t kPanelWidth = 466;
constexpr int32_t kTextAreaHeight = 186;
constexpr float kIconSize = 96.0f;
constexpr float kMarkReach = 8.0f;

struct Portrait {
    const char* texture;
    int32_t width;
    int32_t height;
    int32_t x;
};
// Indexed by contact_, so the order must match the contact numbers. The last value centres the
// picture in the panel: (466 - 340) / 2 = 63 for the first, and likewise 146 and 155.
constexpr Portrait kPortraits[3] = {{"Menus/BlackBook/tx1_merc_tony", 340, 171, 63},
                                    {"Menus/BlackBook/tx1_merc_jimmy", 174, 172, 146},
                                    {"Menus/BlackBook/tx1_merc_lillie", 156, 183, 155}};

void SetCityControls(bool on) {
    // No city view may exist, in which case there are no controls to switch.
    if (SKCity* city = FindCityView()) city->SetCityControlsActive(on);
}

// The company keeps Lillie's job first and Tony's last.
int JobIndex(int contact) { return kMercenaryContacts - 1 - contact; }

bool IsContact(int contact) {
    return contact >= SKBlackBook::kTony && contact <= SKBlackBook::kLillie;
}

}  // namespace

void BlackBook_SetTimeMenuVisible(bool on) {
    if (Screen* timeMenu = GetScreenById(ScreenId::TimeMenu)) timeMenu->visible = on;
}

// Empty without a company as well as for a number outside the contacts, so callers need not check
// either. The book's contact number is turned into the company's reversed order here.
std::optional<MercenaryJob> BlackBook_Job(int contact) {
    const Company* company = GetGame().company.get();
    if (!company || !IsContact(contact)) return std::nullopt;
    return company->GetMercenaryJob(JobIndex(contact));
}

// Does nothing without a company or for an unknown contact, and reports neither.
void BlackBook_BuyJob(int contact, MercenaryJob job, int32_t price) {
    Company* company = GetGame().company.get();
    if (company && IsContact(contact)) company->BuyContactJob(JobIndex(contact), job, price);
}

SKBlackBook::SKBlackBook() { anchorMode = AnchorMode::Centre; }

// The qualified name spells out that this class's own version runs, as it would inside a
// destructor in any case.
SKBlackBook::~SKBlackBook() { SKBlackBook::Cleanup(); }

// Drops earlier textures and fonts before loading new ones, so it can run again on the same page.
// Texture reads are not checked; what makes it fail is the base page, the contacts file or the
// animation.
bool SKBlackBook::Init() {
    if (!MenuPage::Init()) return false;
    ReleaseTextures();
    for (int i = 0; i < 3; ++i) donFaces_[i].reset(RwTex_Read(kFaceNames[i], nullptr));
    bookIcon_.reset(RwTex_Read(kIconName, nullptr));
    for (int i = 0; i < 3; ++i) poolIcons_[i].reset(RwTex_Read(kPoolIconNames[i], nullptr));
    poolBackground_.reset(RwTex_Read(kPoolBackgroundName, nullptr));
    XmlDocument document;
    if (!document.LoadNamingMissing(kMercenariesFile)) return false;
    texts_ = ReadMercenaries(document);
    Font_Release(panelFont_);
    Font_Release(jobFont_);
    panelFont_ = Font_Load(kPanelFontName);
    jobFont_ = Font_Load(kJobFontName);
    return LoadAnimation(kAnimation, false);
}

void SKBlackBook::ReleaseTextures() {
    for (TextureOwner& face : donFaces_) face.reset();
    bookIcon_.reset();
    for (TextureOwner& icon : poolIcons_) icon.reset();
    poolBackground_.reset();
}

bool SKBlackBook::Cleanup() {
    Font_Release(panelFont_);
    Font_Release(jobFont_);
    ReleaseTextures();
    // This points to a child that panel_ owns, so it is cleared before the panel is destroyed and
    // does not dangle.
    panelBackground_ = nullptr;
    panel_.reset();
    return MenuPage::Cleanup();
}

// Ties the animation's labels to the handlers below. The three mercenaries lead to OpenContact and
// its panel, while the Don has a room of his own.
void SKBlackBook::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("donContact", &SKBlackBook::OnDonContact);
    BindLabel("jimmyContact", &SKBlackBook::OnJimmyContact);
    BindLabel("lillieContact", &SKBlackBook::OnLillieContact);
    BindLabel("tonyContact", &SKBlackBook::OnTonyContact);
    BindLabel("close_bb", &SKBlackBook::OnCloseLabel);
}

void SKBlackBook::OnDonContact(Rt2dMessage*) { OpenDonsRoom(); }
void SKBlackBook::OnTonyContact(Rt2dMessage*) { OpenContact(kTony); }
void SKBlackBook::OnJimmyContact(Rt2dMessage*) { OpenContact(kJimmy); }
void SKBlackBook::OnLillieContact(Rt2dMessage*) { OpenContact(kLillie); }
void SKBlackBook::OnCloseLabel(Rt2dMessage*) { CloseBook(); }

bool SKBlackBook::OnActivate(bool on) {
    if (on) {
        // Each activation starts hidden and forgets a purchase still waiting for its answer.
        node_ = kHidden;
        confirmPending_ = false;
    } else {
        // BuildPanel hides the time menu, so leaving in the middle of a dialogue has to bring it
        // back.
        BlackBook_SetTimeMenuVisible(true);
    }
    return true;
}

// The page and chooser follow the screen's centre, the icon its lower right corner. At 1024 by 768
// the page starts at 112, 84, the chooser at 560, 510, the icon at 754, 668 and the clickable
// square at 724, 668, which is 30 to the left of the icon.
SKBlackBook::Layout SKBlackBook::LayoutFor(int width, int height) {
    Layout layout{};
    layout.pageX = float(width / 2 - 400);
    layout.pageY = float(height / 2 - 300);
    layout.iconX = float(width - 270);
    layout.iconY = float(height - 100);
    layout.pressX = float(width - 300);
    layout.pressY = float(height - 100);
    layout.chooserX = layout.pageX + 448.0f;
    layout.chooserY = layout.pageY + 426.0f;
    return layout;
}

void SKBlackBook::OpenContact(int which) {
    if (which < kTony || which > kLillie) return;
    contact_ = which;
    BuildPanel();
    // Set during a resize: the rebuilt panel goes on with the node it was showing.
    if (keepNode_) {
        ShowNode(node_);
        return;
    }
    const std::optional<MercenaryJob> slot = BlackBook_Job(contact_);
    // A job of kind above 0 means the contact is at work. No job, or no company, leads to the
    // offer.
    ShowNode(slot && slot->kind > 0 ? kBusyNodes[contact_] : kOfferNodes[contact_]);
}

void SKBlackBook::BuildPanel() {
    const Portrait& portrait = kPortraits[contact_];
    // Resetting the panel deletes this child too, so the pointer is cleared first.
    panelBackground_ = nullptr;
    panel_.reset();
    const int32_t height = portrait.height + kTextAreaHeight;
    // Centred horizontally and standing on the bottom edge. The first portrait gives a height of
    // 171 + 186 = 357, so on a screen 768 high the panel starts at y 411.
    panel_ = std::make_unique<NinePanel>(Ui_ScreenWidth() / 2 - kPanelWidth / 2,
                                         Ui_ScreenHeight() - height, kPanelWidth, height);
    // The panel only holds the portrait and the text area: none of it shows.
    const RwColour32 clear{255, 255, 255, 0};
    panel_->SetColours(&clear, nullptr);
    // Plain new is right here: AddChild makes the panel the owner, and the kept pointer is
    // borrowed.
    panelBackground_ = new NinePanel(0, portrait.height, kPanelWidth, kTextAreaHeight);
    panelBackground_->SetTexture(kPanelBackgroundName);
    panel_->AddChild(panelBackground_);
    auto* picture = new NinePanel(portrait.x, 0, portrait.width, portrait.height);
    picture->SetTexture(portrait.texture);
    panel_->AddChild(picture);
    BlackBook_SetTimeMenuVisible(false);
}

void SKBlackBook::OnDealMade() {
    // A deal brings up the icon of a hidden book; a book already showing something keeps its node.
    if (node_ == kHidden) ShowNode(kIcon);
}

void SKBlackBook::OpenDonsRoom() {
    // Without a room nothing changes, so the city controls are not switched off with no page to
    // replace them.
    if (!mafiaRoom_) return;
    SetCityControls(false);
    mafiaRoom_->active = true;
    mafiaRoom_->OnActivate(true);
    mafiaRoom_->visible = true;
    ShowNode(kIcon);
}

// The common way out for the animation's label, the Escape key and OnClose. It returns to the
// icon, not to the hidden state, so the book can be opened again.
void SKBlackBook::CloseBook() {
    ShowNode(kIcon);
    SetCityControls(true);
}

// The value carried by an answer is itself the number of the node to show next.
void SKBlackBook::OnAnswer(int32_t which) { ShowNode(which); }
void SKBlackBook::OnHire(int32_t site) { HireJob(site); }
void SKBlackBook::OnClose(int32_t) { CloseBook(); }

bool SKBlackBook::OnKey(KeyboardDevice*, int key, bool down) {
    // Taken only when the book is open past its icon; otherwise false leaves the key to others.
    // This test and those in OnMouse rely on the order of the node numbers, with the dialogue
    // nodes above kPage.
    if (key != KeyCode::Escape || !down || node_ <= kIcon) return false;
    CloseBook();
    return true;
}

bool SKBlackBook::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                          int released) {
    if (!mouse) return false;
    const int x = mouse->GetX();
    const int y = mouse->GetY();
    if (node_ == kIcon) {
        const Layout layout = LayoutFor(Ui_ScreenWidth(), Ui_ScreenHeight());
        const float fx = float(x) - layout.pressX;
        const float fy = float(y) - layout.pressY;
        // The far edges are excluded: with pressX at 724, x from 724 to 819 opens the book.
        if (pressed != 1 || fx < 0.0f || fy < 0.0f || fx >= kIconSize || fy >= kIconSize)
            return false;
        ShowNode(kPage);
        return true;
    }
    if (node_ == kPage) {
        // Trying the marks does not consume the press; the page's own handling still receives it
        // and gives the result.
        if (pressed == 1) ChooseGiveAways(x, y);
        return MenuPage::OnMouse(mouse, dx, dy, wheel, pressed, released);
    }
    // In a dialogue the panel's widgets decide, and without a panel the event goes unconsumed.
    return node_ > kPage && panel_ && panel_->HandleMouse(dx, dy, wheel, pressed, released, x, y);
}

void SKBlackBook::ChooseGiveAways(int x, int y) {
    Company* company = GetGame().company.get();
    // With none left to give away, clicks on the marks have no effect.
    if (!company || company->GetGiveAwaysLeft() == 0) return;
    const Layout layout = LayoutFor(Ui_ScreenWidth(), Ui_ScreenHeight());
    for (int32_t choice = 0; choice < 3; ++choice) {
        const float dx = float(x) - (layout.chooserX + kChooserMarkX);
        const float dy = float(y) - (layout.chooserY + ChooserMarkY(choice));
        // Compares squares to do without a root. The reach is 8: a click 5 across and 6 down gives
        // 61 against 64 and hits, while 6 and 6 gives 72 and misses.
        if (dx * dx + dy * dy > kMarkReach * kMarkReach) continue;
        company->ChooseGiveAwaysEach(choice);
        return;
    }
}

bool SKBlackBook::Update(float) {
    // The box is polled only while a purchase waits. A tick calls HireJob with the flag still set,
    // a cross clears the flag here, and with neither the question stays open for the next update.
    if (!confirmPending_) return true;
    if (confirmBox_.TakeTicked())
        HireJob(target_);
    else if (confirmBox_.TakeCrossed())
        confirmPending_ = false;
    return true;
}

bool SKBlackBook::OnResize(int, int) {
    // Only a panel on screen follows the new size; one left behind by a
    // closed dialogue is rebuilt when a contact opens again.
    if (!panel_ || node_ <= kPage) return true;
    // Makes OpenContact rebuild the panel for the new screen size and show the current node again.
    // Without it the choice between busy and offer would be made afresh, and the dialogue would
    // jump back to its start. The flag holds for this one call.
    keepNode_ = true;
    OpenContact(contact_);
    keepNode_ = false;
    return true;
}
