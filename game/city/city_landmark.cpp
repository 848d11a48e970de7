/*
 * Sells advertising campaigns in a dialog and shows their result in the city, a banner and a
 * blimp. Init loads the banner and builds the hidden dialog; a click on an advertising object
 * opens it, and the purchase buttons only raise a question in a popup box. UpdateDialog later
 * polls the boxes and does the buying, so it must keep running while a question is open.
 * UpdateCampaign reads the city's remaining landmark days and takes banner and blimp down at 0.
 * Unload undoes Init and leaves the object ready for another Init.
 */
#include "game/city/city_landmark.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/chunk.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/core/xform.h"
#include "engine/plugins/key_anim.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/app/game_hooks.h"
#include "framework/app/mouse_device.h"
#include "framework/app/text_key.h"
#include "framework/scene/atomic_layers.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/scene_xforms.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/text_button.h"
#include "framework/ui/ui_application.h"
#include "game/city/city_game.h"
#include "game/model/game_services.h"

namespace {

constexpr char kBannerFile[] = "Cities/Models/obj_city_banna.rws";
constexpr char kBannerName[] = "obj_city_banna_ctrl";
constexpr char kBannerAnim[] = "anim";
constexpr char kLandmarkLocator[] = "locator-landmark";
constexpr int32_t kWidth = 500;
constexpr int32_t kHeight = 230;
constexpr int32_t kHostSide = 200;
constexpr TextKey kTextConfirm{768};
constexpr TextKey kTextRunning{769};
constexpr TextKey kTextConfirmBlimp{770};
constexpr TextKey kTextBlimpFlying{771};
constexpr TextKey kTextTitle{772};
constexpr TextKey kTextBody{773};
// The options use this key plus 0 to 2, so 774 to 776 belong to them and the close caption follows
// at 777.
constexpr TextKey kTextFirstOption{774};
constexpr TextKey kTextClose{777};
constexpr TextKey kTextBlimp{778};
constexpr float kTitleShift = 20.0f;
constexpr int32_t kBodyTop = 40;
constexpr int32_t kBlimpCost = 200000;
constexpr int kBlimpDays = 7;
constexpr int kLandmarkLeftButton = 1;
// Options 1..3.
constexpr AdvertCampaign kCampaigns[CityLandmark::kOptions] = {
    {1, 50000}, {3, 100000}, {7, 150000}};

void SetHostInDialog(bool on) {
    const GameHooks& hooks = GetGameHooks();
    if (hooks.setHostInPanel) hooks.setHostInPanel(on);
}

// The banner's own copy of the file's animation, through a memory stream.
RtKeyAnim* CopyAnim(const RtKeyAnim* anim) {
    RwByteStream* out = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    if (!out) return nullptr;
    const bool written = RtKeyAnim_StreamWrite(anim, out) != 0;
    RwStreamMemory memory{};
    // Closing the writer hands its buffer over in memory, which is why the buffer is freed by hand
    // at the end, after the reader is done with it.
    RwByteStream_Close(out, &memory);
    RtKeyAnim* copy = nullptr;
    if (written) {
        RwByteStream* in = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        // The reader must stand just past the animation's chunk header before the read.
        if (in && RwByteStream_FindChunk(in, RT_CHUNK_KEY_ANIM, nullptr, nullptr))
            copy = RtKeyAnim_StreamRead(in);
        if (in) RwByteStream_Close(in, nullptr);
    }
    RwKernel_Free(memory.buffer);
    return copy;
}

// The part of the material's name after its last "_", lower-cased, names an
// advertising object; a name without "_" never does.
bool IsAdvertMaterial(const char* name) {
    const std::string full = name ? name : "";
    // "wall_Advert2" leaves "Advert2" and matches; "advert_wall" leaves "wall" and does not.
    const size_t cut = full.rfind('_');
    if (cut == std::string::npos) return false;
    std::string tail = full.substr(cut + 1);
    // tolower is undefined for negative values other than EOF, so each character goes through
    // unsigned char.
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail.find("advert") != std::string::npos;
}

}  // namespace

CityLandmark::CityLandmark() : advert_(kTitleShift, kBodyTop) {}

CityLandmark::~CityLandmark() { Unload(); }

// The pointers are stored first because LoadBanner searches the city scene. They are borrowed:
// Unload only clears them.
void CityLandmark::Init(RWSfile* scene, RpWorld* cityWorld, RwCamera* cityCamera) {
    camera_ = cityCamera;
    world_ = cityWorld;
    cityScene_ = scene;
    LoadBanner();
    advert_.Load(kTextTitle);
    BuildDialog();
}

