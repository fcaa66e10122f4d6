/*
 * Draws a frame with OpenGL ES 3.0 from the component lists, the world batch and the 2D canvas.
 * DrawFrame clears, paints the sky, draws the world and puts the canvas on top; within the world,
 * opaque meshes come first, then sorted transparent meshes and sprites, then additive meshes, then
 * batched billboards and lines. GPU copies of meshes and textures hang on the objects themselves
 * and are refreshed when their version or the context generation differs. Shader programs are
 * linked on first use or one per later frame. Init must run with a current context before any
 * drawing, and the renderer must be destroyed while that context is still current.
 */
#include "platform/render/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/render/Components.h"
#include "platform/render/Mesh.h"

namespace render {

using engine::Color;
using engine::Matrix4x4;
using engine::Vector2;
using engine::Vector3;

namespace {

// Each context gets a new generation; GPU copies from an older one are remade, not freed.
uint64_t g_generation = 0;
// True from Init until the renderer's destructor. GPU copies can outlive the renderer because
// meshes and textures own them, so their destructors check this before calling GL.
bool g_contextAlive = false;

// Owned by the mesh it was made from. Its names are deleted just when they belong to the living
// context: after a context change the same numbers may name someone else's buffers, and deleting
// them would destroy those.
struct GlMesh : GpuResource {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t generation = 0;
    std::vector<std::pair<uint32_t, uint32_t>> submeshes;  // first index, count
    ~GlMesh() override {
        if (g_contextAlive && generation == g_generation) {
            glDeleteVertexArrays(1, &vao);
            glDeleteBuffers(1, &vbo);
            glDeleteBuffers(1, &ibo);
        }
    }
};

// Follows the same rule as GlMesh: an id from an earlier generation is dropped without a GL call.
struct GlTexture : GpuResource {
    GLuint id = 0;
    uint64_t generation = 0;
    ~GlTexture() override {
        if (g_contextAlive && generation == g_generation) glDeleteTextures(1, &id);
    }
};

// 36 bytes per vertex: eight floats and four colour bytes. The attribute pointers in Upload and
// the locations 0 to 3 in kMeshVS must change together with this layout.
struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
    uint8_t r, g, b, a;
};

// 24 bytes per vertex, already in world space. Point sprites use the same layout but carry their
// world size in u.
struct ImmVertex {
    float px, py, pz;
    float u, v;
    uint8_t r, g, b, a;
};

// Adding 0.5 rounds to the nearest step: 0.5 becomes 128 and 1.0 becomes 255. Clamping first keeps
// overbright or negative colours from wrapping round in the byte.
uint8_t Byte(float v) { return static_cast<uint8_t>(engine::Mathf::Clamp01(v) * 255.0f + 0.5f); }

// Lighting is per vertex: the look is low-poly and flat-shaded surfaces have their own
// vertices, and it keeps the fragment work small for software rasterisers.
const char* kMeshVS = R"(
layout(location=0) in vec3 aPos;
layout(location=1) in vec3 aNormal;
layout(location=2) in vec2 aUv;
layout(location=3) in vec4 aColor;
layout(location=4) in vec4 aM0;
layout(location=5) in vec4 aM1;
layout(location=6) in vec4 aM2;
layout(location=7) in vec4 aM3;
uniform mat4 uViewProj;
uniform vec2 uTexScale;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uLit;
out vec2 vUv;
out vec4 vColor;
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
    // Inverse transpose of a TRS matrix: rotation times inverse scale.
    vec3 s2 = vec3(dot(aM0.xyz, aM0.xyz), dot(aM1.xyz, aM1.xyz), dot(aM2.xyz, aM2.xyz));
    vec3 n = normalize(mat3(m) * (aNormal / max(s2, vec3(1e-12))));
    vec4 base = uColor * aColor;
    float d = max(dot(n, -uLightDir), 0.0);
    vec3 lit = base.rgb * (uAmbient + uLightColor * d);
    vColor = vec4(mix(base.rgb, lit, uLit), base.a);
    vUv = aUv * uTexScale;
    gl_Position = uViewProj * (m * vec4(aPos, 1.0));
}
)";

// Light can raise the vertex colour above 1. The textured variant clamps before multiplying: a lit
// value of 1.4 on a texel of 0.5 gives 0.5 rather than 0.7. The plain variant leaves the clamping
// to the colour buffer.
const char* kMeshFS = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
#ifdef TEXTURED
    oColor = clamp(vColor, 0.0, 1.0) * texture(uTex, vUv);
#else
    oColor = vColor;
#endif
}
)";

// There is no model matrix here, because the quads are built on the CPU with world positions.
const char* kImmVS = R"(
layout(location=0) in vec3 aPos;
layout(location=1) in vec2 aUv;
layout(location=2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The defines choose one of three variants, and just the last one samples a texture. The dot keeps
// full alpha up to two thirds of its radius and then fades to zero at the rim: at d = 0.8 the
// factor is 0.6.
const char* kImmFS = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
#if defined(DOT)
    // The soft round dot of untextured billboards, computed rather than sampled.
    float d = length(vUv * 2.0 - 1.0);
    oColor = vec4(vColor.rgb, vColor.a * clamp((1.0 - d) * 3.0, 0.0, 1.0));
#elif defined(PLAIN)
    oColor = vColor;
#else
    oColor = vColor * texture(uTex, vUv);
#endif
}
)";

// Untextured round billboards as point sprites: one primitive each instead of two
// triangles (software rasterisers pay per primitive).  aUv.x carries the world size.
const char* kPointVS = R"(
layout(location=0) in vec3 aPos;
layout(location=1) in vec2 aUv;
layout(location=2) in vec4 aColor;
uniform mat4 uViewProj;
uniform float uPixelsPerUnit;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
    gl_PointSize = clamp(aUv.x * uPixelsPerUnit / max(gl_Position.w, 1e-4), 1.0, 255.0);
}
)";

// Uses the same fade as the DOT variant of kImmFS, so a dot looks alike whether it goes out as a
// point or as a quad. Change both together.
const char* kPointFS = R"(
precision mediump float;
in vec4 vColor;
out vec4 oColor;
void main() {
    float d = length(gl_PointCoord * 2.0 - 1.0);
    oColor = vec4(vColor.rgb, vColor.a * clamp((1.0 - d) * 3.0, 0.0, 1.0));
}
)";

// Maps pixels counted from the bottom-left to clip space: on a screen 540 wide, x = 270 gives 0
// and x = 540 gives 1.
const char* k2dVS = R"(
layout(location=0) in vec2 aPos;
layout(location=1) in vec2 aUv;
layout(location=2) in vec4 aColor;
layout(location=3) in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// vMode blends between plain vertex colour at 0 and the texture's colour at 1, so untextured and
// textured quads can share a batch that has a texture bound.
const char* k2dFS = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
#ifdef PLAIN
    oColor = vColor;
#else
    // One sample for every kind: coverage textures are swizzled to (1, 1, 1, coverage).
    oColor = vColor * mix(vec4(1.0), texture(uTex, vUv), vMode);
#endif
}
)";

