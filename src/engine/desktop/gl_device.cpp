/*
 * Turns the engine's draw commands into OpenGL ES calls on the context that is current on the
 * calling thread. Engine resources keep their contents and version numbers themselves; the device
 * makes a GL copy of a resource on first use and brings it up to date before binding it. SetTarget
 * and SetMatrices leave state that later calls rely on, so they come before Clear and Draw, and
 * EndFrame shows the result. Draw picks the program of the pass, feeds it uniforms, storage
 * buffers and per-instance inputs found by property number, and issues an instanced or an indirect
 * draw.
 */
#include "engine/desktop/gl_device.h"

#include "engine/base/log.h"
#include "engine/base/type.h"
#include "engine/desktop/gl_resources.h"
#include "engine/render/material.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace Engine {
namespace {

/// The instanced draws of this device put their matrices and vectors in one stream; longer draws are split.
constexpr int kMaxInstancesPerDraw = 4096;

GLint Integer(GLenum name) {
    // Zero remains when GL does not know the name, since a failed query writes nothing; such a
    // limit then reads as none.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

bool HasExtension(std::string_view wanted) {
    for (GLint i = 0, count = Integer(GL_NUM_EXTENSIONS); i < count; ++i) {
        // GL lists the extensions one by one here, and whole names are compared, so a name that
        // merely begins like the wanted one does not count.
        const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name && wanted == name) return true;
    }
    return false;
}

/// The value of a property: from the draw's own values first, then from the material's, then the shader's default.
const PropertyValue* Lookup(const DrawCommand& command, int id) {
    if (command.properties) {
        if (const PropertyValue* value = command.properties->Find(id)) return value;
    }
    if (const PropertyValue* value = command.material->Properties().Find(id)) return value;
    return command.material->GetShader()->Defaults().Find(id);
}

template <class T>
const T* LookupAs(const DrawCommand& command, int id) {
    // The type is checked only after the source is chosen. A float set on the draw under a
    // sampler's id hides the material's texture, and the result is null.
    const PropertyValue* value = Lookup(command, id);
    return value ? std::get_if<T>(value) : nullptr;
}

// Values arrive as four-component vectors whatever the shader declares, while GL reads tightly
// packed elements of the declared type, so narrower types are copied first: (5, 0, 0, 0) and (7,
// 0, 0, 0) become 5, 7 for a float array. `values` must hold `count` vectors, and at least one,
// because the first is read without a check.
void UseVectors(const Gl::Uniform& uniform, const Vector4* values, GLsizei count) {
    switch (uniform.type) {
    case GL_FLOAT: {
        std::vector<float> firsts(static_cast<std::size_t>(count));
        for (GLsizei i = 0; i < count; ++i) firsts[static_cast<std::size_t>(i)] = values[i].x;
        glUniform1fv(uniform.location, count, firsts.data());
        break;
    }
    case GL_INT:
        glUniform1i(uniform.location, ToInt(values[0].x));
        break;
    case GL_BOOL:
        glUniform1i(uniform.location, values[0].x != 0);
        break;
    case GL_FLOAT_VEC2: {
        std::vector<Vector2> pairs(values, values + count);
        glUniform2fv(uniform.location, count, glm::value_ptr(pairs[0]));
        break;
    }
    case GL_FLOAT_VEC3: {
        std::vector<Vector3> triples(values, values + count);
        glUniform3fv(uniform.location, count, glm::value_ptr(triples[0]));
        break;
    }
    case GL_FLOAT_VEC4:
        glUniform4fv(uniform.location, count, glm::value_ptr(values[0]));
        break;
    default:
        break;
    }
}

} // namespace

