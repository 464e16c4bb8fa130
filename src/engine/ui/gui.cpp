/*
 * Draws text and boxes on the screen at once, keeping nothing between frames but a pool of meshes.
 * Rectangles arrive measured from the top of the screen and are flipped before any vertex is made.
 * Text and box backgrounds both become lists of quads, four vertices each, which `Draw` copies
 * into the frame's next pooled mesh and submits.
 */
#include "engine/ui/gui.h"

#include "engine/render/graphics.h"
#include "engine/render/mesh.h"
#include "engine/scene/time.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_generator.h"

#include <vector>

namespace Engine {
namespace {

const Color kBoxColor{0, 0, 0, 0.6F};

/// Meshes are reused from frame to frame: the one of each draw of the frame in turn.
struct Frame {
    int number = -1;
    // Meshes below this index are taken in the current frame; those from it on may be refilled.
    std::size_t used = 0;
    std::vector<Ref<Mesh>> meshes;
};

// The count is reset on the first access in a new frame, so no separate call has to begin one. The
// meshes stay, and the pool grows to the busiest frame's number of draws.
Frame& TheFrame() {
    static Frame frame;
    if (frame.number != Time::FrameCount()) {
        frame.number = Time::FrameCount();
        frame.used = 0;
    }
    return frame;
}

// Hands out a mesh once per frame, so a later draw cannot overwrite the geometry of an earlier
// one.
Ref<Mesh> NextMesh() {
    Frame& frame = TheFrame();
    if (frame.used == frame.meshes.size()) frame.meshes.push_back(Make<Mesh>("Gui"));
    return frame.meshes[frame.used++];
}

/// The rectangle from the top of the screen as one from the bottom.
Rect FromBottom(Rect rect) {
    // On a screen 600 high, a rectangle at y 10 with height 20 gets y 600 - 10 - 20 = 570.
    return {rect.x, static_cast<float>(Screen::Height()) - rect.y - rect.height, rect.width, rect.height};
}

void Draw(const std::vector<UiVertex>& quads, const Ref<Texture>& texture) {
    if (quads.empty()) return;
    std::vector<Vector3> positions;
    std::vector<Color> colors;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;
    // Takes whole groups of four; an incomplete group at the end is left out.
    for (std::size_t i = 0; i + 3 < quads.size(); i += 4) {
        const auto first = static_cast<std::uint32_t>(positions.size());
        for (std::size_t k = 0; k < 4; ++k) {
            positions.push_back(quads[i + k].position);
            colors.push_back(quads[i + k].color);
            uvs.push_back(quads[i + k].uv0);
        }
        // Two triangles share the diagonal from the first to the third corner, so the corners must
        // come in order around the quad. The second quad uses 4, 5, 6 and 6, 7, 4.
        indices.insert(indices.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
    }
    const Ref<Mesh> mesh = NextMesh();
    // A pooled mesh can still hold an earlier frame's geometry.
    mesh->Clear();
    mesh->SetVertices(std::move(positions));
    mesh->SetColors(std::move(colors));
    mesh->SetUvs(0, std::move(uvs));
    mesh->SetTriangles(std::move(indices));
    PropertyBlock properties;
    properties.SetTexture("_MainTex", texture);
    Graphics::DrawOnScreen(mesh, Matrix4(1), Graphic::DefaultMaterial(), 0, &properties);
}

void DrawText(Rect fromBottom, std::string_view text, Color color, TextAnchor anchor, int fontSize) {
    if (text.empty()) return;
    TextGenerationSettings settings;
    settings.font = Font::Default();
    settings.fontSize = fontSize;
    settings.textAnchor = anchor;
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.generationExtents = fromBottom.Size();
    // A zero pivot puts the text's origin at the rectangle's lower left corner, which is the
    // offset added to the vertices below.
    settings.pivot = {0, 0};
    settings.color = color;
    TextGenerator generator;
    // Text that cannot be generated draws nothing. The range below steps back four vertices, so it
    // relies on success giving at least that many.
    if (!generator.Populate(text, settings)) return;
    // The closing quad is not drawn.
    std::vector<UiVertex> quads(generator.Vertices().begin(), generator.Vertices().end() - 4);
    // Moves the text by whole pixels: a corner at 10.4, 20.6 shifts it by 10 and 21.
    for (UiVertex& vertex : quads) vertex.position += Vector3(std::round(fromBottom.x), std::round(fromBottom.y), 0);
    Draw(quads, settings.font->GetTexture());
}

} // namespace

void Gui::Label(Rect rect, std::string_view text, Color color, const LabelStyle& style) {
    DrawText(FromBottom(rect), text, color, style.alignment, style.fontSize);
}

void Gui::Box(Rect rect, std::string_view text) {
    const Rect area = FromBottom(rect);
    std::vector<UiVertex> quad(4);
    // Clockwise from the upper left, to match the triangles made in `Draw`.
    const Vector2 corners[4] = {{area.x, area.y + area.height}, area.Max(), {area.x + area.width, area.y}, area.Min()};
    for (int k = 0; k < 4; ++k) {
        quad[static_cast<std::size_t>(k)].position = {corners[k], 0};
        quad[static_cast<std::size_t>(k)].color = kBoxColor;
        // One point of the white texture for all corners leaves the box colour alone to show.
        quad[static_cast<std::size_t>(k)].uv0 = {0.5F, 0.5F};
    }
    // The background goes first so that the text is submitted after it. A box takes one draw, or
    // two with visible text.
    Draw(quad, Graphic::WhiteTexture());
    DrawText(area, text, {}, TextAnchor::UpperCenter, kFontSize);
}

// Reading through `TheFrame` gives 0 in a new frame, even before its first draw.
int Gui::DrawsThisFrame() {
    return static_cast<int>(TheFrame().used);
}

} // namespace Engine
