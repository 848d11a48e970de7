/*
 * Builds a two-level menu of help topics from the script's XML, fades it in, and turns a click
 * into the step the tutorial screen runs. Open creates the switch and topic entries fully
 * transparent, and Fade then raises them one after another. Rolling over a group topic replaces
 * the sub-list beside it. Each entry carries a number that comes back through
 * TutorialScreen::OnHelpItemClick and is resolved by StepsOfEntry. The panels own their widgets
 * while the vectors only point at them, so both must always be dropped together.
 */
#include "game/screens/help_list.h"

#include <algorithm>

#include "framework/app/text_table.h"
#include "framework/scene/xml_node.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/text_button.h"
#include "game/model/game.h"
#include "game/screens/tutorial_screen.h"

namespace {

constexpr char kHelpFont[] = "Misc/Textures/tx8_font_verdana10b1";
constexpr char kEntryLook[] = "Zedizovo/Textures/tex_tut_button";
constexpr char kEntryRollOver[] = "Zedizovo/Textures/tex_tut_buttonOn";
constexpr char kIconLook[] = "Zedizovo/Textures/tx64_tut_icon";
constexpr TextKey kIconCaption{7680};
constexpr int32_t kIconX = 80;
constexpr int32_t kIconY = 10;
constexpr int32_t kIconSize = 48;
constexpr char kArrowLook[] = "Zedizovo/Textures/tex_tut_arrow";
constexpr RwColour32 kTopicColour{255, 200, 128, 255};
constexpr RwColour32 kSubTopicColour{255, 255, 128, 255};
constexpr int32_t kListX = 80;
constexpr int32_t kListY = 10;
constexpr int32_t kListWidth = 200;
constexpr int32_t kListHeight = 600;
constexpr int32_t kSwitchY = 70;
// One kEntrySpacing below the switch, so switch and topics form an even column.
constexpr int32_t kFirstTopicY = 110;
constexpr int32_t kEntrySpacing = 40;
constexpr int32_t kEntryWidth = 180;
constexpr int32_t kSubEntryWidth = 220;
constexpr int32_t kEntryHeight = 32;
constexpr int32_t kArrowX = 175;
constexpr int32_t kArrowWidth = 27;
constexpr int32_t kArrowHeight = 29;
constexpr int32_t kSubListX = 275;
// kListY plus kFirstTopicY, because the sub-list is placed in window coordinates and the topics
// inside the panel. Topic 2 sits at 10 + 110 + 80 = 200, and its sub-list at 120 + 80 = 200.
constexpr int32_t kSubListY = 120;
constexpr int32_t kSubListWidth = 180;
constexpr int32_t kLeftMouseButton = 1;

// The children of a topic list or group, leading comments passed over.
std::vector<XmlNode*> Children(const XmlNode& parent) {
    std::vector<XmlNode*> children;
    for (XmlNode* child = TutorialFirstStep(parent); child; child = child->GetNextSibling())
        children.push_back(child);
    return children;
}

// A topic with an empty "text" is a group: it gets an arrow, may open a sub-list and cannot itself
// be run.
bool IsGroup(const XmlNode& topic) { return topic.GetAttribute("text").empty(); }

}  // namespace

// The owner is held by reference and must outlive the list. The icon exists as long as this object
// does, while the panels come and go with Open and Close.
HelpList::HelpList(TutorialScreen& owner) : owner_(owner), font_(Font_Load(kHelpFont)) {
    icon_ = std::make_unique<TextButton>(kIconX, kIconY, kIconSize, kIconSize, nullptr);
    icon_->SetTexture(kIconLook);
    const std::u16string caption = Unicode::GetText(kIconCaption);
    icon_->SetText(&caption, font_, 1.0f, &kTopicColour, &kTopicColour);
    icon_->onPress = MakeCallback(&owner_, &TutorialScreen::OnIconClick);
}