// Returns 0 with error filled in when compilation fails, and leaves no shader object behind.
GLuint Compile(GLenum type, const char* src, const char* defines, std::string& error) {
    GLuint s = glCreateShader(type);
    // The version directive has to be the very first line, so the defines are inserted after it
    // rather than put in front of a complete source.
    const char* parts[3] = {"#version 300 es\n", defines, src};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Both stages are compiled with the same defines. The result is a program the caller must delete,
// or 0 with error set.
GLuint Link(const char* vs, const char* fs, std::string& error, const char* defines = "") {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, defines, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, defines, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is merely marked here. GL frees it together with the program, so deleting
    // the program later is enough.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader program does not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// A shader program linked on its first use, so a frame waits only for the programs it
// draws with; the renderer links the still unused ones one a frame after the first
// (WarmUpOne), before anything asks for them.  onLinked looks up the uniforms.
class LazyProgram {
public:
    // The strings are kept as pointers and read at the first Get, possibly many frames later, so
    // they must have static lifetime.
    LazyProgram(const char* name, const char* vs, const char* fs, const char* defines, std::function<void(GLuint)> onLinked)
        : name_(name), vs_(vs), fs_(fs), defines_(defines), onLinked_(std::move(onLinked)) {}
    LazyProgram(const LazyProgram&) = delete;
    LazyProgram& operator=(const LazyProgram&) = delete;
    // Needs the context current, which is why the renderer's destructor empties the program list
    // itself.
    ~LazyProgram() {
        if (id_) glDeleteProgram(id_);
    }
    // The program, linked now if needed; 0 (after one error line) when it does not build.
    GLuint Get() {
        // A failure is remembered as well. Without failed_, a broken shader would be compiled and
        // reported again on each draw that asks for it.
        if (id_ || failed_) return id_;
        std::string error;
        id_ = Link(vs_, fs_, error, defines_);
        if (!id_) {
            failed_ = true;
            engine::Log::Error(std::string("[render] the ") + name_ + " program does not build, so it draws nothing: " + error);
            return 0;
        }
        // Setting a uniform acts on the program in use, so the new program is bound for the
        // callback. The earlier one is then put back, so linking does not disturb what the caller
        // had bound.
        GLint was = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &was);
        glUseProgram(id_);
        if (onLinked_) onLinked_(id_);
        glUseProgram(static_cast<GLuint>(was));
        return id_;
    }
    // A program that failed is not pending, so WarmUpOne moves past it instead of trying it for
    // ever.
    bool pending() const { return !id_ && !failed_; }

private:
    const char* name_;
    const char* vs_;
    const char* fs_;
    const char* defines_;
    std::function<void(GLuint)> onLinked_;
    GLuint id_ = 0;
    bool failed_ = false;
};

// Alpha has its own factors so that an opaque target stays opaque. Transparent drawing with alpha
// 0.5 over 1 stores 0.5 + 1 * 0.5 = 1, and additive drawing leaves the stored alpha untouched.
void SetBlend(BlendMode mode) {
    switch (mode) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            break;
        case BlendMode::Transparent:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
}

}  // namespace

struct GlRenderer::Impl {
    // Every program, in the order WarmUpOne links the unused ones.
    std::vector<std::unique_ptr<LazyProgram>> programs;
    // The returned reference stays valid while more programs are added, since the vector holds
    // pointers and each program keeps its own allocation.
    LazyProgram& AddProgram(const char* name, const char* vs, const char* fs, const char* defines,
                            std::function<void(GLuint)> onLinked) {
        programs.push_back(std::make_unique<LazyProgram>(name, vs, fs, defines, std::move(onLinked)));
        return *programs.back();
    }
    // Links one program no frame has used yet; false when none is left.
    bool WarmUpOne() {
        // Get runs on at most one program per call, which limits the cost to one link per frame. A
        // link that fails also uses up that frame's turn.
        for (auto& p : programs)
            if (p->pending()) {
                p->Get();
                return true;
            }
        return false;
    }
    int framesDrawn = 0;

    // One variant of the mesh shader with its uniform locations. They stay -1 until the program is
    // linked, and GL ignores a uniform set at location -1.
    struct MeshProgram {
        LazyProgram* program = nullptr;
        GLint viewProj = -1, color = -1, tex = -1, lightDir = -1, lightColor = -1, ambient = -1, lit = -1, texScale = -1;
        bool frameUniformsSet = false;  // this frame's camera and light
    };
    MeshProgram mesh[2];  // plain colour, textured
    // The mesh program SetMaterial bound last. Code that binds another program must reset this to
    // null before meshes are drawn again, or SetMaterial would skip the bind and set its uniforms
    // on the wrong program.
    const MeshProgram* current = nullptr;
    // The frame's camera and light, sent to a mesh program when the frame first uses it.
    Matrix4x4 frameViewProj{};
    Vector3 frameLightDir{};
    Color frameLight{}, frameAmbient{};
    LazyProgram* uiProgram = nullptr;
    LazyProgram* uiPlainProgram = nullptr;
    LazyProgram* immProgram[3] = {nullptr, nullptr, nullptr};  // textured, procedural dot, plain colour
    GLint iViewProj[3] = {-1, -1, -1};
    LazyProgram* pointProgram = nullptr;
    GLint pViewProj = -1, pPixelsPerUnit = -1;
    float maxPointSize = 1;
    GLint uScreen = -1, uTex = -1, uPlainScreen = -1;
    // One buffer of model matrices shared by the meshes. Their vertex arrays refer to it by name,
    // so it must exist before the first Upload.
    GLuint instanceVbo = 0;
    GLuint immVao = 0, immVbo = 0, immIbo = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    // Allocated sizes in bytes, kept up to date by EnsureBuffer. Each belongs to one buffer and
    // must be passed together with it.
    size_t instanceCapacity = 0, immCapacity = 0, immIdxCapacity = 0, uiCapacity = 0, uiIdxCapacity = 0;
    uint64_t generation = 0;
    // The draw methods write through this without a null check, so DrawFrame and DrawCanvasFrame
    // set it before calling them.
    FrameStats* stats = nullptr;

    // Per-frame scratch.
    struct DrawItem {
        // One sub-mesh to draw in the current frame. The pointers are borrowed from the scene, so
        // the lists are refilled on each DrawWorld and not read across frames.
        const Mesh* mesh;
        GlMesh* gl;
        int submesh;
        const Material* material;
        Matrix4x4 model;
        float distance;
    };
    std::vector<DrawItem> opaque, transparent, additive, run;
    std::vector<float> instanceData;
    std::vector<ImmVertex> immVerts;
    std::vector<uint32_t> immIdx;