// The context must be current before this runs, because the constructor queries GL and creates a
// buffer at once.
GlDevice::GlDevice(std::function<Vector2Int()> screenSize, std::function<void()> present)
    : screenSize_(std::move(screenSize)), present_(std::move(present)) {
    GLint major = Integer(GL_MAJOR_VERSION);
    GLint minor = Integer(GL_MINOR_VERSION);
    info_.name = std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + " on " +
                 reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    info_.supportsComputeShaders = Integer(GL_MAX_COMPUTE_WORK_GROUP_INVOCATIONS) > 0;
    info_.supportsInstancing = true;
    info_.supportsPostRenderHooks = true;
    info_.maxVertexStorageBuffers = Integer(GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS);
    info_.maxComputeStorageBuffers = Integer(GL_MAX_COMPUTE_SHADER_STORAGE_BLOCKS);
    info_.maxInstancesPerDraw = kMaxInstancesPerDraw;
    info_.maxTextureSize = Integer(GL_MAX_TEXTURE_SIZE);
    // Version 3.2 can draw into floating-point textures; 3.1 needs the extension.
    const bool es32 = major > 3 || (major == 3 && minor >= 2);
    floatTargets_ = es32 || HasExtension("GL_EXT_color_buffer_float");
    // Full float targets are taken to include half floats, so the second extension matters only
    // where the first test fails.
    halfTargets_ = floatTargets_ || HasExtension("GL_EXT_color_buffer_half_float");
    // The smaller format that still holds values above one comes first: R11G11B10 takes four bytes
    // a pixel, RgbaHalf eight. Rgba8 is the fallback and stops at one.
    info_.defaultHdrFormat = floatTargets_  ? RenderTextureFormat::R11G11B10Float
                             : halfTargets_ ? RenderTextureFormat::RgbaHalf
                                            : RenderTextureFormat::Rgba8;

    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    instanceBuffer_ = buffer;
    // Bound wherever a sampler has no texture, so that the shader reads this one pixel and not
    // whatever an earlier draw left on the unit.
    white_ = Make<Texture2D>(1, 1);
    white_->SetName("White");
    // Fronts are the sides from which corners run clockwise.
    glFrontFace(GL_CW);
}

GlDevice::~GlDevice() {
    // What resources still hold of this device sees the context gone and deletes nothing.
    GLuint buffer = instanceBuffer_;
    // The context must still be current here. `white_` is declared after `context_`, so the device
    // lets go of it while the flag is still alive.
    glDeleteBuffers(1, &buffer);
}

bool GlDevice::SupportsFormat(RenderTextureFormat format) const {
    switch (format) {
    case RenderTextureFormat::Rgba8:
        return true;
    case RenderTextureFormat::RgbaHalf:
        return halfTargets_;
    case RenderTextureFormat::R11G11B10Float:
        return floatTargets_;
    }
    return false;
}

void GlDevice::BeginFrame() {}

Gl::TextureData& GlDevice::Prepare(const Texture& texture) const {
    Gl::TextureData& data = CopyOf<Gl::TextureData>(texture);
    // Sync reports a failure only in the call that rebuilds the texture, so the error is logged
    // once for each version and not on every use. The copy is returned all the same.
    if (!data.Sync(texture)) {
        Log::Error("Render texture \"{}\" of {} × {} cannot be drawn into", texture.Name(), texture.Width(),
                   texture.Height());
    }
    return data;
}

void GlDevice::SetTarget(const RenderTexture* target, RectInt viewport) {
    // Prepare runs before the bind, being its argument. That order matters: building a render
    // texture leaves frame buffer 0 bound, which would otherwise replace the target.
    glBindFramebuffer(GL_FRAMEBUFFER, target ? Prepare(*target).FrameBuffer() : 0);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    // The scissor rectangle follows the viewport for the sake of Clear, which is where the scissor
    // test is switched on.
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
}

void GlDevice::SetMatrices(const Matrix4& view, const Matrix4& projection) {
    // Only stored here; the next Draw hands them to its program, so one call serves any number of
    // draws.
    view_ = view;
    projection_ = projection;
}

void GlDevice::Clear(bool color, bool depth, Color background) {
    // Only the viewport is cleared.
    glEnable(GL_SCISSOR_TEST);
    glClearColor(background.r, background.g, background.b, background.a);
    // glClear obeys the write masks, and the last draw may have switched depth writes off. Without
    // resetting them, the depth clear would do nothing after such a draw.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClear((color ? GL_COLOR_BUFFER_BIT : 0U) | (depth ? GL_DEPTH_BUFFER_BIT : 0U));
    glDisable(GL_SCISSOR_TEST);
}

