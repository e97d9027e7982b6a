/*
 * Draws the engine's batches, lines, particles, text and UI with OpenGL. A frame runs from
 * BeginFrame through a BeginCamera before each camera's draws to EndFrame, which also paces the
 * CPU and drops idle meshes. BeginCamera stores the view that the later draws of that camera use.
 * Data that changes per draw goes through stream_, while meshes and textures are uploaded once and
 * found again in maps. culling_ and blending_ mirror the GL state, so code that changes one must
 * change the other. Everything here, the destructor included, needs the GL context current.
 */
#include "engine/render/GlBackend.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/GlShaders.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

using namespace gl_shaders;

// Floats per mesh vertex: position 3, normal 3, colour 4 and texture coordinates 2. Upload packs
// them in this order.
constexpr int kVertexFloats = 12;

// The GL side of a RenderTarget: a framebuffer with its own colour and depth storage. These are
// renderbuffers, not textures, so shaders cannot sample them; ReadPixels is how the picture gets
// out.
class GlTarget : public TargetResources {
public:
    GlTarget(int width, int height) {
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        // Unbound before the status is looked at, so neither outcome leaves this framebuffer
        // bound. BeginFrame and ReadPixels bind it themselves with the name they get back.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            throw std::runtime_error("the render target's framebuffer is incomplete (status " +
                                     std::to_string(status) + ")");
        }
    }
    ~GlTarget() override {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
    }
    GLuint framebuffer = 0, color = 0, depth = 0;
};

// Makes the GL objects at a target's first use, with the size it has then, and leaves them with
// the target. The cast relies on the target's resources having been made here.
GlTarget& Resources(RenderTarget& target) {
    if (!target.Resources()) {
        target.SetResources(std::make_unique<GlTarget>(target.Width(), target.Height()));
    }
    return static_cast<GlTarget&>(*target.Resources());
}

// Gives a compiled shader that the caller must delete, or throws with the start of the driver's
// log; the log buffer is zeroed and holds 1023 characters at most.
GLuint Compile(GLenum kind, const std::string& source) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("a shader does not compile: ") + log);
    }
    return shader;
}

// Builds a program from one source text for both GL flavours. The #version line has to come first
// in a shader, so the header goes ahead of the defines, and those ahead of the code they switch.
// Throws when a stage does not compile or the program does not link.
GLuint Link(bool es, const char* vertex, const char* fragment, const std::string& defines = "") {
    const std::string header =
        (es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
            : "#version 330 core\n") +
        defines;
    const GLuint vs = Compile(GL_VERTEX_SHADER, header + vertex);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, header + fragment);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked here; GL frees it once the program that holds it is
    // deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("a shader program does not link: ") + log);
    }
    return program;
}

// Float attributes packed one after another in the bound array buffer from byte `base` on, from
// location `first` on; per instance when `perInstance`. Their sizes must add up to the buffer's
// floats per entry.
void FloatAttributes(GLuint first, std::initializer_list<int> sizes, bool perInstance = false,
                     std::size_t base = 0) {
    int floats = 0;
    for (int size : sizes)
        floats += size;
    // Sizes {3, 3, 4, 2} add up to 12 floats, a stride of 48 bytes, with the attributes at bytes
    // 0, 12, 24 and 40 after base.
    const GLsizei stride = floats * static_cast<GLsizei>(sizeof(float));
    std::size_t offset = 0;
    GLuint location = first;
    for (int size : sizes) {
        glEnableVertexAttribArray(location);
        // The pointer argument is really a byte offset into the buffer bound to GL_ARRAY_BUFFER at
        // this moment. The bound vertex array records both, so the right array and buffer must be
        // bound before the call.
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offset * sizeof(float)));
        // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
        if (perInstance) glVertexAttribDivisor(location, 1);
        offset += static_cast<std::size_t>(size);
        ++location;
    }
}

}  // namespace

