#pragma once

// The GLSL sources of the GL backend, without their version line: Link puts "#version 330
// core" or "#version 300 es" (and any defines) in front, so one text serves both.

namespace engine::gl_shaders {

inline constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifdef FOG
out vec3 vWorld;
#endif
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vNormal = transpose(inverse(mat3(iModel))) * aNormal;
    vColor = aColor * iColor;
#ifdef TEXTURED
    vUv = aUv;
#endif
#ifdef FOG
    vWorld = world.xyz;
#endif
    gl_Position = uViewProjection * world;
}
)";

// Mesh uvs have v going up and textures keep their top row first: t runs the other way.
// Fog keeps the surface's colour up to uFogRange.x from the camera and is all fog from
// uFogRange.y on. TEXTURED and FOG make the program's variants (GlBackend::SurfaceProgram):
// the software rasterisers pay for every varying and sample, used or not.
inline constexpr const char* kFragment = R"(
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uLit;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#ifdef FOG
in vec3 vWorld;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPosition;
#endif
out vec4 fragColor;
void main() {
    vec4 albedo = vColor;
#ifdef TEXTURED
    albedo *= texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
#endif
    vec3 color = albedo.rgb;
    if (uLit == 1) {
        float facing = max(dot(normalize(vNormal), -uLightDirection), 0.0);
        color *= uAmbient + uLightColor * facing;
    }
#ifdef FOG
    float away = length(vWorld - uCameraPosition);
    float keep = clamp((uFogRange.y - away) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    color = mix(uFogColor, color, keep);
#endif
    fragColor = vec4(color, albedo.a);
}
)";

// A triangle covering the screen, made from the vertex index: no buffers.
inline constexpr const char* kSkyVertex = R"(
out float vHeight;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in float vHeight;
uniform vec4 uSkyTop;
uniform vec4 uSkyBottom;
out vec4 fragColor;
void main() {
    fragColor = mix(uSkyBottom, uSkyTop, clamp(vHeight, 0.0, 1.0));
}
)";

inline constexpr const char* kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kLineFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// A unit quad's corner per vertex, spread along the camera's right and up by the particle's
// size and turned by its rotation.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in float iRotation;
layout(location = 3) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    float a = radians(iRotation);
    vec2 c = vec2(aCorner.x * cos(a) - aCorner.y * sin(a), aCorner.x * sin(a) + aCorner.y * cos(a));
    vec3 world = iPositionSize.xyz + (uRight * c.x + uUp * c.y) * iPositionSize.w;
    vCorner = aCorner * 2.0;
    vColor = iColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
uniform int uRound;
out vec4 fragColor;
void main() {
    float alpha = 1.0;
    if (uRound == 1) {
        float r = length(vCorner);
        alpha = 1.0 - smoothstep(0.5, 1.0, r);
        if (alpha <= 0.0) discard;
    }
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

inline constexpr const char* kScreenVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aFill;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
out float vFill;
void main() {
    vUv = aUv;
    vColor = aColor;
    vFill = aFill;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The atlas's and textures' rows go up top first, so texture t runs down the image as the
// draw list's v does. vFill: 0 plain colour, 1 the atlas as alpha, 2 the run's texture.
inline constexpr const char* kScreenFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vFill;
uniform sampler2D uAtlas;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    if (vFill > 1.5) {
        fragColor = vColor * texture(uTexture, vUv);
        return;
    }
    float coverage = vFill > 0.5 ? texture(uAtlas, vUv).r : 1.0;
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

// Glyphs placed in the world: the screen shader's sampling, through the camera.
inline constexpr const char* kWorldTextVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kWorldTextFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    float coverage = texture(uAtlas, vUv).r;
    if (coverage <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

}  // namespace engine::gl_shaders