// The buttons were given font_ for their captions, so they are destroyed before the font is
// released.
HelpList::~HelpList() {
    Close();
    icon_.reset();
    Font_Release(font_);
}

// Both flags move together: hidden but enabled, the icon could still be set to take clicks;
// IconOffered asks for both.
void HelpList::OfferIcon(bool on) {
    icon_->visible = on;
    icon_->enabled = on;
}

bool HelpList::IconOffered() const { return icon_->visible && icon_->enabled; }

void HelpList::DrawIcon() { icon_->Draw(0.0f, 0.0f, 255); }

bool HelpList::HandleIconMouse(int dx, int dy, int wheel, int pressed, int released, int x, int y) {
    return icon_->HandleMouse(dx, dy, wheel, pressed, released, x, y);
}

TextButton* HelpList::AddEntry(Widget& parent, int32_t x, int32_t y, int32_t width,
                               const std::string& captionName, int32_t id, bool topic) {
    auto* entry = new TextButton(x, y, width, kEntryHeight, nullptr);
    entry->SetTexture(kEntryLook);
    entry->LoadHoverLook(kEntryRollOver, nullptr);
    const RwColour32& colour = topic ? kTopicColour : kSubTopicColour;
    const std::u16string caption = Unicode::GetTextByName(captionName);
    entry->SetText(&caption, font_, 1.0f, &colour, &colour);
    // The id must be one that StepsOfEntry can resolve: the topic index, or for a sub-entry a
    // number past the main entries.
    entry->onPress = MakeCallback(&owner_, &TutorialScreen::OnHelpItemClick, id);
    // Sub-entries get no roll-over callback, so moving onto one leaves the selected topic and its
    // sub-list standing.
    if (topic) entry->onRollOver = MakeCallback(this, &HelpList::OnRollOver, id);
    entry->SetAlpha(0);
    // The parent owns the entry from here on; the returned pointer is valid only as long as that
    // panel.
    parent.AddChild(entry);
    return entry;
}

void HelpList::Open(const XmlNode* topics, const std::u16string& switchCaption) {
    // Comes before the null test, so a call without topics still closes a list that was open.
    Close();
    if (!topics) return;
    panel_ = std::make_unique<Widget>(kListX, kListY, kListWidth, kListHeight);
    auto* toggle = new TextButton(0, kSwitchY, kEntryWidth, kEntryHeight, nullptr);
    toggle->SetTexture(kEntryLook);
    toggle->LoadHoverLook(kEntryRollOver, nullptr);
    toggle->SetText(&switchCaption, font_, 1.0f, &kTopicColour, &kTopicColour);
    toggle->onPress = MakeCallback(&owner_, &TutorialScreen::OnTooltipSwitch);
    toggle->SetAlpha(0);
    panel_->AddChild(toggle);
    // The switch takes slot 0, so topic i has its button at entries_[i + 1]. SetSwitchCaption,
    // HandleMouse and FollowArrows depend on this.
    entries_.push_back(toggle);
    topics_ = Children(*topics);
    for (size_t i = 0; i < topics_.size(); ++i) {
        const int32_t y = kFirstTopicY + kEntrySpacing * static_cast<int32_t>(i);
        // The id is the topic's index from 0, not its slot in entries_.
        entries_.push_back(AddEntry(*panel_, 0, y, kEntryWidth,
                                    topics_[i]->GetAttribute("fullname"), static_cast<int32_t>(i),
                                    true));
        Widget* arrow = nullptr;
        if (IsGroup(*topics_[i])) {
            arrow = new Widget(kArrowX, y, kArrowWidth, kArrowHeight);
            arrow->SetTexture(kArrowLook);
            arrow->SetAlpha(0);
            panel_->AddChild(arrow);
        }
        // Null is pushed for plain topics too, which keeps arrows_ indexed by topic.
        arrows_.push_back(arrow);
    }
    fading_ = true;
    fadeIndex_ = 0;
}