// Builds every program and fixed GL object up front, so a shader that fails throws here and not in
// the middle of a frame. Each surface variant is the same source compiled with other defines; its
// index is the set of flags, which Draw puts together the same way to find it.
GlBackend::GlBackend(bool es) : es_(es) {
    for (int variant = 0; variant < kSurfaceVariants; ++variant) {
        std::string defines;
        if (variant & kTextured) defines += "#define TEXTURED\n";
        if (variant & kFogged) defines += "#define FOG\n";
        SurfaceProgram& p = surfaces_[variant];
        p.program = Link(es, kVertex, kFragment, defines);
        p.uViewProjection = glGetUniformLocation(p.program, "uViewProjection");
        p.uLightDirection = glGetUniformLocation(p.program, "uLightDirection");
        p.uLightColor = glGetUniformLocation(p.program, "uLightColor");
        p.uAmbient = glGetUniformLocation(p.program, "uAmbient");
        p.uLit = glGetUniformLocation(p.program, "uLit");
        // The picture is always on unit 0.
        glUseProgram(p.program);
        // glUniform1i writes to the program in use, hence the glUseProgram before it. The value
        // stays with the program, so Draw does not set it again.
        glUniform1i(glGetUniformLocation(p.program, "uTexture"), 0);
        // A variant without fog may have no such uniforms. Their location is then -1, which
        // glUniform ignores, so BeginCamera can set them on all variants alike.
        p.uFogColor = glGetUniformLocation(p.program, "uFogColor");
        p.uFogRange = glGetUniformLocation(p.program, "uFogRange");
        p.uCameraPosition = glGetUniformLocation(p.program, "uCameraPosition");
    }
    skyProgram_ = Link(es, kSkyVertex, kSkyFragment);
    uSkyTop_ = glGetUniformLocation(skyProgram_, "uSkyTop");
    uSkyBottom_ = glGetUniformLocation(skyProgram_, "uSkyBottom");
    // The core profile draws nothing without a vertex array bound, even for the sky, which has no
    // attributes.
    glGenVertexArrays(1, &skyVao_);
    lineProgram_ = Link(es, kLineVertex, kLineFragment);
    uLineViewProjection_ = glGetUniformLocation(lineProgram_, "uViewProjection");
    glGenVertexArrays(1, &lineVao_);
    SetUpParticles();
    SetUpScreen();
    SetUpTextures();
    SetUpWorldText();
}

// Makes the two ways of sampling, repeating and clamped. A bound sampler overrides the texture's
// own settings, so one texture can tile on a mesh and stop at its edge on a sprite without being
// uploaded twice.
void GlBackend::SetUpTextures() {
    glGenSamplers(1, &repeatSampler_);
    glGenSamplers(1, &clampSampler_);
    for (GLuint sampler : {repeatSampler_, clampSampler_}) {
        const GLint wrap = sampler == repeatSampler_ ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        // A texture tiled over a far surface would shimmer without its smaller levels.
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                            sampler == repeatSampler_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
    }
}

// Gives the GL name for a texture, uploading it at first sight; null means the shared white one.
// An upload binds to the active unit while a known texture is not bound at all, so callers choose
// the unit first and bind the returned name themselves.
unsigned GlBackend::TextureFor(const Texture* texture) {
    if (!texture) texture = &Texture::White();
    auto found = textures_.find(texture);
    if (found != textures_.end()) return found->second;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->Pixels().data());
    // repeatSampler_ reads the smaller levels when it shrinks a picture; without them the texture
    // would be incomplete under that sampler and come out black.
    glGenerateMipmap(GL_TEXTURE_2D);
    // Sampling comes from the sampler objects; these only make the texture complete whatever
    // is bound.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    textures_.emplace(texture, name);
    return name;
}

void GlBackend::SetUpParticles() {
    particleProgram_ = Link(es_, kParticleVertex, kParticleFragment);
    uParticleViewProjection_ = glGetUniformLocation(particleProgram_, "uViewProjection");
    uParticleRight_ = glGetUniformLocation(particleProgram_, "uRight");
    uParticleUp_ = glGetUniformLocation(particleProgram_, "uUp");
    uParticleRound_ = glGetUniformLocation(particleProgram_, "uRound");
    // Two triangles forming a square of side 1 about its centre. These are the six vertices
    // DrawParticles draws for each instance.
    const float corners[12] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f,  0.5f,
                               -0.5f, -0.5f, 0.5f, 0.5f,  -0.5f, 0.5f};
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleQuad_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleQuad_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    // Location 0 stays tied to this buffer, so it is set just once. DrawParticles points locations
    // 1 to 3 at the stream on each draw.
    FloatAttributes(0, {2});
    glBindVertexArray(0);
}

void GlBackend::SetUpScreen() {
    screenProgram_ = Link(es_, kScreenVertex, kScreenFragment);
    uScreenSize_ = glGetUniformLocation(screenProgram_, "uScreenSize");
    uAtlas_ = glGetUniformLocation(screenProgram_, "uAtlas");
    uScreenTexture_ = glGetUniformLocation(screenProgram_, "uTexture");
    // Gets no attributes yet: DrawScreen sets them each time, as the offset into the stream moves
    // from draw to draw.
    glGenVertexArrays(1, &screenVao_);
    // Until a font's atlas arrives, glyphs sample one fully covered texel.
    const std::uint8_t full = 255;
    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &full);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Makes only a program and a vertex array, since the glyph texture is the one SetUpScreen creates.
