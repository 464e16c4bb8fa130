/*
 * Bakes a figure, given as bones and boxes in JSON, into an animation text and a PNG whose pixels
 * are numbers rather than colours. For every clip and frame each bone gets a pose, the poses are
 * chained from parent to child into skin matrices, and these are appended to one run of pixels as
 * 16-bit values. The text tells where in that run each clip starts and which bone each box
 * follows. Both halves rely on the order in which the figure lists its bones, parents before
 * children.
 */
#include "tools/pack/bundles/figure_baker.h"

#include "engine/base/errors.h"
#include "engine/base/fields.h"
#include "engine/base/math.h"

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <vector>

namespace Tarn::Pack {
namespace {

using Engine::Matrix4;
using Engine::Vector3;

constexpr float kPi = std::numbers::pi_v<float>;
// Each clip lasts this long, so the frame count of a clip equals the figure's fps.
constexpr float kClipSeconds = 1;

// The pivot is given in the space of the whole figure, not relative to the parent. A parent of -1
// marks a root.
struct Bone {
    std::string name;
    int parent = -1;
    Vector3 pivot{};
};

/// How one bone stands in one frame: a turn about its pivot, in radians about x, y and z, and a shift.
struct Pose {
    Vector3 turn{};
    Vector3 shift{};
};

enum class Attack { Swing, Thrust, Shoot };

struct Clip {
    const char* name;
    bool loop;
};

// PoseOf switches on the index in this table, with the last clip as its default case, so the order
// here and the cases there must change together.
constexpr Clip kClips[] = {{"Idle", true}, {"Walk", true}, {"Attack", true}, {"Death", false}};

// Eases from 0 to 1 between `from` and `to`, flat at both ends, and stays at 0 or 1 outside: for 0
// to 0.45, x = 0.225 gives 0.5. The two bounds must differ, as their difference is the divisor.
float SmoothStep(float from, float to, float x) {
    const float t = std::clamp((x - from) / (to - from), 0.0F, 1.0F);
    return t * t * (3 - 2 * t);
}

/// The pose of a bone, by its name, at `t` (0 to 1) of a clip.
Pose PoseOf(int clip, const std::string& bone, float t, Attack attack, bool rider) {
    // One full sine per clip, back at 0 when t reaches 1, so the looping clips built on it close
    // without a jump. A bone whose name is not matched below keeps the zero pose and just follows
    // its parent.
    const float wave = std::sin(2 * kPi * t);
    Pose pose;
    switch (clip) {
    case 0: // idle: breathing
        if (bone == "body") pose.shift.y = 0.015F * wave;
        // 1 + wave runs from 0 to 2, so each arm swings outward by 0 to 0.12 radians and never
        // crosses to the other side of its rest.
        if (bone == "armL" || bone == "armR") pose.turn.z = (bone == "armL" ? -0.06F : 0.06F) * (1 + wave);
        break;
    case 1: // walk: legs and arms swing against each other
        // The absolute value gives two rises per cycle, one for each leg's step.
        if (bone == "root") pose.shift.y = 0.03F * std::abs(wave);
        if (bone == "legL" || bone == "mountLegF") pose.turn.x = 0.6F * wave;
        if (bone == "legR" || bone == "mountLegB") pose.turn.x = -0.6F * wave;
        if (bone == "armL") pose.turn.x = -0.5F * wave;
        if (bone == "armR") pose.turn.x = 0.5F * wave;
        if (bone == "mount") pose.turn.x = 0.05F * wave;
        break;
    case 2: { // attack: the right arm strikes
        // Rises to 1 by t = 0.45, holds until 0.5 and is back at 0 by 0.65; at 0.575 it is 0.5.
        const float raise = SmoothStep(0, 0.45F, t) - SmoothStep(0.5F, 0.65F, t);
        // Stays 1 until t = 0.65 and fades to 0 at the end, so that the strike returns to the
        // starting pose and the clip can loop.
        const float recover = 1 - SmoothStep(0.65F, 1, t);
        if (attack == Attack::Swing) {
            // The arm goes from 0 to -2.6 at the height of the raise, to -0.6 at t = 0.65, and
            // back to 0 at the end. The last factor holds the strike back until 0.45; without it
            // the arm would start at -0.6 instead of at rest.
            if (bone == "armR") pose.turn.x = -2.6F * raise - 0.6F * (1 - raise) * recover * SmoothStep(0.45F, 0.6F, t);
            if (bone == "body") pose.turn.x = 0.15F * (1 - raise) * recover * SmoothStep(0.45F, 0.6F, t);
        } else if (attack == Attack::Thrust) {
            if (bone == "armR") {
                // The arm stays level for the whole clip, and only the shift moves: 0 until t =
                // 0.4, 0.25 from 0.55 to 0.65, then back to 0.
                pose.turn.x = -1.4F;
                pose.shift.z = 0.25F * SmoothStep(0.4F, 0.55F, t) * recover;
            }
            if (bone == "body") pose.turn.x = 0.2F * SmoothStep(0.4F, 0.55F, t) * recover;
        } else {
            if (bone == "armR" || bone == "armL") pose.turn.x = -1.5F;
            if (bone == "armR") pose.shift.z = -0.08F * SmoothStep(0.5F, 0.55F, t) * recover;
        }
        break;
    }
    default: { // death: the figure falls on its back, a mount on its side, and lies still
        const float fall = SmoothStep(0, 0.7F, t);
        // A quarter turn, complete at t = 0.7, after which the figure no longer moves. The
        // conditional picks the axis: z for a figure with a mount, x for one without.
        if (bone == "root") (rider ? pose.turn.z : pose.turn.x) = -0.5F * kPi * fall;
        if (bone == "armL" || bone == "armR") pose.turn.z = (bone == "armL" ? -1.0F : 1.0F) * fall;
        break;
    }
    }
    return pose;
}

Attack ReadAttack(const Engine::Json& figure, const std::string& source) {
    const std::optional<Engine::Json> attack = figure.Find("attack");
    if (!attack) return Attack::Swing;
    const std::string& name = attack->AsString();
    if (name == "swing") return Attack::Swing;
    if (name == "thrust") return Attack::Thrust;
    if (name == "shoot") return Attack::Shoot;
    throw Engine::FormatError("{}: \"{}\" is no attack; swing, thrust or shoot", source, name);
}

std::vector<Bone> ReadBones(const Engine::Json& figure, const std::string& source) {
    std::vector<Bone> bones;
    std::map<std::string, int> indexes;
    for (const Engine::Json& item : figure["bones"].Elements()) {
        Bone bone{item["name"].AsString(), -1, Engine::ReadAs<Vector3>(item["pivot"])};
        if (const std::optional<Engine::Json> parent = item.Find("parent")) {
            // Only bones already read can be found, so a parent always has the smaller index and
            // no bone can be its own ancestor. SkinMatrices needs this to finish in one pass.
            const auto found = indexes.find(parent->AsString());
            if (found == indexes.end()) {
                throw Engine::FormatError("{}: the parent \"{}\" of bone \"{}\" is not listed before it", source,
                                          parent->AsString(), bone.name);
            }
            bone.parent = found->second;
        }
        // The size before the push is the index that the bone is about to get.
        if (!indexes.emplace(bone.name, static_cast<int>(bones.size())).second) {
            throw Engine::FormatError("{}: the bone \"{}\" is listed twice", source, bone.name);
        }
        bones.push_back(std::move(bone));
    }
    if (bones.empty()) throw Engine::FormatError("{}: a figure needs at least one bone", source);
    return bones;
}

// glm::rotate multiplies on the right, so a point is turned about z first, then x, then y. Another
// order gives other poses as soon as two angles are not zero.
Matrix4 Turn(Vector3 turn) {
    Matrix4 matrix(1);
    matrix = glm::rotate(matrix, turn.y, Vector3(0, 1, 0));
    matrix = glm::rotate(matrix, turn.x, Vector3(1, 0, 0));
    return glm::rotate(matrix, turn.z, Vector3(0, 0, 1));
}

/// Each bone's matrix from the bind pose to the posed figure.
std::vector<Matrix4> SkinMatrices(const std::vector<Bone>& bones, int clip, float t, Attack attack) {
    const bool rider = std::any_of(bones.begin(), bones.end(), [](const Bone& bone) { return bone.name == "mount"; });
    std::vector<Matrix4> world(bones.size());
    std::vector<Matrix4> skin(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const Bone& bone = bones[i];
        const Pose pose = PoseOf(clip, bone.name, t, attack, rider);
        // Turns the figure-space pivot into an offset from the parent: a body at height 1 and an
        // arm at 1.5 give 0.5.
        const Vector3 parentPivot = bone.parent < 0 ? Vector3{} : bones[static_cast<std::size_t>(bone.parent)].pivot;
        const Matrix4 local = glm::translate(Matrix4(1), bone.pivot - parentPivot + pose.shift) * Turn(pose.turn);
        world[i] = bone.parent < 0 ? local : world[static_cast<std::size_t>(bone.parent)] * local;
        // Moves the bone's pivot to the origin before the pose is applied. With zero poses the two
        // translations cancel and the matrix is the identity, so the figure stands as it was
        // modelled.
        skin[i] = world[i] * glm::translate(Matrix4(1), -bone.pivot);
    }
    return skin;
}

std::uint16_t Encode(float value, const std::string& source) {
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // as well.
    if (!(std::abs(value) <= kMatrixRange)) {
        throw Engine::FormatError("{}: a pose reaches {} units, beyond the {} that the texture holds", source, value,
                                  kMatrixRange);
    }
    // Maps -kMatrixRange to 0 and kMatrixRange to 65535. Zero lands on 32767.5 and rounds to
    // 32768, so it is stored with a tiny error.
    const float unit = (value / (2 * kMatrixRange)) + 0.5F;
    return static_cast<std::uint16_t>(std::lround(unit * 65535.0F));
}

// Writes the upper three rows; the fourth is 0, 0, 0, 1 for any product of turns and shifts.
// Twelve values of two bytes, high byte first, are 24 bytes, exactly six RGBA pixels.
void AppendMatrix(const Matrix4& matrix, std::vector<std::uint8_t>& pixels, const std::string& source) {
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // glm indexes the column first.
            const std::uint16_t value = Encode(matrix[column][row], source);
            pixels.push_back(static_cast<std::uint8_t>(value >> 8));
            pixels.push_back(static_cast<std::uint8_t>(value & 0xFF));
        }
    }
}