unsigned GlDevice::BindTexture(const Texture* texture, int unit) const {
    const Texture& bound = texture ? *texture : *white_;
    // The unit is made active before Prepare runs, because updating a texture binds it to the
    // active unit. The other way round, the update would displace the texture of the sampler set
    // before.
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, Prepare(bound).Name());
    return static_cast<unsigned>(unit);
}

void GlDevice::SetState(const RenderState& state) const {
    if (state.blend == BlendMode::Opaque) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        switch (state.blend) {
        case BlendMode::AlphaBlend:
            // Alpha has factors of its own so that the target gathers coverage: alpha 0.5 over an
            // empty target gives 0.5, where the colour's factor would square it to 0.25.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Premultiplied:
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
        // Cannot be reached inside this branch; it only completes the enumeration.
        case BlendMode::Opaque:
            break;
        }
    }
    state.depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    // Equal depth passes, so a later pass over the same triangles is not rejected by the depth of
    // the first.
    glDepthFunc(GL_LEQUAL);
    // GL writes no depth while the depth test is off, so this setting counts only together with
    // `depthTest`.
    glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
    if (state.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(state.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
}

void GlDevice::SetUniforms(const Gl::Program& program, const DrawCommand& command) const {
    // A negative location means that the program has no such uniform.
    if (program.matrixV >= 0) glUniformMatrix4fv(program.matrixV, 1, GL_FALSE, glm::value_ptr(view_));
    if (program.matrixP >= 0) glUniformMatrix4fv(program.matrixP, 1, GL_FALSE, glm::value_ptr(projection_));
    if (program.matrixVP >= 0) {
        // Matrices act on column vectors: the view is applied first, the projection second.
        const Matrix4 viewProjection = projection_ * view_;
        glUniformMatrix4fv(program.matrixVP, 1, GL_FALSE, glm::value_ptr(viewProjection));
    }

    for (const auto& [id, uniform] : program.uniforms) {
        if (uniform.type == GL_SAMPLER_2D) {
            const Ref<Texture>* texture = LookupAs<Ref<Texture>>(command, id);
            // The sampler already points at its unit since the program was built, so binding the
            // texture there is enough.
            BindTexture(texture ? texture->Get() : nullptr, uniform.unit);
            continue;
        }
        if (uniform.texelSizeOf >= 0) {
            const Ref<Texture>* texture = LookupAs<Ref<Texture>>(command, uniform.texelSizeOf);
            if (texture && *texture) {
                // A texture of 256 × 128 gives (1/256, 1/128, 256, 128). Without a texture the
                // uniform goes on to the ordinary lookup under its own name.
                const auto width = static_cast<float>((*texture)->Width());
                const auto height = static_cast<float>((*texture)->Height());
                const Vector4 size(1 / width, 1 / height, width, height);
                UseVectors(uniform, &size, 1);
                continue;
            }
        }
        if (uniform.type == GL_FLOAT_MAT4) {
            // Materials hold no matrices: a matrix besides the camera's is the identity.
            const std::vector<Matrix4> matrices(static_cast<std::size_t>(uniform.count), Matrix4(1));
            glUniformMatrix4fv(uniform.location, uniform.count, GL_FALSE, glm::value_ptr(matrices[0]));
            continue;
        }
        // A value that neither the draw, the material nor the shader gives is zero, not what the last draw left.
        const PropertyValue* value = Lookup(command, id);
        std::vector<Vector4> vectors(static_cast<std::size_t>(uniform.count), Vector4(0));
        if (value) {
            if (const auto* number = std::get_if<float>(value)) vectors[0] = Vector4(*number, 0, 0, 0);
            if (const auto* vector = std::get_if<Vector4>(value)) vectors[0] = *vector;
            // The shorter side decides: three vectors for an array of eight leave the last five
            // zero, and ten vectors are cut to eight.
            if (const auto* many = std::get_if<std::vector<Vector4>>(value)) {
                std::copy_n(many->begin(), std::min(many->size(), vectors.size()), vectors.begin());
            }
        }
        UseVectors(uniform, vectors.data(), uniform.count);
    }

    for (const auto& [id, binding] : program.storageBlocks) {
        const Ref<GraphicsBuffer>* buffer = LookupAs<Ref<GraphicsBuffer>>(command, id);
        if (!buffer || !*buffer) {
            // Binding nothing keeps the buffer of an earlier draw from being read through the same
            // binding point.
            glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, 0);
            continue;
        }
        Gl::BufferData& data = CopyOf<Gl::BufferData>(**buffer);
        data.Sync(**buffer);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, data.Name());
    }
}