    // Returns the mesh's GPU copy, which the mesh goes on owning. An unchanged mesh returns at
    // once; an edited one keeps its vertex array and gets new buffer contents; one without a copy
    // in this context gets new objects first.
    GlMesh* Upload(const Mesh& mesh) {
        auto* g = dynamic_cast<GlMesh*>(mesh.gpu.get());
        if (g && g->generation == generation && g->version == mesh.version()) return g;
        if (!g || g->generation != generation) {
            if (g && g->generation != generation) g->vao = g->vbo = g->ibo = 0;  // belongs to a dead context
            auto fresh = std::make_unique<GlMesh>();
            g = fresh.get();
            mesh.gpu = std::move(fresh);
            g->generation = generation;
            glGenVertexArrays(1, &g->vao);
            glGenBuffers(1, &g->vbo);
            glGenBuffers(1, &g->ibo);
            glBindVertexArray(g->vao);
            glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, px)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, u)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, r)));
            // Locations 4 to 7 take the four columns of the model matrix, 16 bytes apart in a
            // 64-byte record. The divisor of 1 moves them on once per instance instead of once per
            // vertex.
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            for (int c = 0; c < 4; ++c) {
                glEnableVertexAttribArray(4 + c);
                glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, 64, reinterpret_cast<void*>(static_cast<uintptr_t>(c * 16)));
                glVertexAttribDivisor(4 + c, 1);
            }
            // The index buffer binding is stored in the vertex array, so it has to be made while
            // that array is bound.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
            glBindVertexArray(0);
        }
        std::vector<MeshVertex> verts(mesh.vertices.size());
        for (size_t i = 0; i < verts.size(); ++i) {
            MeshVertex& v = verts[i];
            const Vector3& p = mesh.vertices[i];
            // Attribute lists may be shorter than the position list. The gaps are filled with an
            // upward normal, zero UVs and white, so a bare list of positions still draws.
            Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::up();
            Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2{};
            Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white();
            v = {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
        }
        std::vector<uint32_t> idx;
        g->submeshes.clear();
        for (auto& s : mesh.submeshes) {
            // The count is cut to whole triangles: 8 indices draw 6. All 8 are still appended, and
            // the next sub-mesh starts at 8, because its start is taken from the real length of
            // the list.
            g->submeshes.emplace_back(static_cast<uint32_t>(idx.size()), static_cast<uint32_t>(s.size() / 3 * 3));
            // An index past the last vertex is replaced by 0, which keeps the GPU from reading
            // outside the vertex buffer.
            for (uint32_t i : s) idx.push_back(i < verts.size() ? i : 0);
        }
        // With a vertex array still bound, the index buffer bound below would be recorded in it
        // and could replace another mesh's indices.
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
        glBufferData(GL_ARRAY_BUFFER, verts.size() * sizeof(MeshVertex), verts.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * 4, idx.data(), GL_STATIC_DRAW);
        g->version = mesh.version();
        return g;
    }

    // Storage for a texture drawn in regions, cleared a strip at a time so no
    // full-size buffer is made for it.
    static void AllocateBlank(const Texture& t, bool r8) {
        const GLenum format = r8 ? GL_RED : GL_RGBA;
        glTexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, t.width(), t.height(), 0, format, GL_UNSIGNED_BYTE, nullptr);
        const size_t row = static_cast<size_t>(t.width()) * (r8 ? 1 : 4);
        // A strip is as many rows as fit in 64 KiB, and at least one. An R8 atlas 1024 wide gets
        // 64 rows per strip, so 1024 rows are cleared in 16 uploads.
        const int rows = std::max(1, static_cast<int>(std::min<size_t>(t.height(), (64 * 1024) / std::max<size_t>(row, 1))));
        const std::vector<uint8_t> zeros(row * rows, 0);
        for (int y = 0; y < t.height(); y += rows)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, t.width(), std::min(rows, t.height() - y), format, GL_UNSIGNED_BYTE,
                            zeros.data());
    }

    // Binds the texture to the active unit, with null standing for white, and first brings its GPU
    // copy up to date if the version differs. Callers select unit 0 beforehand, as the samplers
    // are set to it.
    void BindTexture(const Texture* t) {
        if (!t) t = WhiteTexture().get();
        auto* g = dynamic_cast<GlTexture*>(t->gpu.get());
        if (!g || g->generation != generation) {
            auto fresh = std::make_unique<GlTexture>();
            g = fresh.get();
            t->gpu = std::move(fresh);
            g->generation = generation;
            glGenTextures(1, &g->id);
            // Zero means that nothing has been uploaded. The region path below reads it to decide
            // whether storage must be created.
            g->version = 0;
        }
        glBindTexture(GL_TEXTURE_2D, g->id);
        if (g->version != t->version()) {
            bool r8 = t->format() == Texture::Format::R8;
            const GLenum format = r8 ? GL_RED : GL_RGBA;
            // Rows are tightly packed, while GL expects each to start on a multiple of four bytes
            // by default. A one-byte glyph row 7 pixels wide would otherwise be read skewed.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            if (t->drawnInRegions()) {
                const bool fresh = g->version == 0;
                if (fresh) AllocateBlank(*t, r8);
                // For new storage the writer is asked for all regions, since the old pixels went
                // with the old context. Otherwise it supplies what was added since the last call,
                // and the rest of the texture stays as it is.
                t->WriteRegions(fresh, [format](int x, int y, int w, int h, const uint8_t* pixels) {
                    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, format, GL_UNSIGNED_BYTE, pixels);
                });
                g->version = t->version();
                // An existing texture already has its filter, swizzle and wrap settings from its
                // first upload, so a new glyph costs just its own rectangle.
                if (!fresh) return;
            } else {
                glTexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, t->width(), t->height(), 0, format,
                             GL_UNSIGNED_BYTE, t->pixels().data());
            }
            // No mipmaps are made, so the minifying filter must be one that does not need them.
            // With GL's default filter the texture would be incomplete and would not sample
            // properly.
            GLint filter = t->filter == Texture::Filter::Point ? GL_NEAREST : GL_LINEAR;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            if (r8) {
                // Coverage reads as white with that alpha, in every shader.
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
            }
            GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            g->version = t->version();
            // The driver keeps its own copy; a picture from a file is read again if needed.
            t->ReleasePixels();
        }
    }

    // Leaves the buffer bound with room for at least the given bytes. Growth doubles: from 1000, a
    // request for 1200 gives 2000 and one for 5000 gives 5000. Growing discards the old contents,
    // so callers fill the buffer afterwards. For an index buffer the right vertex array must be
    // bound first, as the binding is recorded there.
    void EnsureBuffer(GLenum target, GLuint buffer, size_t bytes, size_t& capacity) {
        glBindBuffer(target, buffer);
        if (bytes > capacity) {
            capacity = std::max(bytes, capacity * 2);
            glBufferData(target, capacity, nullptr, GL_STREAM_DRAW);
        }
    }

    // False when the program does not build (nothing of that kind is drawn).
    bool SetMaterial(const Material& m) {
        MeshProgram* p = &mesh[m.texture ? 1 : 0];
        // Camera and light are sent once per program and frame, while colour, lighting switch and
        // texture scale are sent on each call. DrawWorld must have stored the frame's values
        // before this runs.
        if (p != current) {
            GLuint id = p->program->Get();
            if (!id) return false;
            glUseProgram(id);
            current = p;
            if (!p->frameUniformsSet) {
                glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, frameViewProj.data());
                glUniform3f(p->lightDir, frameLightDir.x, frameLightDir.y, frameLightDir.z);
                glUniform3f(p->lightColor, frameLight.r, frameLight.g, frameLight.b);
                glUniform3f(p->ambient, frameAmbient.r, frameAmbient.g, frameAmbient.b);
                p->frameUniformsSet = true;
            }
        }
        glUniform4f(p->color, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform1f(p->lit, m.lit ? 1.0f : 0.0f);
        glUniform2f(p->texScale, m.textureScale.x, m.textureScale.y);
        if (m.texture) BindTexture(m.texture.get());
        return true;
    }

    // Draws runs of items sharing mesh, sub-mesh and look as instanced batches.
    void DrawMeshItems(std::vector<DrawItem>& items, bool transparentPass) {
        if (items.empty()) return;
        // All matrices go up in one upload of 64 bytes per item, and each batch below then reads
        // its own slice.
        instanceData.resize(items.size() * 16);
        for (size_t i = 0; i < items.size(); ++i) std::memcpy(&instanceData[i * 16], items[i].model.data(), 64);
        EnsureBuffer(GL_ARRAY_BUFFER, instanceVbo, instanceData.size() * 4, instanceCapacity);
        glBufferSubData(GL_ARRAY_BUFFER, 0, instanceData.size() * 4, instanceData.data());
        const Material* bound = nullptr;
        for (size_t i = 0; i < items.size();) {
            size_t j = i + 1;
            // Just neighbours are merged, so the order of the list decides how many calls are
            // made: A A B takes two calls, A B A takes three.
            while (j < items.size() && items[j].gl == items[i].gl && items[j].submesh == items[i].submesh &&
                   items[j].material->SameLook(*items[i].material))
                ++j;
            DrawItem& it = items[i];
            // Consecutive runs may differ in mesh but not in look. The material is then left as it
            // is and just the geometry changes.
            if (!bound || !bound->SameLook(*it.material)) {
                if (!SetMaterial(*it.material)) {
                    i = j;
                    // The run is skipped, and bound is cleared so that the next run sets its
                    // material afresh.
                    bound = nullptr;
                    continue;
                }
                // The opaque pass relies on blending having been switched off by DrawWorld, so
                // just the other passes choose a mode here.
                if (transparentPass) SetBlend(it.material->blend);
                bound = it.material;
            }
            auto [first, count] = it.gl->submeshes[it.submesh];
            glBindVertexArray(it.gl->vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            for (int c = 0; c < 4; ++c)
                glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, 64,
                                      reinterpret_cast<void*>(static_cast<uintptr_t>(i * 64 + c * 16)));
            glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(static_cast<uintptr_t>(first * 4)),
                                    static_cast<GLsizei>(j - i));
            stats->drawCalls++;
            // Counts what the GPU draws: a mesh of 12 triangles in a run of 5 adds 60.
            stats->triangles += static_cast<int>(count / 3 * (j - i));
            if (j - i > 1) stats->instancedBatches++;
            i = j;
        }
        glBindVertexArray(0);
    }

    // Draws the queued quads in one call and empties the queue. The queue holds no texture or
    // blend mode, so callers must flush before either changes.
    void FlushImmediate(const Matrix4x4& viewProj, const Texture* tex, BlendMode blend) {
        if (immIdx.empty()) return;
        // The texture's identity picks the shader: the dot texture gives the computed dot, white
        // or null gives plain colour, and just the remaining case samples.
        int variant = tex == DotTexture().get() ? 1 : tex == WhiteTexture().get() || !tex ? 2 : 0;
        GLuint program = immProgram[variant]->Get();
        if (!program) {
            // The quads are dropped even though nothing was drawn, or they would come out in the
            // next flush with another texture.
            immVerts.clear();
            immIdx.clear();
            return;
        }
        glUseProgram(program);
        glUniformMatrix4fv(iViewProj[variant], 1, GL_FALSE, viewProj.data());
        glActiveTexture(GL_TEXTURE0);
        if (variant == 0) BindTexture(tex);
        SetBlend(blend);
        glBindVertexArray(immVao);
        EnsureBuffer(GL_ARRAY_BUFFER, immVbo, immVerts.size() * sizeof(ImmVertex), immCapacity);
        glBufferSubData(GL_ARRAY_BUFFER, 0, immVerts.size() * sizeof(ImmVertex), immVerts.data());
        EnsureBuffer(GL_ELEMENT_ARRAY_BUFFER, immIbo, immIdx.size() * 4, immIdxCapacity);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, immIdx.size() * 4, immIdx.data());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(immIdx.size()), GL_UNSIGNED_INT, nullptr);
        stats->drawCalls++;
        stats->triangles += static_cast<int>(immIdx.size() / 3);
        glBindVertexArray(0);
        immVerts.clear();
        immIdx.clear();
    }

    // Corners run round the edge of the quad. The first two take c0 and the last two c1, which
    // gives lines a gradient from end to end. With 8 vertices already queued, the indices are 8,
    // 9, 10 and 8, 10, 11.
    void PushQuad(const Vector3 p[4], const Vector2 uv[4], Color c0, Color c1) {
        uint32_t base = static_cast<uint32_t>(immVerts.size());
        for (int k = 0; k < 4; ++k) {
            Color c = k < 2 ? c0 : c1;
            immVerts.push_back({p[k].x, p[k].y, p[k].z, uv[k].x, uv[k].y, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
        }
        const uint32_t q[6] = {0, 1, 2, 0, 2, 3};
        for (uint32_t k : q) immIdx.push_back(base + k);
    }

    // The caller has checked that s.sprite is set. A sprite 200 pixels wide at 100 pixels per unit
    // is 2 units wide, and a pivot of 0.5 puts its left edge at -1. Without a positive
    // pixelsPerUnit, 100 is used.
    void SpriteQuad(const SpriteRenderer& s) {
        const Sprite& sp = *s.sprite;
        float ppu = sp.pixelsPerUnit > 0 ? sp.pixelsPerUnit : 100;
        float w = sp.rect.width / ppu, h = sp.rect.height / ppu;
        float x0 = -sp.pivot.x * w, y0 = -sp.pivot.y * h;
        Matrix4x4 m = s.transform().localToWorldMatrix();
        Vector3 p[4] = {m.MultiplyPoint({x0, y0, 0}), m.MultiplyPoint({x0 + w, y0, 0}), m.MultiplyPoint({x0 + w, y0 + h, 0}),
                        m.MultiplyPoint({x0, y0 + h, 0})};
        Rect r = sp.uv();
        float u0 = r.x, u1 = r.xMax(), v0 = r.y, v1 = r.yMax();
        // Flipping mirrors the picture within the quad. The corners stay put, so an off-centre
        // pivot does not move the sprite.
        if (s.flipX) std::swap(u0, u1);
        if (s.flipY) std::swap(v0, v1);
        Vector2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        PushQuad(p, uv, s.color, s.color);
    }

    void DrawWorld(RenderWorld& world, Camera& cam, int width, int height);
    void DrawSky(const Sky& sky, const Camera& cam, int width, int height);
    void DrawCanvas(const Canvas2D& canvas, int width, int height);
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    // This buffer is created in Init, so a renderer that was never initialised makes no GL calls
    // here.
    if (impl_->instanceVbo) {
        impl_->programs.clear();
        GLuint buffers[] = {impl_->instanceVbo, impl_->immVbo, impl_->immIbo, impl_->uiVbo, impl_->uiIbo};
        glDeleteBuffers(5, buffers);
        GLuint vaos[] = {impl_->immVao, impl_->uiVao};
        glDeleteVertexArrays(2, vaos);
    }
    // Objects still holding GPU copies remake them in the next context.
    g_contextAlive = false;
}

// Compiles no shaders, so a shader that does not build shows up later, as an error line from
// LazyProgram::Get, and not as a failure of Init.
bool GlRenderer::Init(std::string& error) {
    Impl& d = *impl_;
    // From here on, GPU copies made for an earlier context no longer match, and each is rebuilt
    // when next drawn.
    d.generation = ++g_generation;
    g_contextAlive = true;
    // Only described here: each links on first use or after the first frame.
    for (int k = 0; k < 2; ++k) {
        Impl::MeshProgram& p = d.mesh[k];
        // The callback keeps a reference to an element of Impl's own array, which stays in place
        // for as long as the programs do.
        p.program = &d.AddProgram(k ? "textured mesh" : "mesh", kMeshVS, kMeshFS, k ? "#define TEXTURED 1\n" : "", [&p](GLuint id) {
            p.viewProj = glGetUniformLocation(id, "uViewProj");
            p.color = glGetUniformLocation(id, "uColor");
            p.tex = glGetUniformLocation(id, "uTex");
            p.lightDir = glGetUniformLocation(id, "uLightDir");
            p.lightColor = glGetUniformLocation(id, "uLightColor");
            p.ambient = glGetUniformLocation(id, "uAmbient");
            p.lit = glGetUniformLocation(id, "uLit");
            p.texScale = glGetUniformLocation(id, "uTexScale");
            // Works because Get binds the program before calling back. The sampler stays on unit 0
            // from then on.
            glUniform1i(p.tex, 0);
        });
    }
    d.pointProgram = &d.AddProgram("point sprite", kPointVS, kPointFS, "", [&d](GLuint id) {
        d.pViewProj = glGetUniformLocation(id, "uViewProj");
        d.pPixelsPerUnit = glGetUniformLocation(id, "uPixelsPerUnit");
    });
    GLfloat range[2] = {1, 1};
    // The upper limit decides in DrawWorld which dots may go out as point sprites. If the query
    // gave nothing, the limit of 1 would send nearly all of them down the quad path.
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
    d.maxPointSize = range[1];
    // Static because LazyProgram keeps these pointers until the program is linked.
    static const char* const kImmDefines[3] = {"", "#define DOT 1\n", "#define PLAIN 1\n"};
    static const char* const kImmNames[3] = {"textured billboard", "dot billboard", "plain billboard"};
    for (int k = 0; k < 3; ++k)
        d.immProgram[k] = &d.AddProgram(kImmNames[k], kImmVS, kImmFS, kImmDefines[k], [&d, k](GLuint id) {
            d.iViewProj[k] = glGetUniformLocation(id, "uViewProj");
            glUniform1i(glGetUniformLocation(id, "uTex"), 0);
        });
    d.uiProgram = &d.AddProgram("interface", k2dVS, k2dFS, "", [&d](GLuint id) {
        d.uScreen = glGetUniformLocation(id, "uScreen");
        d.uTex = glGetUniformLocation(id, "uTex");
        glUniform1i(d.uTex, 0);
    });
    // Batches of plain colour skip the texture: sampling dominates software fill cost.
    d.uiPlainProgram = &d.AddProgram("plain interface", k2dVS, k2dFS, "#define PLAIN 1\n",
                                     [&d](GLuint id) { d.uPlainScreen = glGetUniformLocation(id, "uScreen"); });

    // The buffers get no storage yet; EnsureBuffer allocates it at the first draw. The vertex
    // arrays remember buffer names, so later reallocation does not require setting the attributes
    // again.
    glGenBuffers(1, &d.instanceVbo);
    glGenVertexArrays(1, &d.immVao);
    glGenBuffers(1, &d.immVbo);
    glGenBuffers(1, &d.immIbo);
    glBindVertexArray(d.immVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.immVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ImmVertex), reinterpret_cast<void*>(offsetof(ImmVertex, px)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImmVertex), reinterpret_cast<void*>(offsetof(ImmVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImmVertex), reinterpret_cast<void*>(offsetof(ImmVertex, r)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.immIbo);

    glGenVertexArrays(1, &d.uiVao);
    glGenBuffers(1, &d.uiVbo);
    glGenBuffers(1, &d.uiIbo);
    // This layout matches Vertex2D and serves both the canvas and the sky.
    glBindVertexArray(d.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, mode)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.uiIbo);
    glBindVertexArray(0);
    (void)error;
    return true;
}

// Expects colour and depth to be cleared and the sky painted. Opaque meshes write depth;
// everything after them tests against it without writing, so see-through things are hidden by
// solid ones but never hide each other.
void GlRenderer::Impl::DrawWorld(RenderWorld& world, Camera& cam, int width, int height) {
    // A height of zero, as a minimised window may report, would divide by zero, so the aspect
    // falls back to 1.
    Matrix4x4 proj = Matrix4x4::Perspective(cam.fieldOfView, height > 0 ? static_cast<float>(width) / height : 1.0f,
                                            cam.nearClipPlane, cam.farClipPlane);
    // The shake offset is in the camera's own axes, so it is rotated into the world first. The
    // distances below are measured from this shaken position.
    Vector3 camPos = cam.transform().position() + cam.transform().rotation() * cam.shakeOffset;
    // The scale is fixed at one, so a scaled camera object does not stretch the view.
    Matrix4x4 view = Matrix4x4::TRS(camPos, cam.transform().rotation(), Vector3::one()).inverse();
    Matrix4x4 viewProj = proj * view;
    Vector3 camRight = cam.transform().right(), camUp = cam.transform().up();

    opaque.clear();
    transparent.clear();
    additive.clear();
    static const Material kWhite;
    for (MeshRenderer* r : world.meshRenderers()) {
        if (!r->visible || !r->isActiveAndEnabled()) continue;
        const Mesh* src = r->currentMesh();
        if (!src || src->vertices.empty()) continue;
        const Mesh& mesh = r->BlendedMesh();
        GlMesh* gl = Upload(mesh);
        Matrix4x4 model = r->transform().localToWorldMatrix();
        // Squared distances order the same way as real ones and save a square root.
        float dist = (r->transform().position() - camPos).sqrMagnitude();
        stats->meshRenderers++;
        for (int s = 0; s < static_cast<int>(gl->submeshes.size()); ++s) {
            if (gl->submeshes[s].second == 0) continue;
            // A sub-mesh beyond the end of the material list takes the last entry: three
            // sub-meshes with two materials use 0, 1 and 1. An empty list or a null entry gives
            // the default material.
            const Material* m = r->materials.empty() ? &kWhite
                                : r->materials[std::min<size_t>(s, r->materials.size() - 1)]
                                    ? r->materials[std::min<size_t>(s, r->materials.size() - 1)].get()
                                    : &kWhite;
            DrawItem it{&mesh, gl, s, m, model, dist};
            (m->blend == BlendMode::Opaque ? opaque : m->blend == BlendMode::Additive ? additive : transparent).push_back(it);
        }
    }
    // Opaque and additive (order-free) items: grouped by mesh and look so shared ones go
    // in one instanced call, near ones first so hidden pixels are rejected early.
    auto byGroup = [](const DrawItem& a, const DrawItem& b) {
        // Pointer order has no meaning on screen; it just brings equal meshes together. Distance
        // is compared last, so it orders items inside a group and does not break groups apart.
        if (a.gl != b.gl) return a.gl < b.gl;
        if (a.submesh != b.submesh) return a.submesh < b.submesh;
        const Material& x = *a.material;
        const Material& y = *b.material;
        if (!x.SameLook(y))
            return std::tie(x.texture, x.color.r, x.color.g, x.color.b, x.color.a, x.lit, x.textureScale.x,
                            x.textureScale.y) < std::tie(y.texture, y.color.r, y.color.g, y.color.b, y.color.a, y.lit,
                                                         y.textureScale.x, y.textureScale.y);
        return a.distance < b.distance;
    };
    std::sort(opaque.begin(), opaque.end(), byGroup);
    std::sort(additive.begin(), additive.end(), byGroup);

    glViewport(0, 0, width, height);
    // The sky and the previous frame's canvas switch off depth testing and culling, so the state
    // is set in full here.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes are wound clockwise when seen from the front, the opposite of GL's default.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    // These values light the scene when it has no main light.
    Vector3 lightDir = engine::Quaternion::Euler(50, -30, 0) * Vector3::forward();
    Color lightColor{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    if (Light* l = world.mainLight()) {
        lightDir = l->transform().forward();
        lightColor = l->color;
        intensity = l->intensity;
    }
    frameViewProj = viewProj;
    frameLightDir = lightDir;
    // Intensity is folded into the colour, so the shader needs no uniform for it. Values above 1
    // are allowed here.
    frameLight = {lightColor.r * intensity, lightColor.g * intensity, lightColor.b * intensity, 1};
    frameAmbient = world.ambientLight;
    // Marks the camera and light of both mesh programs as outdated. current is reset as well,
    // since the sky or the last canvas may have left another program bound.
    for (MeshProgram& p : mesh) p.frameUniformsSet = false;
    current = nullptr;
    glActiveTexture(GL_TEXTURE0);
    DrawMeshItems(opaque, false);

    // Transparent meshes and sprites, back to front.
    glDepthMask(GL_FALSE);
    // Puts meshes and sprites in one list so they can be sorted against each other. index refers
    // to transparent or to the sprite list, depending on kind.
    struct Sorted {
        float distance;
        int kind;  // 0 mesh item, 1 sprite
        size_t index;
        int order;
    };
    std::vector<Sorted> order;
    for (size_t i = 0; i < transparent.size(); ++i) order.push_back({transparent[i].distance, 0, i, 0});
    auto& sprites = world.spriteRenderers();
    for (size_t i = 0; i < sprites.size(); ++i) {
        SpriteRenderer* s = sprites[i];
        if (!s->sprite || !s->isActiveAndEnabled()) continue;
        order.push_back({(s->transform().position() - camPos).sqrMagnitude(), 1, i, s->sortingOrder});
    }
    // Farther items come first. sortingOrder decides between items at exactly the same distance,
    // where meshes count as 0, and the stable sort keeps remaining ties in list order so they do
    // not flicker between frames.
    std::stable_sort(order.begin(), order.end(), [](const Sorted& a, const Sorted& b) {
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.order < b.order;
    });
    // Transparent meshes keep back faces culled (their far side would double the cost);
    // sprites and billboards are two-sided.
    const Texture* spriteTex = nullptr;
    run.clear();
    auto flushRun = [&] {
        if (run.empty()) return;
        // Sprites drawn since the last run have bound their own program and switched culling off,
        // so both are put right before meshes follow.
        current = nullptr;
        glEnable(GL_CULL_FACE);
        DrawMeshItems(run, true);
        run.clear();
    };
    for (size_t k = 0; k < order.size(); ++k) {
        const Sorted& o = order[k];
        if (o.kind == 0) {
            // Neighbours in depth order that look the same still go in one call.
            const DrawItem& it = transparent[o.index];
            if (!run.empty() && (run.back().gl != it.gl || run.back().submesh != it.submesh ||
                                 !run.back().material->SameLook(*it.material)))
                flushRun();
            run.push_back(it);
            continue;
        }
        // Meshes collected so far lie farther away than this sprite and must reach the screen
        // before it.
        flushRun();
        glDisable(GL_CULL_FACE);
        const SpriteRenderer& s = *sprites[o.index];
        const Texture* tex = s.sprite->texture.get();
        // Quads in the queue share one texture. A sprite with a different one first sends out
        // those waiting.
        if (!immIdx.empty() && tex != spriteTex) FlushImmediate(viewProj, spriteTex, BlendMode::Transparent);
        spriteTex = tex;
        SpriteQuad(s);
        // Sprites are held back just while the next item is also a sprite. In the order mesh A,
        // sprite S, mesh B, S is drawn here so that B can blend over it.
        bool nextIsSprite = k + 1 < order.size() && order[k + 1].kind == 1;
        if (!nextIsSprite) FlushImmediate(viewProj, spriteTex, BlendMode::Transparent);
    }
    flushRun();
    FlushImmediate(viewProj, spriteTex, BlendMode::Transparent);
    current = nullptr;
    glEnable(GL_CULL_FACE);
    DrawMeshItems(additive, true);
    glDisable(GL_CULL_FACE);

    // World batch: grouped by texture and blend, in order of first use.  Round dots
    // small enough for the driver's point sprites go as points.
    const auto& items = world.world.items();
    stats->billboards = static_cast<int>(items.size());
    // Height in pixels of one unit at distance 1. With a 90 degree field of view and a height of
    // 1000 it is 500, so a dot of size 0.2 at distance 2 covers 50 pixels.
    float pixelsPerUnit = proj.m[1][1] * height * 0.5f;
    // True for an untextured, camera-facing, equal-sided dot that lies in front of the near plane
    // and fits the point size limit. A larger dot would be cut down to the limit, so it is drawn
    // as a quad. With a limit of 64, a 50-pixel dot is a point and an 80-pixel one is not.
    auto asPoint = [&](const WorldBatch::Item& it) {
        if (it.line || it.flat || it.texture || it.size.x != it.size.y) return false;
        float dist = Vector3::Dot(it.a - camPos, cam.transform().forward());
        return dist > cam.nearClipPlane && it.size.x * pixelsPerUnit / dist < std::min(maxPointSize, 255.0f);
    };
    struct Group {
        const Texture* texture;
        BlendMode blend;
        bool points;
        bool operator==(const Group& o) const { return texture == o.texture && blend == o.blend && points == o.points; }
    };
    auto groupOf = [&](const WorldBatch::Item& it) {
        bool points = asPoint(it);
        const Texture* t = it.texture ? it.texture.get() : (it.line ? WhiteTexture().get() : DotTexture().get());
        return Group{t, it.blend, points};
    };
    std::vector<Group> groups;
    std::vector<uint8_t> itemGroup(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        Group g = groupOf(items[i]);
        auto at = std::find(groups.begin(), groups.end(), g);
        if (at == groups.end()) at = groups.insert(groups.end(), g);
        itemGroup[i] = static_cast<uint8_t>(std::min<size_t>(at - groups.begin(), 255));
    }
    for (size_t gi = 0; gi < groups.size(); ++gi) {
        const Group& g = groups[gi];
        if (g.points) {
            for (size_t i = 0; i < items.size(); ++i) {
                // The list is scanned again for each group, which keeps items of a group in the
                // order they were added.
                if (itemGroup[i] != gi) continue;
                const auto& it = items[i];
                // The size travels in u, where kPointVS reads it as aUv.x.
                immVerts.push_back({it.a.x, it.a.y, it.a.z, it.size.x, 0, Byte(it.colorA.r), Byte(it.colorA.g),
                                    Byte(it.colorA.b), Byte(it.colorA.a)});
            }
            if (immVerts.empty()) continue;
            GLuint points = pointProgram->Get();
            if (!points) {
                // Emptied on failure too, as the next group appends to the same list.
                immVerts.clear();
                continue;
            }
            glUseProgram(points);
            glUniformMatrix4fv(pViewProj, 1, GL_FALSE, viewProj.data());
            glUniform1f(pPixelsPerUnit, pixelsPerUnit);
            SetBlend(g.blend);
            // Points share the vertex array of the quads. glDrawArrays ignores the index buffer
            // attached to it.
            glBindVertexArray(immVao);
            EnsureBuffer(GL_ARRAY_BUFFER, immVbo, immVerts.size() * sizeof(ImmVertex), immCapacity);
            glBufferSubData(GL_ARRAY_BUFFER, 0, immVerts.size() * sizeof(ImmVertex), immVerts.data());
            glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(immVerts.size()));
            stats->drawCalls++;
            glBindVertexArray(0);
            immVerts.clear();
            continue;
        }
        for (size_t i = 0; i < items.size(); ++i) {
            if (itemGroup[i] != gi) continue;
            const auto& it = items[i];
            if (it.line) {
                Vector3 dir = it.b - it.a;
                Vector3 mid = (it.a + it.b) * 0.5f;
                // Perpendicular to both the line and the direction to the camera, so the ribbon
                // turns its broad side to the viewer. size.x is the full width, half of it on each
                // side.
                Vector3 side = Vector3::Cross(dir, camPos - mid).normalized() * (it.size.x * 0.5f);
                // For a line of no length, or one pointing straight at the camera, the cross
                // product vanishes and would leave a ribbon without width.
                if (side.sqrMagnitude() == 0) side = camRight * (it.size.x * 0.5f);
                Vector3 p[4] = {it.a - side, it.a + side, it.b + side, it.b - side};
                Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                PushQuad(p, uv, it.colorA, it.colorB);
            } else if (it.flat) {
                Vector3 n = it.b;
                // The helper must not be parallel to the normal or the cross product would be
                // zero. A floor decal with normal (0, 1, 0) therefore uses forward, and one on a
                // wall uses up.
                Vector3 helper = std::abs(n.y) < 0.9f ? Vector3::up() : Vector3::forward();
                Vector3 rx = Vector3::Cross(helper, n).normalized() * (it.size.x * 0.5f);
                Vector3 ry = Vector3::Cross(n, rx).normalized() * (it.size.y * 0.5f);
                Vector3 p[4] = {it.a - rx - ry, it.a + rx - ry, it.a + rx + ry, it.a - rx + ry};
                Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                PushQuad(p, uv, it.colorA, it.colorA);
            } else {
                float a = it.rotation * engine::Mathf::Deg2Rad;
                float c = std::cos(a), s = std::sin(a);
                // Turns the camera's axes by the item's angle, so the quad faces the viewer and
                // spins in the screen plane. At 90 degrees rx points along camUp and ry against
                // camRight.
                Vector3 rx = (camRight * c + camUp * s) * (it.size.x * 0.5f);
                Vector3 ry = (camUp * c - camRight * s) * (it.size.y * 0.5f);
                Vector3 p[4] = {it.a - rx - ry, it.a + rx - ry, it.a + rx + ry, it.a - rx + ry};
                Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                PushQuad(p, uv, it.colorA, it.colorA);
            }
        }
        FlushImmediate(viewProj, g.texture, g.blend);
    }
    // Clearing the depth buffer obeys this mask, so leaving it off could spoil the next clear.
    glDepthMask(GL_TRUE);
}

// The sky as horizontal bands of the canvas's plain-colour program: each band edge takes
// the colour seen through the middle of that screen row, so it follows the camera's pitch.
void GlRenderer::Impl::DrawSky(const Sky& sky, const Camera& cam, int width, int height) {
    constexpr int kBands = 12;
    std::vector<Vertex2D> verts;
    std::vector<uint32_t> idx;
    // Half the height of the view at distance 1. Multiplied by ndcY it gives the ray through a
    // screen row: for a 60 degree field of view the top row looks along (0, 0.577, 1).
    float t = std::tan(cam.fieldOfView * engine::Mathf::Deg2Rad * 0.5f);
    engine::Quaternion rot = cam.transform().rotation();
    for (int k = 0; k <= kBands; ++k) {
        float y = static_cast<float>(height) * k / kBands;
        float ndcY = y / std::max(height, 1) * 2 - 1;
        Color c = sky.ColorAt(rot * Vector3{0, ndcY * t, 1});
        Vertex2D a{0, y, 0, 0, Byte(c.r), Byte(c.g), Byte(c.b), 255, 0};
        Vertex2D b = a;
        b.x = static_cast<float>(width);
        verts.push_back(a);
        verts.push_back(b);
        if (k > 0) {
            // Each edge adds two vertices, so four back is the left end of the edge below. Twelve
            // bands come to 26 vertices and 72 indices.
            uint32_t base = static_cast<uint32_t>(verts.size()) - 4;
            for (uint32_t q : {0u, 1u, 3u, 0u, 3u, 2u}) idx.push_back(base + q);
        }
    }
    // The sky neither tests nor writes depth, so the depth buffer keeps its cleared value and
    // whatever the world draws afterwards covers the sky.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // Blending as the interface's plain batches do: the sky is opaque either way, and a
    // software rasteriser then builds one pipeline for both instead of two.
    SetBlend(BlendMode::Transparent);
    const GLuint program = uiPlainProgram->Get();
    if (!program) {
        // The plain program would not build: the camera's colour stands in for the sky.
        const Color bg = cam.backgroundColor;
        // DrawFrame skips the colour clear when there is a sky, so without this the previous
        // contents would show through.
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    glUseProgram(program);
    glUniform2f(uPlainScreen, static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
    glBindVertexArray(uiVao);
    // The canvas refills these same buffers later in the frame. GL carries out commands in order,
    // so the sky's draw still sees its own data.
    EnsureBuffer(GL_ARRAY_BUFFER, uiVbo, verts.size() * sizeof(Vertex2D), uiCapacity);
    glBufferSubData(GL_ARRAY_BUFFER, 0, verts.size() * sizeof(Vertex2D), verts.data());
    EnsureBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo, idx.size() * 4, uiIdxCapacity);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, idx.size() * 4, idx.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(idx.size()), GL_UNSIGNED_INT, nullptr);
    stats->drawCalls++;
    stats->triangles += static_cast<int>(idx.size() / 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void GlRenderer::Impl::DrawCanvas(const Canvas2D& canvas, int width, int height) {
    stats->quads2D = canvas.quadCount();
    if (canvas.indices().empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    SetBlend(BlendMode::Transparent);
    // The shader divides by the screen size, so neither side may be zero.
    float screenW = static_cast<float>(std::max(width, 1)), screenH = static_cast<float>(std::max(height, 1));
    // Each interface program is linked when a batch first needs it; the screen size is
    // sent once a frame per program.
    bool screenSent[2] = {false, false};
    GLuint program = 0;
    glBindVertexArray(uiVao);
    EnsureBuffer(GL_ARRAY_BUFFER, uiVbo, canvas.vertices().size() * sizeof(Vertex2D), uiCapacity);
    glBufferSubData(GL_ARRAY_BUFFER, 0, canvas.vertices().size() * sizeof(Vertex2D), canvas.vertices().data());
    EnsureBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo, canvas.indices().size() * 4, uiIdxCapacity);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, canvas.indices().size() * 4, canvas.indices().data());
    glActiveTexture(GL_TEXTURE0);
    // The scissor test is off on entry, and it is changed just where the clip differs from the
    // previous batch. Batches keep their order, since later ones paint over earlier ones.
    int clip = -2;
    for (const auto& b : canvas.batches()) {
        if (b.indexCount == 0) continue;
        if (b.clip != clip) {
            clip = b.clip;
            if (clip < 0) glDisable(GL_SCISSOR_TEST);
            else {
                const Rect& r = canvas.clips()[clip];
                glEnable(GL_SCISSOR_TEST);
                // Scissor rectangles count from the bottom-left like canvas pixels. A negative
                // size is a GL error, so it becomes 0, which hides the batch completely.
                glScissor(static_cast<GLint>(r.x), static_cast<GLint>(r.y), static_cast<GLsizei>(std::max(0.0f, r.width)),
                          static_cast<GLsizei>(std::max(0.0f, r.height)));
            }
        }
        int plain = b.texture ? 0 : 1;
        GLuint want = (plain ? uiPlainProgram : uiProgram)->Get();
        // Skips the batches of a program that does not build, while those of the other kind still
        // draw.
        if (!want) continue;
        if (want != program) glUseProgram(program = want);
        if (!screenSent[plain]) {
            glUniform2f(plain ? uPlainScreen : uScreen, screenW, screenH);
            screenSent[plain] = true;
        }
        if (b.texture) BindTexture(b.texture.get());
        // The last argument is a byte offset into the index buffer: a batch starting at index 12
        // begins at byte 48.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex * 4)));
        stats->drawCalls++;
        stats->triangles += static_cast<int>(b.indexCount / 3);
    }
    // A scissor left on would also limit later clears to its rectangle.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// The stats live in the world and are zeroed here, so after the call they describe this frame
// alone.
void GlRenderer::DrawFrame(RenderWorld& world, int width, int height) {
    Impl& d = *impl_;
    world.stats = FrameStats{};
    d.stats = &world.stats;
    glViewport(0, 0, width, height);
    // glClear obeys both the depth mask and the scissor rectangle, so both are reset before it.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    Camera* cam = world.mainCamera();
    // Without a camera the screen gets this dark colour and the canvas is still drawn, so an
    // interface works before any scene exists.
    Color bg = cam ? cam->backgroundColor : Color{0.1f, 0.1f, 0.12f, 1};
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    // The sky covers every pixel: clearing the colour too would fill the screen twice.
    const bool sky = cam && world.sky();
    glClear(sky ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (sky) d.DrawSky(*world.sky(), *cam, width, height);
    if (cam) d.DrawWorld(world, *cam, width, height);
    d.DrawCanvas(world.canvas, width, height);
    // The first frame links only what it drew with; each later one links one more
    // program, so none is linked in the middle of play.
    if (d.framesDrawn++ > 0) {
        d.WarmUpOne();
    } else {
        size_t linked = 0;
        // Counts programs that are no longer pending, which includes any that failed to build.
        for (auto& p : d.programs) linked += p->pending() ? 0 : 1;
        engine::Log::Debug("[render] the first frame linked " + std::to_string(linked) + " of " +
                          std::to_string(d.programs.size()) + " shader programs; the rest follow one a frame");
    }
}

// Draws a canvas alone on black, without a world. It leaves framesDrawn untouched, so the next
// DrawFrame can still count as the first.
void GlRenderer::DrawCanvasFrame(const Canvas2D& canvas, int width, int height) {
    Impl& d = *impl_;
    // DrawCanvas needs somewhere to count. These numbers are thrown away, and the pointer is
    // cleared below before the local goes out of scope.
    FrameStats stats;
    d.stats = &stats;
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    d.DrawCanvas(canvas, width, height);
    d.stats = nullptr;
}

// Links the point, dot and plain programs and draws once with each in both blend modes, six draws
// in all if they build. A driver that prepares pipelines per state then does so here instead of
// when the first effect appears.
void GlRenderer::WarmUpWorldBatch() {
    Impl& d = *impl_;
    // The world batch's state: depth tested, not written, two-sided.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    // Beyond the far plane and without alpha: clipped, and blending would keep the
    // picture anyway.  The pipelines are built when the draw is prepared, before clipping.
    const ImmVertex far{0, 0, 2, 0.5f, 0.5f, 0, 0, 0, 0};
    const ImmVertex quad[4] = {far, far, far, far};
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    const Matrix4x4 identity;
    glBindVertexArray(d.immVao);
    d.EnsureBuffer(GL_ARRAY_BUFFER, d.immVbo, sizeof quad, d.immCapacity);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof quad, quad);
    d.EnsureBuffer(GL_ELEMENT_ARRAY_BUFFER, d.immIbo, sizeof idx, d.immIdxCapacity);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, sizeof idx, idx);
    for (BlendMode blend : {BlendMode::Transparent, BlendMode::Additive}) {
        SetBlend(blend);
        // Linking happens in the first round of the loop; the second reuses the programs with the
        // other blend mode.
        if (GLuint points = d.pointProgram->Get()) {
            glUseProgram(points);
            glUniformMatrix4fv(d.pViewProj, 1, GL_FALSE, identity.data());
            glUniform1f(d.pPixelsPerUnit, 1);
            glDrawArrays(GL_POINTS, 0, 1);
        }
        for (int variant : {1, 2}) {  // dots, plain colour
            GLuint program = d.immProgram[variant]->Get();
            if (!program) continue;
            glUseProgram(program);
            glUniformMatrix4fv(d.iViewProj[variant], 1, GL_FALSE, identity.data());
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        }
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// Returns four bytes per pixel with the bottom row first, as GL delivers them; 540 by 1170 takes
// 2,527,200 bytes. The call waits for drawing to finish and reads the framebuffer bound at that
// moment.
Image GlRenderer::ReadPixels(int width, int height) const {
    Image img;
    img.width = width;
    img.height = height;
    img.rgba.resize(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    return img;
}

// Blocks until the GPU has completed all commands given so far.
void GlRenderer::Finish() const { glFinish(); }

}  // namespace render
