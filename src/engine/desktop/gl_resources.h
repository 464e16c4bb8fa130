#pragma once

#include "engine/desktop/gl.h"
#include "engine/render/graphics_buffer.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace Engine::Gl {

/// Fixed places of the vertex inputs that every shader may declare; the object matrix takes four.
enum Attribute : GLuint {
    kPosition = 0,
    kNormal = 1,
    kColor = 2,
    kTexCoord0 = 3,
    kTexCoord1 = 4,
    kTexCoord2 = 5,
    kObjectToWorld = 6,
    kFirstFree = 10,
};

/// A mesh's vertex array with one buffer of attribute blocks, one after the other, and its index buffer.
class MeshData final : public DeviceData {
public:
    MeshData(ContextToken token, const Mesh& mesh);
    ~MeshData() override;

    void Upload(const Mesh& mesh);
    void Bind() const { glBindVertexArray(vertexArray_); }
    unsigned Version() const { return version_; }

private:
    ContextToken token_;
    GLuint vertexArray_ = 0;
    GLuint vertices_ = 0;
    GLuint indices_ = 0;
    unsigned version_ = 0;
};

/// A texture name with its sampling state, for pictures and for render textures alike. A render texture also has its
/// frame buffer and depth buffer.
class TextureData final : public DeviceData {
public:
    TextureData(ContextToken token, const Texture& texture);
    ~TextureData() override;

    GLuint Name() const { return texture_; }
    GLuint FrameBuffer() const { return frameBuffer_; }

    /// Copies what changed; false when a render texture's frame buffer is not complete.
    bool Sync(const Texture& texture);

private:
    void UploadPicture(const Texture2D& texture);
    bool MakeTarget(const RenderTexture& texture);
    void Release();

    ContextToken token_;
    GLuint texture_ = 0;
    GLuint frameBuffer_ = 0;
    GLuint depth_ = 0;
    unsigned version_ = 0;
    unsigned samplerVersion_ = 0;
    bool mipmapped_ = false;
};

/// A buffer name with the buffer's contents.
class BufferData final : public DeviceData {
public:
    BufferData(ContextToken token, const GraphicsBuffer& buffer);
    ~BufferData() override;

    GLuint Name() const { return buffer_; }
    void Sync(const GraphicsBuffer& buffer);

private:
    ContextToken token_;
    GLuint buffer_ = 0;
    unsigned version_ = 0;
};

/// A uniform of a linked program, by the property it reads.
struct Uniform {
    GLint location = -1;
    GLenum type = 0;
    GLint count = 1;
    GLint unit = -1;      ///< The texture unit of a sampler.
    int texelSizeOf = -1; ///< For "X_TexelSize", the property number of X.
};

/// One pass, compiled and linked, and what it reads.
struct Program {
    GLuint name = 0;
    GLint matrixV = -1;
    GLint matrixP = -1;
    GLint matrixVP = -1;
    bool usesObjectToWorld = false;
    std::vector<std::pair<int, Uniform>> uniforms;          ///< By property number.
    std::vector<std::pair<int, GLuint>> storageBlocks;      ///< Property number and binding.
    std::vector<std::pair<int, GLuint>> instanceAttributes; ///< vec4 inputs named after properties.
};

/// The programs of a shader's passes. A pass that does not compile logs its error once and draws nothing.
class ShaderData final : public DeviceData {
public:
    ShaderData(ContextToken token, const Shader& shader);
    ~ShaderData() override;

    /// Null for a pass that failed.
    const Program* Pass(int index) const;
    unsigned Version() const { return version_; }

private:
    ContextToken token_;
    std::vector<Program> programs_;
    unsigned version_ = 0;
};

} // namespace Engine::Gl