void GlBackend::SetUpWorldText() {
    worldTextProgram_ = Link(es_, kWorldTextVertex, kWorldTextFragment);
    uWorldTextViewProjection_ = glGetUniformLocation(worldTextProgram_, "uViewProjection");
    uWorldTextAtlas_ = glGetUniformLocation(worldTextProgram_, "uAtlas");
    glGenVertexArrays(1, &worldTextVao_);
}

GlBackend::~GlBackend() {
    for (void* fence : fences_) {
        // A slot is null until LimitFramesInFlight puts a fence in it, so a short run leaves some
        // unused.
        if (fence) glDeleteSync(static_cast<GLsync>(fence));
    }
    for (auto& [texture, name] : textures_)
        glDeleteTextures(1, &name);
    glDeleteSamplers(1, &repeatSampler_);
    glDeleteSamplers(1, &clampSampler_);
    for (auto& [id, mesh] : meshes_) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vertices);
        glDeleteBuffers(1, &mesh.indices);
    }
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteVertexArrays(1, &lineVao_);
    glDeleteProgram(lineProgram_);
    glDeleteBuffers(1, &particleQuad_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteProgram(particleProgram_);
    glDeleteVertexArrays(1, &screenVao_);
    glDeleteTextures(1, &atlasTexture_);
    glDeleteProgram(screenProgram_);
    glDeleteVertexArrays(1, &worldTextVao_);
    glDeleteProgram(worldTextProgram_);
    for (const SurfaceProgram& p : surfaces_)
        glDeleteProgram(p.program);
    glDeleteProgram(skyProgram_);
}

// Starts a frame into a target, or into the window when target is null, and puts the GL state at a
// known start. width and height set the viewport only; they do not resize the target.
void GlBackend::BeginFrame(RenderTarget* target, int width, int height) {
    ++frame_;
    stream_.BeginFrame();
    width_ = width;
    height_ = height;
    glBindFramebuffer(GL_FRAMEBUFFER, target ? Resources(*target).framebuffer : 0);
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // Closed meshes face out counter-clockwise in a right-handed sense, which the left-handed
    // view shows clockwise. Only batches of them cull; the rest is seen from either side.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
    // culling_ and blending_ are set along with the GL state here, because other GL code may have
    // changed it since the last frame and the flags could not be relied on.
    culling_ = false;
    glDisable(GL_BLEND);
    blending_ = false;
}

// Skips the GL call when nothing changes. The front-face winding and the culled side are fixed by
// BeginFrame; this only switches the test on and off.
void GlBackend::SetCulling(bool cull) {
    if (cull == culling_) return;
    if (cull)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    culling_ = cull;
}