// Each step may fail and leave less: without the file, the clump or a working model there is no
// banner and ShowBanner does nothing; without an animation the banner is shown but none is played;
// without the locator it is not moved to the landmark.
void CityLandmark::LoadBanner() {
    RWSfile* file = RWSfile::Load(kBannerFile, 0);
    RpClump* clump = file && cityScene_ ? file->FindClump(kBannerName) : nullptr;
    if (clump) {
        auto model = std::make_unique<SceneModel>();
        if (model->Init(clump)) bannerModel_ = std::move(model);
    }
    if (bannerModel_) {
        const auto anim = file->animationMap.find(kBannerName);
        // The file is released at the end of this method, so the banner needs an animation that
        // outlives it.
        if (anim != file->animationMap.end()) bannerAnim_ = CopyAnim(anim->second);
        if (bannerAnim_) bannerModel_->AddAnim(kBannerAnim, bannerAnim_);
        if (RwXform* locator = cityScene_->FindLocator(kLandmarkLocator)) {
            landmarkMatrix_ = *RwXform_GetWorldMatrix(locator);
            SetXformWorldMatrix(bannerModel_->clump->xform, &*landmarkMatrix_, 0);
        }
    }
    if (file) file->Release();
}

void CityLandmark::BuildDialog() {
    // Half the size is taken from the screen's middle: at 1024 by 768 the corner is 512 - 250 =
    // 262 and 384 - 115 = 269.
    dialogPanel_.reset(MessageBoxPanel(Ui_ScreenWidth() / 2 - kWidth / 2,
                                       Ui_ScreenHeight() / 2 - kHeight / 2, kWidth, kHeight));
    hostPanel_.reset(MessageBoxPanel(0, 0, kHostSide, kHostSide));
    if (dialogPanel_) {
        dialogPanel_->visible = 0;
        // Each caption is centred on the dialog, the button's extra width on its right.
        for (int i = 0; i < kOptions; ++i) {
            // Options sit at 120, 140 and 160; the blimp button continues at 180 and the close
            // button at 200.
            TextButton* option =
                advert_.AddButton(*dialogPanel_, kTextFirstOption + i, 120 + 20 * i, 10, {0, 20});
            optionButtons_[size_t(i)] = option;
            if (!option) continue;
            // Handlers count options from 1 while the array counts from 0, which leaves 0 to mean
            // no choice.
            option->onRollOver = MakeCallback(this, &CityLandmark::HighlightOption, i + 1);
            option->onRollOut = MakeCallback(this, &CityLandmark::RestoreCaptions, i + 1);
            option->onPress = MakeCallback(this, &CityLandmark::OnOptionClicked, i + 1);
        }
        blimpButton_ = advert_.AddButton(*dialogPanel_, kTextBlimp, 180, 10, {0, 20});
        if (blimpButton_) {
            // UpdateDialog shows it once the player has three open shops.
            blimpButton_->visible = 0;
            blimpButton_->onRollOver = MakeCallback(this, &CityLandmark::HighlightBlimp);
            blimpButton_->onRollOut = MakeCallback(this, &CityLandmark::RestoreBlimp);
            blimpButton_->onPress = MakeCallback(this, &CityLandmark::OnBlimpClicked);
        }
        closeButton_ = advert_.AddButton(*dialogPanel_, kTextClose, 200, 20, {0, 10});
        if (closeButton_) {
            closeButton_->onRollOver = MakeCallback(this, &CityLandmark::HighlightClose);
            closeButton_->onRollOut = MakeCallback(this, &CityLandmark::RestoreClose);
            closeButton_->onPress = MakeCallback(this, &CityLandmark::CloseDialog);
        }
    }
    advert_.WrapBody(kTextBody);
}

bool CityLandmark::Unload() {
    // As CloseDialog: the host is kept for the dialog no longer.
    if (dialogOpen_) SetHostInDialog(false);
    advert_.Release();
    dialogPanel_.reset();
    optionButtons_ = {};
    closeButton_ = blimpButton_ = nullptr;
    hostPanel_.reset();
    if (bannerModel_) {
        // The clump leaves its world before the model is destroyed, or the world would keep a link
        // to a dead clump.
        if (RpWorld* in = RpClump_GetWorld(bannerModel_->clump))
            RpWorld_RemoveClump(in, bannerModel_->clump);
        bannerModel_.reset();
    }
    // Destroyed after the model that plays it.
    if (bannerAnim_) RtKeyAnim_Destroy(bannerAnim_);
    bannerAnim_ = nullptr;
    DestroyBlimp();
    // No answer waits for a city that has gone.
    confirmBox_.Reset();
    infoBox_.Reset();
    blimpConfirmBox_.Reset();
    blimpConfirmPending_ = false;
    chosenOption_ = 0;
    hoveredOption_ = -1;
    reopenDialog_ = false;
    landmarkMatrix_.reset();
    bannerShown_ = false;
    blimpLaunched_ = false;
    dialogOpen_ = false;
    camera_ = nullptr;
    world_ = nullptr;
    cityScene_ = nullptr;
    return true;
}