Engine::Bytes EncodePng(std::vector<std::uint8_t> pixels, const std::string& source) {
    const std::size_t rowBytes = static_cast<std::size_t>(kTextureWidth) * 4;
    // Rounds up to whole rows and keeps at least one; the resize then fills the rest of the last
    // row with zeros.
    const std::size_t rows = std::max<std::size_t>(1, (pixels.size() + rowBytes - 1) / rowBytes);
    pixels.resize(rows * rowBytes);
    Engine::Bytes encoded;
    // The writer takes a plain function pointer, so the lambda captures nothing and the target
    // buffer comes in through `context`. It appends, so the output may arrive in several pieces.
    const auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<Engine::Bytes*>(context);
        const auto* begin = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), begin, begin + size);
    };
    if (!stbi_write_png_to_func(append, &encoded, kTextureWidth, static_cast<int>(rows), 4, pixels.data(),
                                static_cast<int>(rowBytes))) {
        throw Engine::FormatError("{}: the baked texture could not be encoded", source);
    }
    return encoded;
}

nlohmann::ordered_json Numbers(Vector3 v) {
    return nlohmann::ordered_json::array({v.x, v.y, v.z});
}

} // namespace

BakedFigure BakeFigure(const Engine::Json& figure, const std::string& texturePath, const std::string& source) {
    const std::vector<Bone> bones = ReadBones(figure, source);
    const Attack attack = ReadAttack(figure, source);
    // Without "fps" a figure gets 20 frames per second.
    const int fps = figure.Find("fps") ? static_cast<int>(figure["fps"].AsInteger(1, 120)) : 20;
    const int frames = static_cast<int>(std::lround(kClipSeconds * static_cast<float>(fps)));
    const int boneCount = static_cast<int>(bones.size());

    nlohmann::ordered_json animation;
    animation["type"] = "GPUSkinningAnimation";
    animation["boneCount"] = boneCount;
    // The "@" makes this an ordinary asset reference, which the bundle reader finds when it parses
    // the baked text.
    animation["texture"] = "@" + texturePath;
    std::vector<std::uint8_t> pixels;
    for (int clip = 0; clip < static_cast<int>(std::size(kClips)); ++clip) {
        // The pixel at which this clip begins. With 10 bones and 20 frames a clip takes 10 * 20 *
        // 6 = 1200 pixels, so the clips start at 0, 1200, 2400 and 3600.
        const int segmentation = static_cast<int>(pixels.size() / 4);
        // With 20 frames a looping clip is sampled from 0 to 0.95 and Death from 0 to 1. At one
        // frame the max below keeps the divisor from being 0.
        for (int frame = 0; frame < frames; ++frame) {
            // A looping clip's frames end one step short of its end, which is its start again; a clip that plays
            // once ends on its last pose.
            const float t = kClips[clip].loop ? static_cast<float>(frame) / static_cast<float>(frames)
                                              : static_cast<float>(frame) / static_cast<float>(std::max(frames - 1, 1));
            // Bones lie side by side within a frame, so bone b of frame f starts at segmentation +
            // (f * boneCount + b) * 6.
            for (const Matrix4& matrix : SkinMatrices(bones, clip, t, attack)) AppendMatrix(matrix, pixels, source);
        }
        animation["clips"].push_back({{"name", kClips[clip].name},
                                      {"fps", fps},
                                      {"length", kClipSeconds},
                                      {"loop", kClips[clip].loop},
                                      {"pixelSegmentation", segmentation},
                                      {"individualDifferenceEnabled", false}});
    }

    // Boxes name their bone in the source but carry its index in the output, the same index that
    // orders the matrices in the texture.
    std::map<std::string, int> boneIndexes;
    for (int i = 0; i < boneCount; ++i) boneIndexes[bones[static_cast<std::size_t>(i)].name] = i;
    // Set explicitly so that an empty list of boxes still gives an empty array in the text.
    animation["boxes"] = nlohmann::ordered_json::array();
    for (const Engine::Json& item : figure["boxes"].Elements()) {
        const auto bone = boneIndexes.find(item["bone"].AsString());
        if (bone == boneIndexes.end()) {
            throw Engine::FormatError("{}: a box hangs on \"{}\", which is no bone", source, item["bone"].AsString());
        }
        nlohmann::ordered_json box{{"bone", bone->second},
                                   {"center", Numbers(Engine::ReadAs<Vector3>(item["center"]))},
                                   {"size", Numbers(Engine::ReadAs<Vector3>(item["size"]))}};
        if (const std::optional<Engine::Json> color = item.Find("color")) {
            box["color"] = Numbers(Engine::ReadAs<Vector3>(*color));
        }
        // Unlike the colour, which is left out when the source has none, "team" is always written,
        // as false by default.
        box["team"] = item.Find("team") && item["team"].AsBool();
        animation["boxes"].push_back(std::move(box));
    }
    return {animation.dump(), EncodePng(std::move(pixels), source)};
}

} // namespace Tarn::Pack
