/*
 * Holds the GL side of meshes, textures, buffers and shaders for the device. Meshes, textures and
 * buffers remember the version they last uploaded, and the device has them refreshed when the
 * engine's resource has moved on. Shaders are compiled once, on construction, and their inputs are
 * then listed by property number, so that a draw can match values to locations without handling
 * names. Creating, updating and deleting need the context to be current; destructors delete GL
 * names only while the shared context token is alive.
 */
#include "engine/desktop/gl_resources.h"

#include "engine/base/log.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Engine::Gl {
namespace {

/// Adds a block of one attribute to the vertex buffer and points the input at it, or leaves the input to its constant.
template <class T>
void AddBlock(std::vector<std::uint8_t>& bytes, const std::vector<T>& values, GLuint attribute, GLint components) {
    // The vertex array remembers which inputs are on, so an input must be switched off explicitly:
    // a mesh that had colours at its last upload may have none now.
    if (values.empty()) {
        glDisableVertexAttribArray(attribute);
        return;
    }
    // Blocks lie one after another, not interleaved. For 100 vertices with positions, normals and
    // colours they start at bytes 0, 1200 and 2400; without normals the colours start at 1200.
    const std::size_t offset = bytes.size();
    bytes.resize(offset + values.size() * sizeof(T));
    std::memcpy(bytes.data() + offset, values.data(), values.size() * sizeof(T));
    glEnableVertexAttribArray(attribute);
    // GL records the buffer bound at this moment along with the offset, so the vertex buffer must
    // be bound before the first block is added.
    glVertexAttribPointer(attribute, components, GL_FLOAT, GL_FALSE, sizeof(T), reinterpret_cast<const void*>(offset));
}

} // namespace

// Only names are made here, and the mesh is not read; its contents arrive when Draw finds the
// versions different and calls Upload.
MeshData::MeshData(ContextToken token, const Mesh&) : token_(std::move(token)) {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertices_);
    glGenBuffers(1, &indices_);
}

MeshData::~MeshData() {
    // Once the context is gone its names are gone too, and the same numbers could belong to
    // another context.
    if (!IsAlive(token_)) return;
    glDeleteBuffers(1, &indices_);
    glDeleteBuffers(1, &vertices_);
    glDeleteVertexArrays(1, &vertexArray_);
}

void MeshData::Upload(const Mesh& mesh) {
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);

    // The pointers are offsets into the buffer, so its contents are sized before they are filled.
    std::vector<std::uint8_t> bytes;
    // A vertex with every input takes 88 bytes, so 1000 vertices reserve 88,000. This only spares
    // regrowth; missing inputs take no room in the upload.
    bytes.reserve(static_cast<std::size_t>(mesh.VertexCount()) * (12 + 12 + 16 + 16 * 3));
    AddBlock(bytes, mesh.Vertices(), kPosition, 3);
    AddBlock(bytes, mesh.Normals(), kNormal, 3);
    AddBlock(bytes, mesh.Colors(), kColor, 4);
    AddBlock(bytes, mesh.Uvs(0), kTexCoord0, 4);
    AddBlock(bytes, mesh.Uvs(1), kTexCoord1, 4);
    AddBlock(bytes, mesh.Uvs(2), kTexCoord2, 4);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), GL_STATIC_DRAW);

    // The index buffer's binding is part of the vertex array. It is therefore made while the array
    // is bound, and not undone before the array is unbound, or the mesh would lose its indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    const std::vector<std::uint32_t>& indices = mesh.Indices();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    version_ = mesh.Version();
}

// Makes no GL name yet; the first Sync does, because it depends on the kind of texture what is
// needed.
TextureData::TextureData(ContextToken token, const Texture&) : token_(std::move(token)) {}

TextureData::~TextureData() {
    Release();
}