void CityLandmark::OpenDialog() {
    dialogOpen_ = true;
    if (dialogPanel_) dialogPanel_->visible = 1;
    SetHostInDialog(true);
}

void CityLandmark::CloseDialog(int32_t) {
    // With no option hovered the value is -1 and only the close caption is repainted.
    RestoreCaptions(hoveredOption_);
    if (dialogPanel_) dialogPanel_->visible = 0;
    dialogOpen_ = false;
    SetHostInDialog(false);
}

// Expects 1 to 3, the numbers bound in BuildDialog, and remembers the option so that closing the
// dialog can restore its colour.
void CityLandmark::HighlightOption(int32_t option) {
    hoveredOption_ = option;
    PaintCaption(optionButtons_[size_t(option - 1)], kAdvertYellow);
}

void CityLandmark::RestoreCaptions(int32_t option) {
    hoveredOption_ = -1;
    if (option >= 1 && option <= kOptions)
        PaintCaption(optionButtons_[size_t(option - 1)], kAdvertRed);
    PaintCaption(closeButton_, kAdvertRed);
}

void CityLandmark::HighlightClose(int32_t) { PaintCaption(closeButton_, kAdvertYellow); }

void CityLandmark::RestoreClose(int32_t) { PaintCaption(closeButton_, kAdvertRed); }

void CityLandmark::HighlightBlimp(int32_t) {
    if (blimpButton_ && blimpButton_->visible) PaintCaption(blimpButton_, kAdvertYellow);
}

void CityLandmark::RestoreBlimp(int32_t) {
    if (blimpButton_ && blimpButton_->visible) PaintCaption(blimpButton_, kAdvertRed);
}

// Only asks; the purchase waits for the answer in UpdateDialog. The panel is hidden but
// dialogOpen_ stays true, which keeps the confirm box polled.
void CityLandmark::OnOptionClicked(int32_t option) {
    if (dialogPanel_ && dialogPanel_->visible) {
        reopenDialog_ = true;
        dialogPanel_->visible = 0;
    }
    const CityDef* city = TheCity();
    // A campaign still running refuses a second one, and chosenOption_ is left alone.
    if (city && city->GetLandmarkDays() != 0) {
        ShowAdvertBox(infoBox_, kTextRunning, 1);
        return;
    }
    chosenOption_ = option;
    ShowAdvertBox(confirmBox_, kTextConfirm, 2);
    // Either answer in UpdateDialog sets this back to 255.
    if (dialogPanel_) dialogPanel_->SetAlpha(100);
    RestoreCaptions(hoveredOption_);
}

void CityLandmark::OnBlimpClicked(int32_t) {
    const bool shown = blimpButton_ && blimpButton_->visible;
    if (shown) PaintCaption(blimpButton_, kAdvertRed);
    // A blimp already launched gets the notice before the button's visibility is considered.
    if (blimpLaunched_) {
        ShowAdvertBox(infoBox_, kTextBlimpFlying, 1);
    } else if (shown) {
        if (dialogPanel_) dialogPanel_->visible = 0;
        blimpConfirmPending_ = true;
        ShowAdvertBox(blimpConfirmBox_, kTextConfirmBlimp, 2);
    }
}

void CityLandmark::UpdateDialog(float) {
    if (infoBox_.TakeTicked()) {
        // The refusal ends the whole dialog: nothing waits for an answer.
        confirmBox_.Reset();
        reopenDialog_ = false;
        CloseDialog();
    }
    // Handled before the dialogOpen_ test below, so the answer is taken even when the dialog has
    // been closed meanwhile.
    if (blimpConfirmPending_) {
        if (blimpConfirmBox_.TakeTicked()) {
            blimpConfirmPending_ = false;
            BuyBlimpCampaign(kBlimpDays);
        } else if (blimpConfirmBox_.TakeCrossed()) {
            blimpConfirmPending_ = false;
            if (dialogPanel_) dialogPanel_->visible = 1;
            dialogOpen_ = true;
            SetHostInDialog(true);
        }
    }
    const CityDef* city = TheCity();
    // Checked on every call, so the button comes and goes with the shop count: 2 shops hide it, 3
    // show it.
    if (blimpButton_) blimpButton_->visible = city && city->CountOpenPlayerShops() >= 3 ? 1 : 0;
    if (!dialogOpen_) return;
    if (confirmBox_.TakeTicked()) {
        // The choice is read before it is reset to 0, a value BuyOption rejects.
        BuyOption(chosenOption_);
        ShowBanner();
        CloseDialog();
        if (dialogPanel_) dialogPanel_->SetAlpha(255);
        chosenOption_ = 0;
    } else if (confirmBox_.TakeCrossed()) {
        if (dialogPanel_) dialogPanel_->SetAlpha(255);
        // Set by the option click that hid the panel; a refusal brings the panel back for another
        // choice.
        if (reopenDialog_ && dialogPanel_) {
            dialogPanel_->visible = 1;
            dialogPanel_->enabled = 1;
        }
        reopenDialog_ = false;
    }
}