// The vectors point into the panel just destroyed and are emptied with it. Resetting selected_
// lets the first roll-over after reopening count again, whichever topic it is.
void HelpList::Close() {
    CloseSubList();
    panel_.reset();  // the entries and arrows with it
    entries_.clear();
    arrows_.clear();
    topics_.clear();
    fading_ = false;
    selected_ = -1;
}

// selected_ is kept, so rolling over the same topic does not reopen the sub-list until another
// topic has been selected.
void HelpList::CloseSubList() {
    subPanel_.reset();
    subEntries_.clear();
    subTopics_.clear();
    subFading_ = false;
}

void HelpList::SetSwitchCaption(const std::u16string& caption) {
    // With the list closed there is no button to change; the next Open is handed the caption
    // instead.
    if (!entries_.empty())
        entries_[0]->SetText(&caption, font_, 1.0f, &kTopicColour, &kTopicColour);
}

void HelpList::OnRollOver(int32_t entry) {
    // A repeated roll-over of the selected topic stops here; otherwise the sub-list would be
    // rebuilt and its fade restarted each time.
    if (entry == selected_ || entry < 0 || entry >= TopicCount()) return;
    // Set before OpenSubList, which reads it for both the group and the position.
    selected_ = entry;
    CloseSubList();
    if (IsGroup(*topics_[static_cast<size_t>(entry)])) OpenSubList();
    for (size_t i = 0; i < arrows_.size(); ++i)
        if (arrows_[i]) arrows_[i]->SetAlpha(static_cast<int32_t>(i) == selected_ ? 255 : 0);
}

void HelpList::OpenSubList() {
    const XmlNode* group = topics_[static_cast<size_t>(selected_)];
    const XmlNode* first = TutorialFirstStep(*group);
    // Only the first child is tested; a group starting with another element opens no sub-list.
    if (!first || first->GetName() != "subtut") return;
    subTopics_ = Children(*group);
    const int32_t count = static_cast<int32_t>(subTopics_.size());
    subPanel_ = std::make_unique<Widget>(kSubListX, kSubListY + kEntrySpacing * selected_,
                                         kSubListWidth, kEntrySpacing * count);
    // Sub-entry ids start at the size of entries_. With three topics that is 4: topics use 0 to 2,
    // sub-entries 4 onwards, and 3 is left unused.
    const int32_t firstId = static_cast<int32_t>(entries_.size());
    for (int32_t k = 0; k < count; ++k)
        subEntries_.push_back(AddEntry(*subPanel_, 0, kEntrySpacing * k, kSubEntryWidth,
                                       subTopics_[static_cast<size_t>(k)]->GetAttribute("fullname"),
                                       firstId + k, false));
    subFading_ = true;
    subFadeIndex_ = 0;
}

// Undoes the numbering of Open and OpenSubList. With three topics, 1 is the second topic, 5 the
// second sub-entry, and 3 gives k = -1 and so null.
XmlNode* HelpList::StepsOfEntry(int32_t entry) const {
    const int32_t firstSub = static_cast<int32_t>(entries_.size());
    if (entry >= 0 && entry < TopicCount()) {
        const XmlNode* topic = topics_[static_cast<size_t>(entry)];
        return IsGroup(*topic) ? nullptr : TutorialFirstStep(*topic);
    }
    const int32_t k = entry - firstSub;
    if (k >= 0 && k < SubEntryCount())
        return TutorialFirstStep(*subTopics_[static_cast<size_t>(k)]);
    return nullptr;
}

// Raises one entry at a time; the next starts only on the call after this one has reached 255.
void HelpList::FadeEntries(std::vector<TextButton*>& entries, size_t& index, bool& fading,
                           float dt) {
    if (!fading) return;
    if (index >= entries.size()) {
        fading = false;
        return;
    }
    TextButton& entry = *entries[index];
    // A dt of 0.016 adds 32, so an entry is full after eight calls, the last one capped. The
    // fraction is cut on each call.
    entry.SetAlpha(std::min(255, entry.alpha + static_cast<int32_t>(kFadeRate * dt)));
    if (entry.alpha >= 255 && ++index >= entries.size()) fading = false;
}