// Expects the mesh's vertex array to be bound, because the inputs switched on here are recorded in
// it. Matrices and per-instance vectors are gathered in one block of memory, uploaded together,
// and then described to GL by their offsets.
void GlDevice::SetInstances(const Gl::Program& program, const DrawCommand& command) {
    const bool indirect = command.indirectArguments != nullptr;
    const std::size_t count = indirect ? 1 : command.instances.size();

    // An indirect draw places its instances itself; the rest stream one matrix and one vector each.
    std::vector<std::uint8_t> stream;
    if (!indirect) {
        stream.resize(count * sizeof(Matrix4));
        std::memcpy(stream.data(), command.instances.data(), stream.size());
    }
    std::vector<std::pair<GLuint, std::size_t>> streamed;
    for (const auto& [id, location] : program.instanceAttributes) {
        const PropertyValue* value = Lookup(command, id);
        const auto* many = value ? std::get_if<std::vector<Vector4>>(value) : nullptr;
        if (!indirect && many) {
            // Each vector input gets a block behind what is there already. With three instances
            // the matrices fill bytes 0 to 191, the first input starts at 192 and the next at 240.
            // If fewer vectors than instances are given, the rest stay zero, as resize fills with
            // zeros.
            const std::size_t offset = stream.size();
            stream.resize(offset + count * sizeof(Vector4));
            std::memcpy(stream.data() + offset, many->data(), std::min(many->size(), count) * sizeof(Vector4));
            streamed.emplace_back(location, offset);
            continue;
        }
        // Anything that is not streamed becomes a constant for all instances: the single vector,
        // the first of an array in an indirect draw, or zero.
        glDisableVertexAttribArray(location);
        Vector4 constant(0);
        if (const auto* one = value ? std::get_if<Vector4>(value) : nullptr) constant = *one;
        if (many && !many->empty()) constant = many->front();
        glVertexAttrib4fv(location, glm::value_ptr(constant));
    }

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    if (!stream.empty()) {
        // Each draw replaces the buffer's whole storage, so no offset has to be carried from one
        // draw to the next and earlier draws keep the data they were issued with.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.size()), stream.data(), GL_STREAM_DRAW);
    }
    for (GLuint column = 0; column < 4; ++column) {
        const GLuint location = Gl::kObjectToWorld + column;
        if (indirect) {
            glDisableVertexAttribArray(location);
            // All instances of an indirect draw share one matrix: the first that the command
            // gives, or else the identity. The shader has to place them itself.
            const Vector4 identity = command.instances.empty() ? Matrix4(1)[column] : command.instances[0][column];
            glVertexAttrib4fv(location, glm::value_ptr(identity));
            continue;
        }
        glEnableVertexAttribArray(location);
        // A matrix input takes four consecutive locations, one per column. Column 2 starts at byte
        // 32 of each matrix, and the stride of one matrix leads to the next instance.
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4),
                              reinterpret_cast<const void*>(column * sizeof(Vector4)));
        // Divisor 1 moves the input on once per instance; with 0 it would move on with every
        // vertex.
        glVertexAttribDivisor(location, 1);
    }
    for (const auto& [location, offset] : streamed) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(Vector4), reinterpret_cast<const void*>(offset));
        glVertexAttribDivisor(location, 1);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlDevice::Draw(const DrawCommand& command) {
    const Shader& shader = *command.material->GetShader();
    // Looked up before glUseProgram, because building a shader's programs ends with no program in
    // use. A pass that does not exist or did not build gives null, and the draw is skipped.
    const Gl::Program* program = CopyOf<Gl::ShaderData>(shader).Pass(command.pass);
    if (!program) return;

    const Mesh& mesh = *command.mesh;
    Gl::MeshData& vertices = CopyOf<Gl::MeshData>(mesh);
    // Upload ends by unbinding the vertex array, so it has to come before the mesh is bound for
    // this draw.
    if (vertices.Version() != mesh.Version()) vertices.Upload(mesh);

    const SubMesh part = mesh.GetSubMesh(command.subMesh);
    if (part.indexCount == 0 || (command.instances.empty() && !command.indirectArguments)) return;

    glUseProgram(program->name);
    SetUniforms(*program, command);
    SetState(shader.Pass(command.pass).state);
    vertices.Bind();
    // Inputs that the mesh lacks take these constants.
    if (mesh.Normals().empty()) glVertexAttrib4f(Gl::kNormal, 0, 0, -1, 0);
    if (mesh.Colors().empty()) glVertexAttrib4f(Gl::kColor, 1, 1, 1, 1);
    for (GLuint channel = 0; channel < 3; ++channel) {
        if (mesh.Uvs(static_cast<int>(channel)).empty()) glVertexAttrib4f(Gl::kTexCoord0 + channel, 0, 0, 0, 0);
    }
    SetInstances(*program, command);

    // With an index buffer bound this is a byte offset, not an address. Indices are four bytes
    // wide, so a part that starts at index 36 begins at byte 144.
    const auto* first = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(part.indexStart) * 4);
    if (command.indirectArguments) {
        const GraphicsBuffer& arguments = *command.indirectArguments;
        Gl::BufferData& data = CopyOf<Gl::BufferData>(arguments);
        data.Sync(arguments);
        // The index count, instance count and first index come from this buffer, starting at
        // `argumentsOffset` bytes. `first` plays no part, and the submesh only has to be
        // non-empty.
        glBindBuffer(GL_DRAW_INDIRECT_BUFFER, data.Name());
        glDrawElementsIndirect(GL_TRIANGLES, GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(static_cast<std::uintptr_t>(command.argumentsOffset)));
        glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    } else {
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(part.indexCount), GL_UNSIGNED_INT, first,
                                static_cast<GLsizei>(command.instances.size()));
    }
    // The mesh's vertex array keeps only the mesh's own inputs switched on, whatever the next program reads.
    for (GLuint location = Gl::kObjectToWorld; location < Gl::kObjectToWorld + 4; ++location) {
        glDisableVertexAttribArray(location);
    }
    // These locations differ from program to program, so they are taken from the program just
    // used.
    for (const auto& [id, location] : program->instanceAttributes) glDisableVertexAttribArray(location);
    glBindVertexArray(0);
}

Image GlDevice::ReadPixels(const RenderTexture* source, RectInt rect) {
    const bool bytes = !source || source->Format() == RenderTextureFormat::Rgba8;
    // The source stays bound afterwards, so drawing on needs a new SetTarget.
    glBindFramebuffer(GL_FRAMEBUFFER, source ? Prepare(*source).FrameBuffer() : 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    Image image(rect.width, rect.height);
    if (bytes) {
        glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    } else {
        std::vector<float> values(image.pixels.size());
        // Floating-point targets are read as floats, which is the type GL ES guarantees for them,
        // and converted here.
        glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_FLOAT, values.data());
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Clamping comes before the cast because these formats hold values above one: 2.5
            // becomes 255, which fits a byte, and not 637.5; 0.2 becomes 51.
            image.pixels[i] = static_cast<std::uint8_t>(RoundToInt(Clamp01(values[i]) * 255));
        }
    }
    return image;
}

void GlDevice::EndFrame() {
    // Presenting concerns the default frame buffer, whatever target the last draws used.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    present_();
}

} // namespace Engine