void GlBackend::BeginCamera(const CameraPass& pass) {
    SetCulling(false);
    // The last camera's sprites may have left blending on and depth writes off; depth writes
    // must be on for the clear below.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    blending_ = false;
    if (pass.clearColor) {
        glClear(GL_DEPTH_BUFFER_BIT);
        // The sky must neither be hidden by depth nor leave any, or the scene drawn after it could
        // fail the depth test.
        glDepthMask(GL_FALSE);
        glDisable(GL_DEPTH_TEST);
        glUseProgram(skyProgram_);
        glUniform4f(uSkyTop_, pass.skyTop.r, pass.skyTop.g, pass.skyTop.b, pass.skyTop.a);
        glUniform4f(uSkyBottom_, pass.skyBottom.r, pass.skyBottom.g, pass.skyBottom.b,
                    pass.skyBottom.a);
        glBindVertexArray(skyVao_);
        // One triangle from a vertex array without attributes: the vertex shader has to work out
        // the three corners by itself.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // Kept for DrawLines, DrawParticles and DrawWorldText, which set their own programs' uniforms
    // at each draw. Calling them before a BeginCamera would use the previous camera's view.
    viewProjection_ = pass.viewProjection;
    cameraRight_ = pass.cameraRight;
    cameraUp_ = pass.cameraUp;
    fog_ = pass.fog;
    // Uniforms belong to a program, and any variant may be picked by the batches that follow, so
    // all of them get the camera's values now.
    for (const SurfaceProgram& p : surfaces_) {
        glUseProgram(p.program);
        glUniformMatrix4fv(p.uViewProjection, 1, GL_FALSE, pass.viewProjection.m);
        glUniform3f(p.uLightDirection, pass.lightDirection.x, pass.lightDirection.y,
                    pass.lightDirection.z);
        glUniform3f(p.uLightColor, pass.lightColor.r, pass.lightColor.g, pass.lightColor.b);
        glUniform3f(p.uAmbient, pass.ambientColor.r, pass.ambientColor.g, pass.ambientColor.b);
        glUniform3f(p.uFogColor, pass.fogColor.r, pass.fogColor.g, pass.fogColor.b);
        glUniform2f(p.uFogRange, pass.fogStart, pass.fogEnd);
        glUniform3f(p.uCameraPosition, pass.cameraPosition.x, pass.cameraPosition.y,
                    pass.cameraPosition.z);
    }
}

void GlBackend::Draw(const DrawBatch& batch) {
    if (!batch.mesh || batch.instanceCount <= 0) return;
    GpuMesh& gpu = Upload(*batch.mesh);
    // Marks the mesh as in use, so DropIdleMeshes leaves it alone. Upload does not do this itself.
    gpu.lastUsed = frame_;
    SetCulling(batch.cullBackFaces);
    // Sprites blend with what is behind them and write no depth, so one sprite's clear parts
    // cannot hide another drawn later. They are still tested against the depth of solid meshes.
    // Being blended, they depend on the order in which the batches arrive.
    const bool blend = batch.shader == ShaderKind::Sprite;
    if (blend != blending_) {
        if (blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        glDepthMask(blend ? GL_FALSE : GL_TRUE);
        blending_ = blend;
    }
    // A textured lit batch under fog sets both bits; a sprite never sets the fog one, even while
    // fog is on.
    const int variant = (batch.texture ? kTextured : 0) |
                        (fog_ && batch.shader != ShaderKind::Sprite ? kFogged : 0);
    const SurfaceProgram& surface = surfaces_[variant];
    glUseProgram(surface.program);
    glUniform1i(surface.uLit, batch.shader == ShaderKind::Lit ? 1 : 0);
    if (batch.texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(batch.texture));
        // Sprites stop at their edge; meshes tile their texture.
        glBindSampler(0, batch.shader == ShaderKind::Sprite ? clampSampler_ : repeatSampler_);
    }
    // Write gives the byte offset at which the instances landed. FloatAttributes below reads the
    // bound array buffer, so the stream's buffer must still be bound when it runs.
    const std::size_t offset =
        stream_.Write(batch.instances, sizeof(float) * kInstanceFloats *
                                           static_cast<std::size_t>(batch.instanceCount));
    glBindVertexArray(gpu.vao);
    // The model matrix's four columns, then the colour.
    static_assert(kInstanceFloats == 4 * 4 + 4);
    // The mesh's own attributes hold locations 0 to 3, so the instance ones begin at 4. They are
    // pointed anew at every draw because the offset changes: five groups of 4 floats make a stride
    // of 80 bytes.
    FloatAttributes(4, {4, 4, 4, 4, 4}, true, offset);
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                            batch.instanceCount);
}

// Draws separate segments, two vertices each, in the current camera's view. The depth test is on
// between draws, so it is switched off only for lines meant to show through, and put back
// afterwards.
void GlBackend::DrawLines(const float* vertices, int vertexCount, bool depthTest) {
    if (vertexCount < 2) return;
    SetCulling(false);
    glUseProgram(lineProgram_);
    glUniformMatrix4fv(uLineViewProjection_, 1, GL_FALSE, viewProjection_.m);
    if (!depthTest) glDisable(GL_DEPTH_TEST);
    const std::size_t offset = stream_.Write(
        vertices, sizeof(float) * kLineVertexFloats * static_cast<std::size_t>(vertexCount));
    glBindVertexArray(lineVao_);
    static_assert(kLineVertexFloats == 3 + 4);
    FloatAttributes(0, {3, 4}, false, offset);
    glDrawArrays(GL_LINES, 0, vertexCount);
    if (!depthTest) glEnable(GL_DEPTH_TEST);
}