void HelpList::Fade(float dt) {
    FadeEntries(entries_, fadeIndex_, fading_, dt);
    // Runs after the main entries have moved, because the arrows copy their alpha.
    FollowArrows();
    FadeEntries(subEntries_, subFadeIndex_, subFading_, dt);
}

void HelpList::FollowArrows() {
    for (size_t i = 0; i < arrows_.size(); ++i) {
        if (!arrows_[i]) continue;
        // Before the first roll-over each arrow fades in with its topic; afterwards only the
        // selected topic's arrow shows.
        const bool shown = selected_ < 0 || static_cast<int32_t>(i) == selected_;
        arrows_[i]->SetAlpha(shown ? entries_[i + 1]->alpha : 0);
    }
}

int32_t HelpList::EntryAlpha(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(entries_.size())
               ? entries_[static_cast<size_t>(index)]->alpha
               : 0;
}

int32_t HelpList::EntryTop(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(entries_.size())
               ? entries_[static_cast<size_t>(index)]->y
               : -1;
}

// A plain topic also gives 0, the same as a hidden arrow.
int32_t HelpList::ArrowAlpha(int32_t topic) const {
    return topic >= 0 && topic < static_cast<int32_t>(arrows_.size()) && arrows_[topic]
               ? arrows_[static_cast<size_t>(topic)]->alpha
               : 0;
}

void HelpList::Draw() {
    if (panel_) panel_->Draw(0.0f, 0.0f, 255);
    if (subPanel_) subPanel_->Draw(0.0f, 0.0f, 255);
}

bool HelpList::HandleMouse(int dx, int dy, int wheel, int pressed, int released, int x, int y) {
    // The list takes no mouse input until the switch, the first entry to fade in, is fully opaque.
    // Later entries may still be fading then.
    if (!panel_ || entries_.empty() || entries_[0]->alpha < 255) return false;
    if (panel_->HandleMouse(dx, dy, wheel, pressed, released, x, y)) return true;
    // Without a sub-list, an event the panel does not take closes the whole list, whatever the
    // button. With one open, only a left press outside both closes anything, and then just the
    // sub-list. Either way the event is left for others.
    if (!subPanel_) {
        Close();
        return false;
    }
    if (subPanel_->HandleMouse(dx, dy, wheel, pressed, released, x, y)) return true;
    if (pressed == kLeftMouseButton) CloseSubList();
    return false;
}

// The screen's share of the help list: the icon, the switch and the topics.

void TutorialScreen::OnIconClick(int32_t) {
    // When this returns true the click is used up and the list stays as it is.
    if (ServeIconPending()) return;
    if (helpList_->IsOpen()) {
        helpList_->Close();
        return;
    }
    helpList_->Open(script_.FindNode("helplist", true), tooltipCaption_);
}

void TutorialScreen::CloseHelpList() {
    // May be called while there is no list object.
    if (helpList_) helpList_->Close();
}

void TutorialScreen::OnTooltipSwitch(int32_t) { ToggleTooltips(); }

void TutorialScreen::ToggleTooltips() {
    GameSession* session = GetGame().session.get();
    if (!session) return;
    session->ToggleTips();
    // Read after the toggle so it names the new state. It is stored as well because OnIconClick
    // passes it to the next Open.
    tooltipCaption_ = Unicode::GetText(session->AreTipsOn() ? kTipsOnCaption : kTipsOffCaption);
    helpList_->SetSwitchCaption(tooltipCaption_);
}

void TutorialScreen::OnHelpItemClick(int32_t entry) {
    XmlNode* first = helpList_->StepsOfEntry(entry);
    // A group or an unused id changes nothing. Otherwise the mode and cursor_ are in place before
    // ShowStep is called.
    if (!first) return;
    helpMode_ = true;
    mouseAllowed_ = true;
    cursor_ = first;
    ShowStep();
}
