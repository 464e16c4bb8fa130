/*
 * Turns marked-up text into a mesh whose links can be clicked and whose emoji tags are drawn as
 * pictures. Setting the text strips the link markup and records each link as a range of vertex
 * indices, four to a character. A mesh build then has the generator lay out the stripped text,
 * puts one square in place of the quads of a known tag, moves the link ranges to match and
 * measures their boxes from the finished mesh. Clicks are tested against those boxes, so they
 * depend on the last build. The emoji table is shared by all instances.
 */
#include "ui/emoji_text.h"

#include "asset/asset_manager.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/content/text_asset.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/vertex_helper.h"

#include <re2/re2.h>

#include <algorithm>
#include <charconv>

using namespace Engine;
using Tarn::Framework::Asset::AssetManager;

namespace {

// Group 1 is the target, which may hold no white space or '>', and group 2 is the shown text. The
// lazy match ends a link at the nearest closing tag, so two links in a row stay two.
const RE2& HrefRegex() {
    // The dot also matches line breaks, so that a link may span lines.
    static const RE2 regex("(?s)<a href=([^>\\n\\s]+)>(.*?)(</a>)");
    return regex;
}

const RE2& EmojiTagRegex() {
    static const RE2 regex("\\[[a-z0-9A-Z]+\\]");
    return regex;
}

// Counts code points, not bytes, because vertex indices go by character: "é" is two bytes of UTF-8
// but counts as one.
int CharacterCount(std::string_view text) {
    return static_cast<int>(ToUtf32(text).size());
}

// Succeeds only when the number fills the whole trimmed field: "0.25" passes, while "0.25x" and an
// empty field fail.
bool ParseNumber(std::string_view text, float& value) {
    text = Trim(text);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The emitted vertex's position after the shift by `base` and the scaling to canvas units.
void Finish(UiVertex& vertex, float shift, float unitsPerPixel) {
    vertex.position.x -= shift;
    vertex.position = vertex.position * unitsPerPixel;
}

} // namespace

void EmojiText::SetText(std::string value) {
    if (value.empty()) {
        if (GetText().empty() || m_RichText.empty()) return;
        m_RichText.clear();
        Text::SetText(GetOutputText(""));
        SetVerticesDirty();
        return;
    }
    // The markup is compared, not the shown text, because two inputs that differ only in a link's
    // target show the same words.
    if (value == m_RichText) return;
    m_RichText = std::move(value);
    Text::SetText(GetOutputText(m_RichText));
    Changed();
}

// For "Hi <a href=x>you</a>!" the result is "Hi you!": three characters stand before the link and
// three are in it, so it gets startIndex 12 and endIndex 23. Indices count the stripped text,
// which is what the generator lays out.
std::string EmojiText::GetOutputText(const std::string& inputText) {
    std::string builder;
    m_TextHrefInfos.clear();
    re2::StringPiece input(inputText);
    re2::StringPiece groups[4];
    std::size_t start = 0;
    while (start <= inputText.size() && HrefRegex().Match(input, start, inputText.size(), RE2::UNANCHORED, groups, 4)) {
        // The groups point into `inputText`, so the difference of the pointers is a byte offset in
        // it.
        const auto matchStart = static_cast<std::size_t>(groups[0].data() - inputText.data());
        builder.append(inputText, start, matchStart - start);
        const int length = CharacterCount(builder);
        HrefInfo link;
        link.startIndex = 4 * length;
        link.endIndex = 4 * (length + CharacterCount(groups[2])) - 1;
        link.href = std::string(groups[1]);
        m_TextHrefInfos.push_back(std::move(link));
        builder.append(groups[2].data(), groups[2].size());
        start = matchStart + groups[0].size();
    }
    builder.append(inputText, std::min(start, inputText.size()));
    m_HrefInfos = m_TextHrefInfos;
    return builder;
}

void EmojiText::HrefInfosIndexAdjust(int imgIndex) {
    for (HrefInfo& link : m_HrefInfos) {
        // With an emoji at vertex 0, a link at 12 to 23 moves to 4 to 15: a three-character tag
        // such as "[a]" has 12 vertices and its square has 4.
        if (link.startIndex <= imgIndex) continue;
        link.startIndex -= 8;
        link.endIndex -= 8;
    }
}

std::pair<int, int> EmojiText::ParseEmojiTable(std::string_view table, std::map<std::string, EmojiInfo>& into) {
    int bad = 0;
    int firstBad = 0;
    const std::vector<std::string_view> lines = Split(table, '\n');
    for (std::size_t number = 1; number < lines.size(); ++number) {
        std::string_view line = lines[number];
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const std::vector<std::string_view> fields = Split(line, '\t');
        EmojiInfo info;
        // The field count is tested first because the later tests index the fields, and the
        // insertion comes last so that a bad line leaves no entry. A tag that is already in the
        // table fails to insert, so the first line wins and the repeat counts as bad.
        const bool good = fields.size() >= 6 && RE2::FullMatch(fields[1], EmojiTagRegex()) &&
                          ParseNumber(fields[3], info.x) && ParseNumber(fields[4], info.y) &&
                          ParseNumber(fields[5], info.size) && into.emplace(std::string(fields[1]), info).second;
        if (good) continue;
        if (bad++ == 0) firstBad = static_cast<int>(number) + 1;
    }
    return {bad, firstBad};
}

void EmojiText::LoadEmojiTable() {
    // The map exists before the load is tried, so a failed load leaves it empty rather than null,
    // and `OnPopulateMesh` loads only while it is null.
    EmojiIndex = std::make_unique<std::map<std::string, EmojiInfo>>();
    try {
        emojiTxtAsset = AssetManager::LoadAsset(EMOJI_TEXT_PATH);
    } catch (const std::exception& error) {
        // The text still draws, with its tags as text; the table is not tried again.
        Log::Warning("The emoji table '{}' could not be loaded: {}", EMOJI_TEXT_PATH, error.what());
        return;
    }
    const Ref<TextAsset> asset = emojiTxtAsset ? emojiTxtAsset->AssetObject().As<TextAsset>() : nullptr;
    if (!asset) {
        Log::Warning("The emoji table '{}' is missing: emoji show as text", EMOJI_TEXT_PATH);
        emojiTxtAsset = nullptr;
        return;
    }
    // Only the component that loaded the table holds this reference, and its `OnDestroy` gives it
    // back. The failure paths leave `emojiTxtAsset` null, so nothing is released there.
    emojiTxtAsset->Retain();
    const auto [bad, first] = ParseEmojiTable(asset->Text(), *EmojiIndex);
    if (bad > 0) {
        Log::Warning("The emoji table '{}' has {} bad lines, the first at line {}: they are left out", EMOJI_TEXT_PATH,
                     bad, first);
    }
}

std::map<int, EmojiText::EmojiInfo> EmojiText::EmojiMap() const {
    std::map<int, EmojiInfo> emoji;
    if (!SupportRichText()) return emoji;
    const std::string& shown = GetText();
    re2::StringPiece input(shown);
    re2::StringPiece tag;
    std::size_t start = 0;
    while (start < shown.size() && EmojiTagRegex().Match(input, start, shown.size(), RE2::UNANCHORED, &tag, 1)) {
        const auto tagStart = static_cast<std::size_t>(tag.data() - shown.data());
        start = tagStart + tag.size();
        const auto found = EmojiIndex->find(std::string(tag));
        if (found == EmojiIndex->end()) continue;
        EmojiInfo info = found->second;
        info.len = CharacterCount(tag);
        // The key is the tag's first character, not its byte: in "é [a]" the tag starts at byte 3
        // but gets key 2, with a length of 3. Tags that are not in the table get no entry and stay
        // text.
        emoji[CharacterCount(std::string_view(shown).substr(0, tagStart))] = info;
    }
    return emoji;
}

void EmojiText::OnPopulateMesh(VertexHelper& mesh) {
    const Ref<RectTransform> rect = GetRectTransform();
    if (!rect || !GetFont()) return;
    if (!EmojiIndex) LoadEmojiTable();
    const std::map<int, EmojiInfo> emoji = EmojiMap();

    // Stays set while the generator runs and the mesh is filled; the early returns come before it,
    // so they cannot leave it set.
    SetFontTextureRebuiltSuppressed(true);
    const Rect area = rect->GetRect();
    TextGenerator& generator = cachedTextGenerator();
    generator.Populate(GetText(), GetGenerationSettings(area.Size()));

    const Vector2 pivot = AnchorPivot(Alignment());
    const Vector2 point{area.x + area.width * pivot.x, area.y + area.height * pivot.y};
    const Vector2 roundingOffset = PixelAdjustPoint(point) - point;
    const float unitsPerPixel = 1 / PixelsPerUnit();
    const std::vector<UiVertex>& vertices = generator.Vertices();
    // The generator's last four vertices are not drawn, and the bound keeps the count from going
    // below zero.
    const int n = std::max(0, generator.VertexCount() - 4);
    mesh.Clear();
    // `HrefInfosIndexAdjust` changes the ranges in place, so each build must start from the
    // unmoved ones, or a rebuild would move them twice.
    m_HrefInfos = m_TextHrefInfos;
    if (roundingOffset != Vector2{}) {
        // Every glyph keeps its quad here, tags included, so the link ranges need no move.
        BuildPlain(mesh, vertices, n, unitsPerPixel, roundingOffset);
    } else {
        BuildWithEmoji(mesh, vertices, n, unitsPerPixel, emoji);
    }
    SetFontTextureRebuiltSuppressed(false);
    BuildHrefBoxes(mesh);
}

void EmojiText::BuildPlain(VertexHelper& mesh, const std::vector<UiVertex>& v, int n, float unitsPerPixel,
                           Vector2 roundingOffset) {
    for (int i = 0; i < n; ++i) {
        const int k = i % 4;
        m_TempVerts[k] = v[static_cast<std::size_t>(i)];
        m_TempVerts[k].position = m_TempVerts[k].position * unitsPerPixel + Vector3(roundingOffset, 0);
        if (k == 3) mesh.AddUiVertexQuad(m_TempVerts);
    }
}

// Works in generator pixels until `Finish`. `shift` is how far the current line's glyphs move
// left, `carry` is the same for the next line when a tag wraps onto it, and `lineMark` is the
// bottom of the current line's first glyph.
void EmojiText::BuildWithEmoji(VertexHelper& mesh, const std::vector<UiVertex>& v, int n, float unitsPerPixel,
                               const std::map<int, EmojiInfo>& emoji) {
    const int count = static_cast<int>(v.size());
    const auto at = [&](int index) -> const UiVertex& { return v[static_cast<std::size_t>(index)]; };
    float lineMark = count > 3 ? at(3).position.y : 0;
    float shift = 0;
    float carry = 0;
    for (int i = 0; i < n;) {
        const auto found = i % 4 == 0 ? emoji.find(i / 4) : emoji.end();
        if (found == emoji.end()) {
            const int k = i % 4;
            // A glyph whose top lies below `lineMark` begins a new line, so the shift of the old
            // line ends and the carried one takes over.
            if (k == 0 && at(i).position.y < lineMark) {
                lineMark = at(i + 3).position.y;
                shift = carry;
                carry = 0;
            }
            m_TempVerts[k] = at(i);
            Finish(m_TempVerts[k], shift, unitsPerPixel);
            if (k == 3) mesh.AddUiVertexQuad(m_TempVerts);
            ++i;
            continue;
        }
        const EmojiInfo& info = found->second;
        HrefInfosIndexAdjust(i);

        // The tag's first glyph, turned into a square of the line's height on its left edge.
        std::array<UiVertex, 4>& quad = m_TempVerts;
        quad = {at(i + 3), at(i + 2), at(i + 1), at(i)};
        const float h = quad[2].position.y - quad[1].position.y;
        // Widens the glyph to its height from a fixed left edge: with left 10, right 14 and height
        // 20, `d` is 16 and the right edge goes to 30.
        const float d = quad[3].position.x + h - quad[2].position.x;
        quad[1].position.x += d;
        quad[2].position.x += d;

        // The square itself moves only by what earlier tags on its line freed. When the tag opens
        // a new line, that is the carried amount, which is then used up.
        float base = shift;
        float nextCarry = carry;
        if (at(i).position.y < lineMark) {
            lineMark = at(i + 3).position.y;
            base = carry;
            nextCarry = 0;
        }

        // The rest of the line closes up behind the square: find the tag's last character on its first line.
        int last = 0;
        for (int r = info.len - 1; r >= 1; --r) {
            const int bottom = i + 4 * r + 3;
            if (bottom < count && at(bottom).position.y >= at(i + 3).position.y) {
                last = r;
                break;
            }
        }
        // If the tag's last glyph on this line ends at 40 and the square at 30, what follows moves
        // 10 further left. A square wider than its tag gives a negative amount and pushes the text
        // right.
        shift = last > 0 ? base + (at(i + 4 * last + 1).position.x - quad[2].position.x) : base;
        const int beyond = last > 0 ? last + 1 : 1;
        const int after = i + 4 * info.len;
        // When the tag wraps, its remaining characters leave a gap at the start of the next line,
        // from the first of them to the character after the tag. That width is carried over.
        if (beyond <= info.len - 1 && after < count) nextCarry = at(after).position.x - at(i + 4 * beyond).position.x;

        for (UiVertex& corner : quad) Finish(corner, base, unitsPerPixel);
        // The picture is inset by 1/64 of its size on each side: with x 0.5 and size 0.25, the
        // coordinate runs from 0.50390625 to 0.74609375.
        const float e = info.size * 0.03125F * 0.5F;
        quad[0].uv1 = {info.x + e, info.y + e};
        quad[1].uv1 = {info.x + info.size - e, info.y + e};
        quad[2].uv1 = {info.x + info.size - e, info.y + info.size - e};
        quad[3].uv1 = {info.x + e, info.y + info.size - e};
        mesh.AddUiVertexQuad(quad);
        carry = nextCarry;
        // Skips the tag's other glyphs and keeps `i` a multiple of four, so no quad is left half
        // filled.
        i = after;
    }
}

void EmojiText::BuildHrefBoxes(const VertexHelper& mesh) {
    const int emitted = mesh.CurrentVertCount();
    for (HrefInfo& link : m_HrefInfos) {
        link.boxes.clear();
        // The link's text was not drawn, so it gets no box and cannot be clicked.
        if (link.startIndex >= emitted) continue;
        // The fixed move of a link behind an emoji can put its start in front of the first vertex, when the link
        // began inside the emoji's tag: what lay there is drawn as the emoji. It starts at the first vertex then, and
        // has no box when it ended there too.
        int first = link.startIndex;
        if (first < 0) {
            if (link.endIndex < 0) continue;
            first = 0;
        }
        Vector2 min(mesh.GetVertex(first).position);
        Vector2 max = min;
        for (int index = first; index < link.endIndex && index < emitted; ++index) {
            const Vector2 p(mesh.GetVertex(index).position);
            // A vertex left of the box means that the link went on to another line, so the box so
            // far is closed and a new one starts at this vertex.
            if (p.x < min.x) {
                link.boxes.push_back({min.x, min.y, max.x - min.x, max.y - min.y});
                min = max = p;
            } else {
                min = {std::min(min.x, p.x), std::min(min.y, p.y)};
                max = {std::max(max.x, p.x), std::max(max.y, p.y)};
            }
        }
        link.boxes.push_back({min.x, min.y, max.x - min.x, max.y - min.y});
    }
}

void EmojiText::OnPointerClick(PointerEventData& eventData) {
    Vector2 local{};
    if (!ScreenPointToLocalPointInRectangle(*GetRectTransform(), eventData.position, eventData.PressEventCamera(),
                                            local)) {
        return;
    }
    for (const HrefInfo& link : m_HrefInfos) {
        for (const Rect& box : link.boxes) {
            if (!box.Contains(local)) continue;
            // At most one link answers a click. The return must follow at once, because a handler
            // that sets a new text replaces the list being walked.
            m_OnHrefClick(link.href);
            return;
        }
    }
}

void EmojiText::OnDestroy() {
    // The parsed table holds copies of the tags and numbers, so other instances can go on using it
    // after the asset is released.
    if (emojiTxtAsset) emojiTxtAsset->Release();
    emojiTxtAsset = nullptr;
    Text::OnDestroy();
}