// Draws each particle as one instance of the shared square, turned to the viewer with the camera's
// right and up vectors kept by BeginCamera.
void GlBackend::DrawParticles(const float* instances, int count, bool round) {
    if (count <= 0) return;
    SetCulling(false);
    glUseProgram(particleProgram_);
    glUniformMatrix4fv(uParticleViewProjection_, 1, GL_FALSE, viewProjection_.m);
    glUniform3f(uParticleRight_, cameraRight_.x, cameraRight_.y, cameraRight_.z);
    glUniform3f(uParticleUp_, cameraUp_.x, cameraUp_.y, cameraUp_.z);
    glUniform1i(uParticleRound_, round ? 1 : 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Blending on with depth writes off is the same state a sprite batch leaves, so the next solid
    // batch in Draw sees the flag and undoes both.
    blending_ = true;
    const std::size_t offset =
        stream_.Write(instances, sizeof(float) * kParticleFloats * static_cast<std::size_t>(count));
    glBindVertexArray(particleVao_);
    static_assert(kParticleFloats == 4 + 1 + 4);
    // Nine floats per particle give a stride of 36 bytes, with the three attributes at bytes 0, 16
    // and 20.
    FloatAttributes(1, {4, 1, 4}, true, offset);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
}

void GlBackend::BindAtlas(const AlphaImage& atlas) {
    // The UI and the world's text share one glyph texture: whichever draws first uploads it.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // The address of the pixels tells whether the atlas is new, so new glyphs are uploaded only
    // when they come at another address. A missing or empty atlas leaves the texture as it was.
    if (atlas.alpha && atlas.alpha != uploadedAtlas_ && atlas.width > 0 && atlas.height > 0) {
        // Rows of one-byte texels need an alignment of 1: with GL's default of 4, a row 5 texels
        // wide would be read as 8 bytes and the picture would slant.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED,
                     GL_UNSIGNED_BYTE, atlas.alpha);
        uploadedAtlas_ = atlas.alpha;
    }
}