void CityLandmark::BuyOption(int option) {
    CityDef* city = TheCity();
    Company* company = TheCompany();
    if (option < 1 || option > kOptions || !city || !company) return;
    // Option 2 reads entry 1: 3 days for 100000.
    const AdvertCampaign& campaign = kCampaigns[option - 1];
    company->BuyLandmarkCampaign(campaign.days, campaign.cost);
    ShowCampaignPaid(campaign.cost);
}

// Every site's billboard runs at least as long as the blimp: a longer
// campaign already paid keeps its days.
void CityLandmark::BuyBlimpCampaign(int days) {
    // The dialog closes even when there is no city or company and nothing is bought.
    CloseDialog();
    CityDef* city = TheCity();
    Company* company = TheCompany();
    if (!city || !company) return;
    company->BuyBlimpCampaign(days, kBlimpCost);
    GetGameServices().timeMenuAddMoneyPopup(-kBlimpCost, nullptr);
    ShowBanner();
    LaunchBlimp();
}

// Clears flags only: the panel, the banner and a flying blimp stay as they are.
void CityLandmark::ResetState() {
    dialogOpen_ = false;
    blimpLaunched_ = false;
}

void CityLandmark::ShowBanner() {
    // A clump already in a world is left alone, so repeated calls neither add it twice nor restart
    // its animation.
    if (!bannerModel_ || !world_ || RpClump_GetWorld(bannerModel_->clump)) return;
    RpWorld_AddClump(world_, bannerModel_->clump);
    if (bannerAnim_) bannerModel_->PlayAnim({kBannerAnim, 1, 0.0f, 0.0f, 0});
    bannerShown_ = true;
}

void CityLandmark::UpdateCampaign(float dt) {
    CityDef* city = TheCity();
    // With no city or 0 days left this branch runs on every update; bannerShown_ keeps EndCampaign
    // from removing the banner again.
    if (!city || city->GetLandmarkDays() == 0) {
        EndCampaign();
        if (city) city->GroundBlimp();
        return;
    }
    if (bannerModel_) bannerModel_->Update(dt);
    if (blimp_) FlyBlimp(dt);
}

void CityLandmark::EndCampaign() {
    // The model is kept, so ShowBanner can add it again for the next campaign.
    if (bannerShown_ && bannerModel_) {
        if (RpWorld* in = RpClump_GetWorld(bannerModel_->clump))
            RpWorld_RemoveClump(in, bannerModel_->clump);
    }
    bannerShown_ = false;
    blimpLaunched_ = false;
    DestroyBlimp();
}

void CityLandmark::DrawDialog() {
    if (dialogPanel_ && dialogPanel_->visible) advert_.Draw(*dialogPanel_, hostPanel_.get());
}

void CityLandmark::DrawHost() { DrawAdvertHost(dialogPanel_.get(), hostPanel_.get()); }

bool CityLandmark::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                           int released) {
    // While the dialog is open, clicks never fall through to the city, even when a popup box has
    // hidden the panel.
    if (dialogOpen_)
        return dialogPanel_ && mouse &&
               dialogPanel_->HandleMouse(dx, dy, wheel, pressed, released, mouse->GetX(),
                                         mouse->GetY());
    return pressed == kLandmarkLeftButton && HitAdvertObject(mouse);
}

bool CityLandmark::HitAdvertObject(MouseDevice* mouse) {
    const CityDef* city = TheCity();
    if (!mouse || !camera_ || !world_ || !city || city->CountOpenPlayerShops() < 2) return false;
    RwLine ray{};
    const RwVec2 pixel{static_cast<float>(mouse->GetX()), static_cast<float>(mouse->GetY())};
    if (!RwCamera_GetPixelRay(camera_, &ray, &pixel)) return false;
    CollisionHit hit{};
    if (!WorldLineHitAtomics(world_, &ray, &hit, 0) || !hit.object) return false;
    // One hit is examined: if it lacks this flag or its first material does not name an
    // advertising object, the click is not taken.
    if (!(FwAtomicData_Of(hit.object)->flags & FW_ATOMIC_EXCLUDED)) return false;
    RpSurfaceMat* material = FirstMaterialOf(hit.object);
    if (!material || !IsAdvertMaterial(GetMaterialName(material))) return false;
    OpenDialog();
    return true;
}
