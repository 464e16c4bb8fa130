/*
 * Builds the two interface tweens and hands them to Tweens::Add, which they need in order to run.
 * AnchorPosTween interpolates a position; TypeTween turns progress into a number of characters and
 * shows TypedPrefix of that many. Counting and cutting both go through Walk(), so they agree on
 * what is a character and what is a markup tag.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/animation/tweens.h"
#include "engine/base/math.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace Engine::UiTweens {
namespace {

class AnchorPosTween final : public Tween {
public:
    AnchorPosTween(Ref<RectTransform> rect, Vector2 to, float duration)
        : Tween(duration), rect_(std::move(rect)), to_(to) {}

protected:
    // Read at the start rather than on construction, so a rectangle moved in between does not jump
    // back.
    void Begin() override { from_ = (*rect_).AnchoredPosition(); }
    // Progress is not clamped here: going from 0 to 100, a progress of 1.1 gives 110, so a curve
    // may overshoot.
    void Apply(float progress) override { (*rect_).SetAnchoredPosition(from_ + (to_ - from_) * progress); }

private:
    Ref<RectTransform> rect_;
    Vector2 from_{};
    Vector2 to_;
};

class TypeTween final : public Tween {
public:
    // length_ is measured on the member text_, since the parameter has been moved from by then.
    // Members are initialised in the order of declaration, so length_ must stay declared after
    // text_ and richText_.
    TypeTween(Ref<Text> element, std::string text, float duration, bool richText)
        : Tween(duration),
          element_(std::move(element)),
          text_(std::move(text)),
          richText_(richText),
          length_(TypedLength(text_, richText)) {}

protected:
    void Begin() override { (*element_).SetText({}); }
    void Apply(float progress) override {
        // Of 10 characters, a progress of 0.26 shows 3. The clamp keeps a progress outside 0 to 1
        // from asking for fewer than none or more than all.
        const int shown = static_cast<int>(std::lround(std::clamp(progress, 0.0F, 1.0F) * static_cast<float>(length_)));
        if (shown == shown_) return;
        shown_ = shown;
        // At the end the text stands as it was given, markup and all.
        (*element_).SetText(shown == length_ ? text_ : TypedPrefix(text_, shown, richText_));
    }

private:
    Ref<Text> element_;
    std::string text_;
    bool richText_;
    int length_;
    // No count equals -1, so the first Apply always sets the text.
    int shown_ = -1;
};

/// The length in bytes of the UTF-8 sequence that starts with `lead`; 1 for a byte that starts none.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

/// A markup tag at `at`: "<name...>" or "</name>", the name made of letters. Its length, or 0 for none.
std::size_t TagLength(std::string_view text, std::size_t at) {
    if (text[at] != '<') return 0;
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '/') ++i;
    const std::size_t nameStart = i;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
    if (i == nameStart) return 0;
    const std::size_t close = text.find('>', i);
    // Another "<" before the closing ">" means that this one opens no tag: in "<b <i>" the first
    // is an ordinary character and only "<i>" is a tag. "<color=#f00>" gives 12, "<3" gives 0.
    if (close == std::string_view::npos || text.find('<', i) < close) return 0;
    return close + 1 - at;
}

// Expects a tag that TagLength has accepted, so tag[1] exists: "<color=#f00>" gives "color" and
// "</b>" gives "b".
std::string_view TagName(std::string_view tag) {
    std::size_t start = tag[1] == '/' ? 2 : 1;
    std::size_t end = start;
    while (end < tag.size() && std::isalpha(static_cast<unsigned char>(tag[end]))) ++end;
    return tag.substr(start, end - start);
}

/// Walks the text as characters and tags, calling `character(at, length)` and `tag(at, length)` until one says stop.
template <class OnCharacter, class OnTag>
void Walk(std::string_view text, bool richText, OnCharacter character, OnTag tag) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t tagLength = richText ? TagLength(text, at) : 0;
        if (tagLength > 0) {
            if (!tag(at, tagLength)) return;
            at += tagLength;
            continue;
        }
        // A sequence cut short by the end of the text counts as one character and is not read past
        // the end.
        const std::size_t length = std::min(SequenceLength(static_cast<unsigned char>(text[at])), text.size() - at);
        if (!character(at, length)) return;
        at += length;
    }
}

} // namespace

std::shared_ptr<Tween> AnchorPos(const Ref<RectTransform>& rect, Vector2 to, float duration) {
    // Refused before a tween is made, so nothing is added for a missing element.
    if (!rect) throw NullReferenceError("The rectangle to move is missing");
    auto tween = std::make_shared<AnchorPosTween>(rect, to, duration);
    tween->SetTarget(rect);
    return Tweens::Add(std::move(tween));
}

std::shared_ptr<Tween> Type(const Ref<Text>& element, std::string text, float duration, bool richText) {
    if (!element) throw NullReferenceError("The text to type into is missing");
    auto tween = std::make_shared<TypeTween>(element, std::move(text), duration, richText);
    tween->SetTarget(element);
    return Tweens::Add(std::move(tween));
}

// "a<b>bc</b>" counts 3 with markup and 10 without.
int TypedLength(std::string_view text, bool richText) {
    int count = 0;
    Walk(
        text, richText, [&](std::size_t, std::size_t) { return ++count, true; },
        [](std::size_t, std::size_t) { return true; });
    return count;
}

// Copies characters and tags until `shown` characters are in, keeping the names of the open tags
// on a stack. For "a<b>bc</b>", 1 gives "a", since the walk stops at the tag, and 2 gives
// "a<b>b</b>", with the closing tag supplied at the end.
std::string TypedPrefix(std::string_view text, int shown, bool richText) {
    std::string prefix;
    // The names are views into `text`, not copies.
    std::vector<std::string_view> open;
    int count = 0;
    Walk(
        text, richText,
        [&](std::size_t at, std::size_t length) {
            if (count == shown) return false;
            prefix.append(text.substr(at, length));
            ++count;
            return true;
        },
        [&](std::size_t at, std::size_t length) {
            // A tag goes in with the character that follows it, so none dangles at the end of a cut.
            if (count == shown) return false;
            const std::string_view tag = text.substr(at, length);
            if (tag[1] == '/') {
                // Searched from the innermost tag outwards. A closing tag that matches none is
                // still copied but closes nothing.
                const auto match = std::find(open.rbegin(), open.rend(), TagName(tag));
                // A reverse iterator's base() points one element further on, hence the step by
                // std::next to erase the match itself.
                if (match != open.rend()) open.erase(std::next(match).base());
            } else {
                open.push_back(TagName(tag));
            }
            prefix.append(tag);
            return true;
        });
    // Innermost first, so that the added tags nest properly.
    for (auto name = open.rbegin(); name != open.rend(); ++name) prefix.append("</").append(*name).append(">");
    return prefix;
}

} // namespace Engine::UiTweens