// Draws the UI's triangles over the finished picture, in the order given and without depth. All
// vertices are streamed once, and the runs then draw parts of them with different pictures. Glyphs
// are on unit 0 and the run's picture is on unit 1. It leaves unit 0 active, both units empty and
// the depth state back on.
void GlBackend::DrawScreen(const float* vertices, int vertexCount, int screenWidth,
                           int screenHeight, const AlphaImage& atlas,
                           std::span<const ScreenRun> runs) {
    if (vertexCount < 3 || screenWidth <= 0 || screenHeight <= 0) return;
    SetCulling(false);
    BindAtlas(atlas);
    glBindSampler(0, clampSampler_);
    // Both units need the clamp, or a sampler left on by Draw would make edges pick up the
    // opposite side of a picture.
    glBindSampler(1, clampSampler_);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    blending_ = true;
    glUseProgram(screenProgram_);
    glUniform2f(uScreenSize_, static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    glUniform1i(uAtlas_, 0);
    glUniform1i(uScreenTexture_, 1);
    const std::size_t offset = stream_.Write(
        vertices, sizeof(float) * kScreenVertexFloats * static_cast<std::size_t>(vertexCount));
    glBindVertexArray(screenVao_);
    static_assert(kScreenVertexFloats == 2 + 2 + 4 + 1);
    FloatAttributes(0, {2, 2, 4, 1}, false, offset);
    const ScreenRun all{0, vertexCount, nullptr};
    // No runs means one run over all vertices with no picture, which TextureFor turns into white.
    if (runs.empty()) runs = std::span<const ScreenRun>(&all, 1);
    for (const ScreenRun& run : runs) {
        const int first = std::max(run.firstVertex, 0);
        // Cuts a run at the end of the vertices: with 100 of them, a run of 30 from 90 draws 10,
        // and one from 120 gets -20 and is skipped.
        const int count = std::min(run.vertexCount, vertexCount - first);
        if (count <= 0) continue;
        // Chosen before TextureFor, as an upload there binds to the active unit and would
        // otherwise push the atlas off unit 0.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, TextureFor(run.texture));
        glDrawArrays(GL_TRIANGLES, first, count);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindSampler(0, 0);
    glBindSampler(1, 0);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

// Draws glyph triangles placed in the world. Unlike DrawScreen it keeps the depth test, so nearer
// solid meshes hide the text, but it writes no depth, so the clear part of a glyph's square hides
// nothing.
void GlBackend::DrawWorldText(const float* vertices, int vertexCount, const AlphaImage& atlas) {
    if (vertexCount < 3) return;
    SetCulling(false);
    BindAtlas(atlas);
    glBindSampler(0, clampSampler_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    blending_ = true;
    glUseProgram(worldTextProgram_);
    glUniformMatrix4fv(uWorldTextViewProjection_, 1, GL_FALSE, viewProjection_.m);
    glUniform1i(uWorldTextAtlas_, 0);
    const std::size_t offset = stream_.Write(
        vertices, sizeof(float) * kWorldTextVertexFloats * static_cast<std::size_t>(vertexCount));
    glBindVertexArray(worldTextVao_);
    static_assert(kWorldTextVertexFloats == 3 + 2 + 4);
    FloatAttributes(0, {3, 2, 4}, false, offset);
    glDrawArrays(GL_TRIANGLES, 0, vertexCount);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindSampler(0, 0);
}

void GlBackend::EndFrame() {
    SetCulling(false);
    // Leave the context as other GL code expects it: no sampler or texture on unit 0.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    LimitFramesInFlight();
    // The sweep runs on every 60th frame, so a mesh goes between 1 and 60 frames after its idle
    // limit of kMeshIdleFrames is reached.
    if (frame_ % 60 == 0) DropIdleMeshes();
}

void GlBackend::LimitFramesInFlight() {
    // No swap follows a frame drawn into a target, and an offscreen driver's swap neither flushes
    // nor waits: unpaced, the CPU would run frames ahead of the GPU, each queued one holding on
    // to the stores it streamed through. Wait for the frame kFramesInFlight before this one, then
    // flush this one with its fence. Where swaps do pace frames, that fence is long signalled.
    if (void*& oldest = fences_[nextFence_]) {
        GLsync fence = static_cast<GLsync>(oldest);
        // A GPU that never finishes must not hang the game: after a second it goes on.
        glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kFenceTimeoutNs);
        glDeleteSync(fence);
        // oldest refers to the slot itself, so this empties it and the deleted fence cannot be
        // waited for again.
        oldest = nullptr;
    }
    fences_[nextFence_] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    // The fences form a ring, and the slot moved to here holds the oldest. With two slots, for
    // example, frame 5 would wait for frame 3 and then take its place.
    nextFence_ = (nextFence_ + 1) % fences_.size();
}

// Blocks until the GPU has done everything asked so far, where LimitFramesInFlight waits only for
// an older frame and for a limited time.
void GlBackend::Finish() {
    glFinish();
}

// Copies a target's colours into out, resizing it to fit. glReadPixels waits for the draws already
// issued, so no Finish is needed before it. It delivers the bottom row first.
void GlBackend::ReadPixels(RenderTarget& target, Image& out) {
    out.Resize(target.Width(), target.Height());
    // Only the read binding is set and cleared, so an existing target can be read without changing
    // where drawing goes.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Resources(target).framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, target.Width(), target.Height(), GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

// Finds a mesh's GL buffers by its Id(), or makes them. While an entry exists the mesh's arrays
// are not read again, so changed contents show only under a new id or after the entry was dropped
// as idle.
GlBackend::GpuMesh& GlBackend::Upload(const Mesh& mesh) {
    auto found = meshes_.find(mesh.Id());
    if (found != meshes_.end()) return found->second;
    std::vector<float> vertices;
    vertices.reserve(mesh.VertexCount() * kVertexFloats);
    for (std::size_t i = 0; i < mesh.VertexCount(); ++i) {
        const Vector3 p = mesh.positions[i];
        // Arrays shorter than the positions are filled up: normal up, colour white, texture
        // coordinates 0. Every vertex thus has all 12 floats, and one layout fits all meshes.
        const Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::Up();
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
        const Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2(0, 0);
        vertices.insert(vertices.end(),
                        {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, uv.x, uv.y});
    }
    GpuMesh gpu;
    gpu.indexCount = static_cast<int>(mesh.indices.size());
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertices);
    glGenBuffers(1, &gpu.indices);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STATIC_DRAW);
    // The vertex array remembers its index buffer, so this must happen while gpu.vao is bound.
    // Draw then needs to bind only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    static_assert(kVertexFloats == 3 + 3 + 4 + 2);
    FloatAttributes(0, {3, 3, 4, 2});
    glBindVertexArray(0);
    return meshes_.emplace(mesh.Id(), gpu).first->second;
}

// Frees the buffers of meshes not drawn for more than kMeshIdleFrames frames. No word from the
// mesh's owner is needed, and a mesh that is drawn again later is simply uploaded anew.
void GlBackend::DropIdleMeshes() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame_ - it->second.lastUsed > kMeshIdleFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vertices);
            glDeleteBuffers(1, &it->second.indices);
            // erase gives the next entry; stepping the erased iterator forward would be invalid.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
