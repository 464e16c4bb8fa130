// A rich text of an emoji text, with its link markup and its emoji tags, and the emoji table that it draws from: the
// text is shown, its mesh built and its links clicked, and nothing else happens.
//
// The input is the table, a zero byte, then the text; without a zero byte it is the text alone, with a small table.
// The first two bytes of the text set its font size and its width.

#include "engine/render/graphics.h"
#include "engine/render/recording_device.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_data.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"
#include "engine/ui/vertex_helper.h"
#include "ui/emoji_text.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace Engine;

/// An emoji text whose mesh the target builds itself, as the canvas would.
class FuzzedText final : public EmojiText {
public:
    using EmojiText::OnPopulateMesh;
};

/// An overlay canvas on the recording device, made once.
Ref<SceneObject> TheCanvas() {
    static const Ref<SceneObject> canvas = [] {
        Graphics::SetDevice(std::make_shared<RecordingDevice>(RecordingDevice::DefaultInfo(), Vector2Int{800, 600}));
        RegisterUiTypes();
        const Ref<SceneObject> object = SceneObject::New("Canvas");
        object->AddComponent<RectTransform>();
        object->AddComponent<Canvas>();
        return object;
    }();
    return canvas;
}

constexpr std::string_view kTable =
    "id\ttag\tname\tx\ty\tsize\n"
    "1\t[b]\tball\t0.5\t0.25\t0.125\n"
    "2\t[7]\tseven\t0\t0\t0.25\n"
    "3\t[long]\tlong\t0.25\t0.5\t0.25\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view table = split == std::string_view::npos ? kTable : input.substr(0, split);
    std::string_view text = split == std::string_view::npos ? input : input.substr(split + 1);

    auto index = std::make_unique<std::map<std::string, EmojiText::EmojiInfo>>();
    EmojiText::ParseEmojiTable(table, *index);
    EmojiText::EmojiIndex = std::move(index);

    int fontSize = 20;
    float width = 400;
    if (text.size() >= 2) {
        fontSize = 1 + static_cast<std::uint8_t>(text[0]) % 64;
        width = 10.0F + 4.0F * static_cast<std::uint8_t>(text[1]);
        text.remove_prefix(2);
    }

    const Ref<SceneObject> object = SceneObject::New("Emoji");
    const Ref<RectTransform> rect = object->AddComponent<RectTransform>();
    rect->SetParent(TheCanvas()->GetTransform(), false);
    rect->SetSizeDelta({width, 300});
    const Ref<FuzzedText> emoji = object->AddComponent<FuzzedText>();
    emoji->SetFontSize(fontSize);
    emoji->SetText(std::string(text));

    // A frame builds the mesh as the canvas does; the target then builds it itself, to see the links it gave.
    FrameLoop::Step(1.0F / 60);
    VertexHelper mesh;
    emoji->OnPopulateMesh(mesh);
    // A click in the middle of every box of every link, which hears its target.
    int heard = 0;
    emoji->onHrefClick() += [&heard](const std::string&) { ++heard; };
    const std::vector<EmojiText::HrefInfo> links = emoji->HrefInfos();
    for (const EmojiText::HrefInfo& link : links) {
        for (const Rect& box : link.boxes) {
            PointerEventData click;
            click.position = Vector2{400, 300} + box.Center();
            emoji->OnPointerClick(click);
        }
    }
    // The same text again builds the same mesh.
    emoji->OnPopulateMesh(mesh);
    DestroyImmediate(object);
    FrameLoop::Step(1.0F / 60);
    return 0;
}
