#pragma once

// The tutorial screen's help list: under its icon, the tooltip switch and
// one entry per help topic of the script, fading in entry by entry; a group
// topic opens its sub-list on roll-over. The screen owns it and runs the
// topic a click names.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TextButton;
class TutorialScreen;
class Widget;
class XmlNode;

class HelpList {
public:
    // Entry alpha gained per second while fading in.
    static constexpr float kFadeRate = 2000.0f;

    explicit HelpList(TutorialScreen& owner);
    ~HelpList();
    HelpList(const HelpList&) = delete;
    HelpList& operator=(const HelpList&) = delete;

    // The switch with that caption, then one entry per child of the topics
    // element; nothing happens without one.
    void Open(const XmlNode* topics, const std::u16string& switchCaption);
    void Close();
    void CloseSubList();
    bool IsOpen() const { return panel_ != nullptr; }
    bool SubListOpen() const { return subPanel_ != nullptr; }
    void SetSwitchCaption(const std::u16string& caption);

    // The topic entry under the pointer selected; a group's sub-list opened.
    void OnRollOver(int32_t entry);
    // The first step a click on that entry runs; null for a group or an
    // entry that names nothing.
    XmlNode* StepsOfEntry(int32_t entry) const;

    // Fading in after dt.
    void Fade(float dt);
    void Draw();
    // The tutorial icon: offered exactly while no tutorial game runs.
    void OfferIcon(bool on);
    void DrawIcon();
    bool HandleIconMouse(int dx, int dy, int wheel, int pressed, int released, int x, int y);
    bool IconOffered() const;
    // The list's share of a mouse event: true when taken.
    bool HandleMouse(int dx, int dy, int wheel, int pressed, int released, int x, int y);

    int32_t TopicCount() const { return static_cast<int32_t>(topics_.size()); }
    // The entry alphas by topic order; the switch's first.
    int32_t EntryAlpha(int32_t index) const;
    int32_t ArrowAlpha(int32_t topic) const;
    // The entry's top within the list (the switch's first); -1 without it.
    int32_t EntryTop(int32_t index) const;
    int32_t SubEntryCount() const { return static_cast<int32_t>(subEntries_.size()); }

private:
    TextButton* AddEntry(Widget& parent, int32_t x, int32_t y, int32_t width,
                         const std::string& captionName, int32_t id, bool topic);
    void OpenSubList();
    void FadeEntries(std::vector<TextButton*>& entries, size_t& index, bool& fading, float dt);
    void FollowArrows();

    TutorialScreen& owner_;
    int font_ = 0;
    std::unique_ptr<TextButton> icon_;
    std::unique_ptr<Widget> panel_;
    std::vector<TextButton*> entries_;  // the switch, then the topics
    std::vector<Widget*> arrows_;       // by topic; null for a plain one
    std::vector<XmlNode*> topics_;
    std::unique_ptr<Widget> subPanel_;
    std::vector<TextButton*> subEntries_;
    std::vector<XmlNode*> subTopics_;
    int32_t selected_ = -1;  // the topic last rolled over
    bool fading_ = false;
    size_t fadeIndex_ = 0;
    bool subFading_ = false;
    size_t subFadeIndex_ = 0;
};
