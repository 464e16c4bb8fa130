#pragma once

#include "asset/asset_ref.h"
#include "engine/base/delegate.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/text.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

/// A text that draws the emoji tags of its table ("[a]", a word in square brackets) as square pictures, whose text
/// coordinates go into the second texture-coordinate pair, and whose links (<a href=target>shown</a>, set through
/// `SetText`) raise `onHrefClick` with their target when clicked. The emoji table is a text asset loaded once, by the
/// first emoji text that builds a mesh, and shared by all. Main thread only.
class EmojiText : public Engine::Text, public Engine::PointerClickHandler {
public:
    struct EmojiInfo {
        float x = 0;
        float y = 0;
        float size = 0;
        int len = 0; ///< The tag's length in characters, in the map of one build.
    };

    struct HrefInfo {
        int startIndex = 0; ///< 4 × the index of the link's first character.
        int endIndex = 0;   ///< 4 × (first index + length) − 1.
        std::string href;
        std::vector<Engine::Rect> boxes; ///< One per line it spans, in local space.
    };

    using HrefClickEvent = Engine::Event<std::string>;

    static constexpr const char* EMOJI_TEXT_PATH = "Other/TextAsset/Emoji/emoji_txt";

    /// The emoji table by tag; null until the first mesh build of any emoji text.
    static inline std::unique_ptr<std::map<std::string, EmojiInfo>> EmojiIndex;

    std::shared_ptr<Tarn::Framework::Asset::IAssetRef> emojiTxtAsset;

    /// Shows the text without its link markup; the same text again does nothing.
    void SetText(std::string value) override;
    const std::string& RichText() const { return m_RichText; }

    /// Strips the link markup and notes where each link lies.
    virtual std::string GetOutputText(const std::string& inputText);

    HrefClickEvent& onHrefClick() { return m_OnHrefClick; }
    void SetOnHrefClick(HrefClickEvent event) { m_OnHrefClick = std::move(event); }

    /// The links of the last mesh build.
    const std::vector<HrefInfo>& HrefInfos() const { return m_HrefInfos; }

    /// Moves the links that start after vertex `imgIndex` back by the 8 vertices that an emoji gives up.
    void HrefInfosIndexAdjust(int imgIndex);

    void OnPointerClick(Engine::PointerEventData& eventData) override;

    /// Parses the table: a header line, then tab-separated lines whose fields 1, 3, 4 and 5 are the tag, x, y and
    /// size. Bad lines are left out; gives the number of them and the first one's number.
    static std::pair<int, int> ParseEmojiTable(std::string_view table, std::map<std::string, EmojiInfo>& into);

protected:
    void OnPopulateMesh(Engine::VertexHelper& mesh) override;
    void OnDestroy() override;

private:
    void LoadEmojiTable();
    std::map<int, EmojiInfo> EmojiMap() const;
    void BuildPlain(Engine::VertexHelper& mesh, const std::vector<Engine::UiVertex>& v, int n, float unitsPerPixel,
                    Engine::Vector2 roundingOffset);
    void BuildWithEmoji(Engine::VertexHelper& mesh, const std::vector<Engine::UiVertex>& v, int n, float unitsPerPixel,
                        const std::map<int, EmojiInfo>& emoji);
    void BuildHrefBoxes(const Engine::VertexHelper& mesh);

    std::string m_RichText;
    std::vector<HrefInfo> m_TextHrefInfos; ///< As the text gave them; each build starts from these.
    std::vector<HrefInfo> m_HrefInfos;
    std::array<Engine::UiVertex, 4> m_TempVerts{};
    HrefClickEvent m_OnHrefClick;
};