// Used both for the end of the copy and for rebuilding it. The names go back to zero so that a
// later call does not delete them again, and so that a texture without depth leaves `depth_`
// empty.
void TextureData::Release() {
    if (!IsAlive(token_)) return;
    if (frameBuffer_) glDeleteFramebuffers(1, &frameBuffer_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (texture_) glDeleteTextures(1, &texture_);
    frameBuffer_ = depth_ = texture_ = 0;
}

// Contents and sampling settings have separate versions, so a changed filter costs no upload.
// Works on the active texture unit and replaces its binding when something changed; callers choose
// the unit first. The result is false only when a render target was just rebuilt and is
// incomplete.
bool TextureData::Sync(const Texture& texture) {
    bool complete = true;
    if (version_ != texture.Version()) {
        // The old texture is dropped rather than refilled, as a render texture may come back with
        // another size, format or depth, and its frame buffer has to match.
        Release();
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        if (const auto* picture = dynamic_cast<const Texture2D*>(&texture)) {
            UploadPicture(*picture);
        } else {
            // The cast is unchecked: whatever is not a Texture2D is taken for a RenderTexture. A
            // third kind of texture needs a branch of its own.
            complete = MakeTarget(static_cast<const RenderTexture&>(texture));
        }
        version_ = texture.Version();
        // A new GL texture starts with default parameters, whose filter expects mipmaps, so the
        // block below must run again. Zero brings that about as long as no texture reports it as
        // its sampler version.
        samplerVersion_ = 0;
    }
    if (samplerVersion_ != texture.SamplerVersion()) {
        glBindTexture(GL_TEXTURE_2D, texture_);
        // Mipmaps are made for trilinear filtering only, which alone reads them, and for pictures only: a render
        // texture changes with every frame.
        if (texture.Filter() == FilterMode::Trilinear && !mipmapped_ && dynamic_cast<const Texture2D*>(&texture)) {
            glGenerateMipmap(GL_TEXTURE_2D);
            mipmapped_ = true;
        }
        const bool linear = texture.Filter() != FilterMode::Point;
        // A trilinear render texture has no mipmaps and gets plain linear filtering; a mipmap
        // filter would make it incomplete, and samples would not show its contents.
        const GLint minify = texture.Filter() == FilterMode::Trilinear && mipmapped_ ? GL_LINEAR_MIPMAP_LINEAR
                             : linear                                                ? GL_LINEAR
                                                                                     : GL_NEAREST;
        const GLint wrap = texture.Wrap() == WrapMode::Repeat   ? GL_REPEAT
                           : texture.Wrap() == WrapMode::Mirror ? GL_MIRRORED_REPEAT
                                                                : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
        // Magnifying never uses mipmaps, and GL accepts only these two filters for it.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        samplerVersion_ = texture.SamplerVersion();
    }
    return complete;
}

void TextureData::UploadPicture(const Texture2D& texture) {
    const Image& image = texture.Pixels();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    // Only the base level was uploaded, so mipmaps must be made again before a trilinear filter
    // may read them.
    mipmapped_ = false;
}

bool TextureData::MakeTarget(const RenderTexture& texture) {
    struct Format {
        GLenum internal, format, type;
    };
    // The three values must form a combination that GL ES allows, even though no pixels are
    // passed, so they are changed together.
    const Format format = texture.Format() == RenderTextureFormat::RgbaHalf ? Format{GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT}
                          : texture.Format() == RenderTextureFormat::R11G11B10Float
                              ? Format{GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV}
                              : Format{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    // Passing no pixels reserves the storage and leaves its contents undefined until something is
    // cleared or drawn.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format.internal), texture.Width(), texture.Height(), 0,
                 format.format, format.type, nullptr);
    mipmapped_ = false;

    glGenFramebuffers(1, &frameBuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    // 16 asks for 16 bits and any other positive number for 24; zero leaves the target without
    // depth.
    if (texture.DepthBits() > 0) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, texture.DepthBits() == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                              texture.Width(), texture.Height());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Frame buffer 0 is bound on return, whatever was bound before.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

BufferData::BufferData(ContextToken token, const GraphicsBuffer&) : token_(std::move(token)) {
    glGenBuffers(1, &buffer_);
}

BufferData::~BufferData() {
    if (IsAlive(token_)) glDeleteBuffers(1, &buffer_);
}

void BufferData::Sync(const GraphicsBuffer& buffer) {
    // Draws call this each time they use the buffer, so an unchanged version has to cost nothing.
    if (version_ == buffer.Version()) return;
    // Bound to the copy target, which no draw reads from, so that no binding of a draw is disturbed.
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
    // The whole storage is replaced, so the buffer may change its size, while its name stays the
    // same.
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(buffer.Bytes().size()), buffer.Bytes().data(),
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    version_ = buffer.Version();
}

namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating zero in the length: the log "abc" reports 4 and is cut back to 3
    // below. At least one character is kept so that a length of zero still leaves a terminated,
    // empty text.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, log.data())
            : glGetShaderInfoLog(object, length, nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    return log;
}

// Gives the shader's name, or zero with the log in `error`; a shader that failed is deleted here,
// so the caller has nothing to clean up.
GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        error = InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

/// Drops "[0]" from the name of an array.
std::string BaseName(const char* name) {
    std::string base(name);
    // GL reports an array as "weights[0]", while properties are set under "weights". The short
    // name also finds the location of the first element.
    if (base.ends_with("[0]")) base.resize(base.size() - 3);
    return base;
}

void Reflect(Program& program) {
    const GLuint name = program.name;
    // glUniform1i writes to the program in use, so the program must be current before samplers get
    // their units.
    glUseProgram(name);
    GLint count = 0;
    glGetProgramiv(name, GL_ACTIVE_UNIFORMS, &count);
    GLint unit = 0;
    for (GLint i = 0; i < count; ++i) {
        std::array<char, 256> text{};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(name, static_cast<GLuint>(i), text.size(), nullptr, &size, &type, text.data());
        const std::string uniformName = BaseName(text.data());
        const GLint location = glGetUniformLocation(name, uniformName.c_str());
        if (location < 0) continue; // A member of a block.
        if (uniformName == "tarn_MatrixV") {
            program.matrixV = location;
        } else if (uniformName == "tarn_MatrixP") {
            program.matrixP = location;
        } else if (uniformName == "tarn_MatrixVP") {
            program.matrixVP = location;
        } else {
            Uniform uniform{location, type, size};
            if (type == GL_SAMPLER_2D) {
                // Units are handed out from 0 in the order of the samplers. The program remembers
                // the number, so it is written once and draws only bind textures to it.
                uniform.unit = unit++;
                glUniform1i(location, uniform.unit);
            }
            if (uniformName.ends_with("_TexelSize")) {
                // The ending is 10 characters long: "_MainTex_TexelSize" has 18, which leaves the
                // 8 of "_MainTex". The size is thus looked up through the texture's own number.
                uniform.texelSizeOf = Shader::PropertyNumber(uniformName.substr(0, uniformName.size() - 10));
            }
            program.uniforms.emplace_back(Shader::PropertyNumber(uniformName), uniform);
        }
    }

    GLint blocks = 0;
    glGetProgramInterfaceiv(name, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &blocks);
    for (GLint i = 0; i < blocks; ++i) {
        std::array<char, 256> text{};
        glGetProgramResourceName(name, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(i), text.size(), nullptr,
                                 text.data());
        const GLenum property = GL_BUFFER_BINDING;
        GLint binding = 0;
        // The binding comes from the shader's layout. Blocks that declare none report 0, so a
        // shader with several blocks must number them.
        glGetProgramResourceiv(name, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(i), 1, &property, 1, nullptr,
                               &binding);
        program.storageBlocks.emplace_back(Shader::PropertyNumber(text.data()), static_cast<GLuint>(binding));
    }

    GLint attributes = 0;
    glGetProgramiv(name, GL_ACTIVE_ATTRIBUTES, &attributes);
    for (GLint i = 0; i < attributes; ++i) {
        std::array<char, 256> text{};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(name, static_cast<GLuint>(i), text.size(), nullptr, &size, &type, text.data());
        const std::string attribute(text.data());
        if (attribute == "tarn_ObjectToWorld") program.usesObjectToWorld = true;
        // What remains are the shader's own per-instance vectors. Inputs starting with "tarn_" are
        // filled by the device, those with "gl_" by GL, and other types than vec4 are not fed at
        // all.
        if (attribute.starts_with("tarn_") || attribute.starts_with("gl_") || type != GL_FLOAT_VEC4) continue;
        const GLint location = glGetAttribLocation(name, attribute.c_str());
        if (location >= 0) program.instanceAttributes.emplace_back(Shader::PropertyNumber(attribute), location);
    }
    glUseProgram(0);
}

} // namespace

ShaderData::ShaderData(ContextToken token, const Shader& shader) : token_(std::move(token)) {
    for (int index = 0; index < shader.PassCount(); ++index) {
        const ShaderPass& pass = shader.Pass(index);
        std::string error;
        const GLuint vertex = Compile(GL_VERTEX_SHADER, pass.vertex, error);
        // The fragment stage is not tried after a failed vertex stage, so `error` keeps the first
        // message.
        const GLuint fragment = vertex ? Compile(GL_FRAGMENT_SHADER, pass.fragment, error) : 0;
        Program program;
        if (vertex && fragment) {
            program.name = glCreateProgram();
            glAttachShader(program.name, vertex);
            glAttachShader(program.name, fragment);
            static constexpr std::pair<GLuint, const char*> kInputs[] = {
                {kPosition, "tarn_Position"},           {kNormal, "tarn_Normal"},       {kColor, "tarn_Color"},
                {kTexCoord0, "tarn_TexCoord0"},         {kTexCoord1, "tarn_TexCoord1"}, {kTexCoord2, "tarn_TexCoord2"},
                {kObjectToWorld, "tarn_ObjectToWorld"},
            };
            // Locations take effect only on linking, so they are bound before it. Being the same
            // in every program, they let one vertex array serve a mesh whatever shader draws it.
            // Names that a shader does not use are ignored.
            for (const auto& [location, input] : kInputs) glBindAttribLocation(program.name, location, input);
            glLinkProgram(program.name);
            GLint linked = 0;
            glGetProgramiv(program.name, GL_LINK_STATUS, &linked);
            if (!linked) {
                error = InfoLog(program.name, true);
                glDeleteProgram(program.name);
                // Zero marks a pass that did not build; Pass then returns null for it and Draw
                // skips it.
                program.name = 0;
            }
        }
        // A linked program keeps its attached shaders until it is deleted itself, so the names can
        // be given up now, whether linking worked or not.
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        if (program.name) {
            Reflect(program);
        } else {
            Log::Error("Pass {} of shader \"{}\" does not build: {}", index, shader.Name(), error);
        }
        // Failed passes are stored too, so that positions match pass numbers: if pass 0 fails,
        // pass 1 is still found at 1.
        programs_.push_back(std::move(program));
    }
}

ShaderData::~ShaderData() {
    if (!IsAlive(token_)) return;
    for (const Program& program : programs_) {
        if (program.name) glDeleteProgram(program.name);
    }
}

// The pointer stays valid as long as this object, because `programs_` no longer changes after
// construction.
const Program* ShaderData::Pass(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= programs_.size()) return nullptr;
    const Program& program = programs_[static_cast<std::size_t>(index)];
    return program.name ? &program : nullptr;
}

} // namespace Engine::Gl
