// The client's shader sources, without their version line (gl.h adds the
// one for the context), so the same text compiles as GLSL 3.30 core and as
// GLSL ES 3.00. Keep them in the common subset: precision statements (which
// desktop GLSL accepts and ignores), layout locations on inputs and the
// output, no texture2D, no gl_FragColor.
#pragma once

namespace covert::client::shaders {

// Instanced, lit: the renderers of the scene. Per vertex: position (0),
// normal (1) and the part's colour (10); per instance: the model matrix (2-5), the normal matrix (6-8)
// and the colour (9).
inline constexpr const char* kSceneVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec3 aNormalMatrix0;
layout(location = 7) in vec3 aNormalMatrix1;
layout(location = 8) in vec3 aNormalMatrix2;
layout(location = 9) in vec4 aColor;
layout(location = 10) in vec4 aVertexColor;

uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
// 1: the instance is a particle, a square facing the camera whose side is
// the model's x scale.
uniform int uBillboard;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;

out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vCorner;
out vec3 vLocal;
out vec3 vLocalNormal;
out vec3 vShadow;
// The depth pass and the colour pass run this with different fragment
// shaders; both must reach the very same depth.
invariant gl_Position;

void main() {
    vec4 world;
    vCorner = aPosition.xy * 2.0;
    vLocal = aPosition;
    vLocalNormal = aNormal;
    if (uBillboard == 1) {
        float size = length(aModel0.xyz);
        world = vec4(aModel3.xyz + (uCameraRight * aPosition.x + uCameraUp * aPosition.y) * size, 1.0);
        vNormal = vec3(0.0, 1.0, 0.0);
    } else {
        world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
        vNormal = mat3(aNormalMatrix0, aNormalMatrix1, aNormalMatrix2) * aNormal;
    }
    vWorld = world.xyz;
    vColor = aColor * aVertexColor;
    // The light's projection is orthographic (w stays 1), so the shadow
    // map's coordinates interpolate exactly: one product per vertex instead
    // of one per pixel. The offset along the normal keeps lit faces off
    // their own depth.
    vShadow = (uShadowMatrix * vec4(world.xyz + normalize(vNormal) * 0.04, 1.0)).xyz;
    gl_Position = uViewProjection * world;
}
)";

// Skinned characters, one draw per figure, lit by kSceneFragment. Per
// vertex: position (0), normal (1), the material's colour (2), up to four
// bones (3) and their weights (4). The bone matrices take the model's bind
// pose to its posed shape; uModel places the figure in the world. The bone
// count keeps within the 256 vertex uniform vectors GLES 3.0 promises.
inline constexpr const char* kSkinnedVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aJoints;
layout(location = 4) in vec4 aWeights;

uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uTint;
uniform mat4 uBones[48];
uniform mat4 uShadowMatrix;

out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vCorner;
out vec3 vLocal;
out vec3 vLocalNormal;
out vec3 vShadow;

void main() {
    vCorner = vec2(0.0);
    vLocal = aPosition;
    vLocalNormal = aNormal;
    mat4 skin = aWeights.x * uBones[int(aJoints.x)] + aWeights.y * uBones[int(aJoints.y)] +
                aWeights.z * uBones[int(aJoints.z)] + aWeights.w * uBones[int(aJoints.w)];
    vec4 world = uModel * (skin * vec4(aPosition, 1.0));
    vNormal = uNormalMatrix * (mat3(skin) * aNormal);
    vWorld = world.xyz;
    vColor = aColor * uTint;
    vShadow = (uShadowMatrix * vec4(world.xyz + normalize(vNormal) * 0.04, 1.0)).xyz;
    gl_Position = uViewProjection * world;
}
)";

// The lit surface of everything in the world.
//
// Textures are projected from the world along the axis the surface faces
// most (uTextureScale metres to a tile), so a wall scaled to any size keeps
// its bricks the same size and the built-in shapes need no texture
// coordinates. A normal map bends the normal in the same projection.
//
// The first directional light casts shadows through uShadowMap (a depth
// map seen from the light, compared in hardware). Spot lights are
// point lights with a cone: uPointDirection's w is the cosine of the cone's
// half angle, -2 for a point light.
//
// Fog runs from uFogStart to uFogEnd (the camera's far clip) into uFogColor,
// the colour the view is cleared to, so the far clip reads as haze, not as
// a cut.
//
// No discard here: a shader that may discard makes a software rasteriser
// test depth only after shading, so every hidden pixel would be shaded too.
// The renderer lists per batch only the point lights whose range reaches
// it, so most pixels loop over few of the eight.
inline constexpr const char* kSurfaceCommon = R"(
precision highp float;
precision highp sampler2DShadow;
// A program built for one kind of surface defines these as constants, and
// the compiler drops what they switch off: a software rasteriser runs the
// code under a branch on a uniform whichever way it goes.
#ifndef TEXTURED
#define TEXTURED uTextured
#endif
#ifndef TEXTURE_SPACE
#define TEXTURE_SPACE uTextureSpace
#endif
#ifndef SHADOWED
#define SHADOWED uShadowed
#endif
#ifndef POINT_COUNT
#define POINT_COUNT uPointCount
#endif
#ifndef POINT_POSITION_RANGE
#define POINT_POSITION_RANGE uPointPositionRange
#define POINT_COLOR uPointColor
#define POINT_DIRECTION uPointDirection
#endif
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vCorner;
in vec3 vLocal;
in vec3 vLocalNormal;
in vec3 vShadow;

uniform int uUnlit;  // 1: flat colour
uniform vec3 uAmbient;
uniform int uDirectionalCount;
uniform vec3 uDirectionalDirection[4];  // where the light travels
uniform vec3 uDirectionalColor[4];
uniform int uPointCount;
uniform vec4 uPointPositionRange[8];
uniform vec3 uPointColor[8];
uniform vec4 uPointDirection[8];

uniform int uTextured;  // 1: albedo, 2: albedo and normal map
uniform sampler2D uAlbedo;
uniform sampler2D uNormalMap;
uniform float uTextureScale;
uniform int uTextureSpace;  // 1: laid from the object's own axes, a tile centred on its origin

uniform int uShadowed;
uniform sampler2DShadow uShadowMap;
// Where the map lies in the texture: scale and offset of its rows, and its
// first and last rows' centres in its own coordinates.
uniform vec4 uShadowRows;
uniform vec4 uMovingShadowRows;  // the map of what moves, when there are two

uniform vec3 uEye;
uniform float uFogStart;
uniform float uFogEnd;
uniform vec3 uFogColor;

layout(location = 0) out vec4 fragColor;

float shadowIn(vec3 s, vec4 rows) {
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    // The map may be one of two stacked in a texture (drawn in one pass):
    // rows kept to its own texels as the edge's clamp would, then placed.
    float y = clamp(s.y, rows.z, rows.w) * rows.x + rows.y;
    // One tap: the linear filter of a comparing sampler already blends the
    // four nearest texels' results, and on a software rasteriser every
    // texture fetch counts.
    return texture(uShadowMap, vec3(s.x, y, s.z - 0.0015));
}

float shadowAt(vec3 s) { return shadowIn(s, uShadowRows); }

float fogAt() {
    return clamp((length(vWorld - uEye) - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
}

// The colour of the surface at the pixel; `n` comes in as the surface's
// normal and goes out bent by the normal map, if there is one.
vec4 surfaceAlbedo(inout vec3 n) {
    vec4 albedo = vColor;
    if (TEXTURED > 0) {
        vec3 q = TEXTURE_SPACE == 1 ? vLocal : vWorld;
        vec3 m0 = TEXTURE_SPACE == 1 ? normalize(vLocalNormal) : n;
        vec3 a = abs(m0);
        vec2 uv;
        vec3 t;
        vec3 b;
        if (a.x >= a.y && a.x >= a.z) {
            uv = vec2(q.z * sign(m0.x), q.y);
            t = vec3(0.0, 0.0, sign(m0.x));
            b = vec3(0.0, 1.0, 0.0);
        } else if (a.y >= a.z) {
            uv = vec2(q.x, q.z * sign(m0.y));
            t = vec3(1.0, 0.0, 0.0);
            b = vec3(0.0, 0.0, sign(m0.y));
        } else {
            uv = vec2(-q.x * sign(m0.z), q.y);
            t = vec3(-sign(m0.z), 0.0, 0.0);
            b = vec3(0.0, 1.0, 0.0);
        }
        uv /= uTextureScale;
        // Rows run down the picture; an object's tile is centred on its origin, upright.
        if (TEXTURE_SPACE == 1) uv = vec2(uv.x + 0.5, 0.5 - uv.y);
        albedo *= texture(uAlbedo, uv);
        // The object's own axes are not the world's: its normal map would bend the wrong way.
        if (TEXTURED == 2 && TEXTURE_SPACE == 0) {
            vec3 m = texture(uNormalMap, uv).xyz * 2.0 - 1.0;
            n = normalize(t * m.x + b * m.y + n * m.z);
        }
    }
    return albedo;
}

// The lamps' light on a surface facing `n` at the pixel. The uniforms are
// read in the loop itself: handed to a function, an element of a uniform
// array indexed by the loop makes the compiler copy the array for every
// pixel, which doubled this shader's cost on a software rasteriser.
vec3 pointLights(vec3 n) {
    vec3 light = vec3(0.0);
    for (int i = 0; i < POINT_COUNT; ++i) {
        vec3 toLight = POINT_POSITION_RANGE[i].xyz - vWorld;
        float distance = length(toLight);
        float fade = clamp(1.0 - distance / POINT_POSITION_RANGE[i].w, 0.0, 1.0);
        if (distance <= 0.0) continue;
        vec3 l = toLight / distance;
        float cone = 1.0;
        if (POINT_DIRECTION[i].w > -1.5)
            cone = smoothstep(POINT_DIRECTION[i].w, mix(POINT_DIRECTION[i].w, 1.0, 0.3), dot(-l, POINT_DIRECTION[i].xyz));
        light += POINT_COLOR[i] * fade * fade * cone * max(dot(n, l), 0.0);
    }
    return light;
}
)";

inline constexpr const char* kSceneFragmentMain = R"(
void main() {
    float fog = fogAt();
    // Past the fog's end nothing of the surface shows.
    if (uUnlit == 1 || fog >= 1.0) {
        fragColor = vec4(mix(vColor.rgb, uFogColor, fog), vColor.a);
        return;
    }
    vec3 n = normalize(vNormal);
    vec4 albedo = surfaceAlbedo(n);
    vec3 light = uAmbient;
    for (int i = 0; i < uDirectionalCount; ++i) {
        float lit = max(dot(n, -uDirectionalDirection[i]), 0.0);
        // The solid casters' map and the moving things' map: a tap of each.
        if (i == 0 && SHADOWED == 1 && lit > 0.0)
            lit *= min(shadowAt(vShadow), shadowIn(vShadow, uMovingShadowRows));
        light += uDirectionalColor[i] * lit;
    }
    light += pointLights(n);
    fragColor = vec4(mix(albedo.rgb * light, uFogColor, fog), albedo.a);
}
)";

// The static world (what never moves), merged into world space, with the
// light that never changes read from its light map: per vertex the world
// position (0), normal (1), colour (2), light map coordinates (3) and the
// mesh's own position (4) and normal (5), for textures laid on the object's
// axes.
inline constexpr const char* kStaticVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLightUv;
layout(location = 4) in vec3 aLocal;
layout(location = 5) in vec3 aLocalNormal;

uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
// 1: drawn where it lies in the light map (the bake), not where it is seen.
uniform int uBake;

out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vCorner;
out vec3 vLocal;
out vec3 vLocalNormal;
out vec3 vShadow;
out vec2 vLightUv;
invariant gl_Position;

void main() {
    vWorld = aPosition;
    vNormal = aNormal;
    vColor = aColor;
    vCorner = vec2(0.0);
    vLocal = aLocal;
    vLocalNormal = aLocalNormal;
    vLightUv = aLightUv;
    vShadow = (uShadowMatrix * vec4(aPosition + aNormal * 0.04, 1.0)).xyz;
    gl_Position = uBake == 1 ? vec4(aLightUv * 2.0 - 1.0, 0.0, 1.0) : uViewProjection * vec4(aPosition, 1.0);
}
)";

// A static pixel: its albedo, the baked light (lamps, ambient and the other
// directional lights in rgb; the first directional light's share, its
// static shadow included, in alpha) and fog. The first light's share is
// darkened by a tap of a shadow map holding only what moves (figures,
// doors, carts); lamps that flash or move are still lit here, usually none.
// A normal map bends the sun's share exactly (its direction is known) and
// the lamps' as if they shone from above the surface, which is where a
// room's lamps hang.
inline constexpr const char* kStaticFragmentMain = R"(
in vec2 vLightUv;
uniform sampler2D uLightMap;

void main() {
    float fog = fogAt();
    if (fog >= 1.0) {
        fragColor = vec4(uFogColor, 1.0);
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 bent = n;
    vec4 albedo = surfaceAlbedo(bent);
    vec4 baked = texture(uLightMap, vLightUv);
    float sun = baked.a;
    if (SHADOWED == 1 && sun > 0.0) sun *= shadowAt(vShadow);
    vec3 lamps = max(baked.rgb - uAmbient, vec3(0.0));
    if (TEXTURED == 2 && TEXTURE_SPACE == 0) {
        vec3 above = normalize(n + vec3(0.0, 0.6, 0.0));
        lamps *= max(dot(bent, above), 0.0) / dot(n, above);
        vec3 toSun = -uDirectionalDirection[0];
        sun *= min(max(dot(bent, toSun), 0.0) / max(dot(n, toSun), 0.001), 2.0);
    }
    vec3 sunColor = uDirectionalCount > 0 ? uDirectionalColor[0] : vec3(0.0);
    vec3 light = uAmbient + lamps + sunColor * sun + pointLights(bent);
    fragColor = vec4(mix(albedo.rgb * light, uFogColor, fog), albedo.a);
}
)";

// The bake: the static world drawn into its light map, each texel lit as
// kSceneFragmentMain would light it (without the normal map, which the
// static pixel applies). The first directional light's share, shadowed by
// the static casters alone, goes to alpha; the rest of the light to rgb.
// Before kSurfaceCommon in the bake: every static lamp reaching what is
// drawn (a level has a few dozen at most), looped over by pointLights.
inline constexpr const char* kBakePrelude = R"(
precision highp float;
uniform int uBakeLampCount;
uniform vec4 uBakeLampPositionRange[32];
uniform vec3 uBakeLampColor[32];
uniform vec4 uBakeLampDirection[32];
#define POINT_COUNT uBakeLampCount
#define POINT_POSITION_RANGE uBakeLampPositionRange
#define POINT_COLOR uBakeLampColor
#define POINT_DIRECTION uBakeLampDirection
)";

inline constexpr const char* kBakeFragmentMain = R"(
// A map over the whole static world, finer than the frame's: four taps
// soften its edges as the frame's filtered tap does.
uniform vec2 uShadowTexel;

void main() {
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient;
    float sun = 0.0;
    for (int i = 0; i < uDirectionalCount; ++i) {
        float lit = max(dot(n, -uDirectionalDirection[i]), 0.0);
        if (i > 0) {
            light += uDirectionalColor[i] * lit;
        } else {
            if (uShadowed == 1 && lit > 0.0)
                lit *= 0.25 * (shadowAt(vShadow + vec3(-uShadowTexel.x, -uShadowTexel.y, 0.0)) +
                               shadowAt(vShadow + vec3(uShadowTexel.x, -uShadowTexel.y, 0.0)) +
                               shadowAt(vShadow + vec3(-uShadowTexel.x, uShadowTexel.y, 0.0)) +
                               shadowAt(vShadow + vec3(uShadowTexel.x, uShadowTexel.y, 0.0)));
            sun = lit;
        }
    }
    light += pointLights(n);
    fragColor = vec4(light, sun);
}
)";

// Fills the empty texels round each chart of a light map from their
// covered neighbours (alpha 0 or more), so that filtering at a chart's edge
// reads the chart's own light, not the dark of the empty atlas.
inline constexpr const char* kDilateFragment = R"(
precision highp float;
uniform sampler2D uSource;
layout(location = 0) out vec4 fragColor;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 size = textureSize(uSource, 0);
    vec4 here = texelFetch(uSource, p, 0);
    if (here.a >= 0.0) {
        fragColor = here;
        return;
    }
    vec4 sum = vec4(0.0);
    float count = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            ivec2 q = clamp(p + ivec2(x, y), ivec2(0), size - 1);
            vec4 v = texelFetch(uSource, q, 0);
            if (v.a >= 0.0) {
                sum += v;
                count += 1.0;
            }
        }
    fragColor = count > 0.0 ? sum / count : here;
}
)";

// The dilation's full-screen triangle.
// A kept picture shown where its view lies, texel for texel.
inline constexpr const char* kCopyFragment = R"(
precision highp float;
uniform sampler2D uSource;
uniform ivec2 uOrigin;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texelFetch(uSource, ivec2(gl_FragCoord.xy) - uOrigin, 0); }
)";

inline constexpr const char* kFullScreenVertex = R"(
precision highp float;
layout(location = 0) in vec2 aPosition;
void main() { gl_Position = vec4(aPosition, 0.0, 1.0); }
)";

// Particles: camera-facing soft discs, fogged like the surfaces they float among.
inline constexpr const char* kParticleFragment = R"(
precision highp float;
in vec3 vWorld;
in vec4 vColor;
in vec2 vCorner;
uniform vec3 uEye;
uniform float uFogStart;
uniform float uFogEnd;
uniform vec3 uFogColor;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = dot(vCorner, vCorner);
    if (r > 1.0) discard;
    float fog = clamp((length(vWorld - uEye) - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(vColor.rgb, uFogColor, fog), vColor.a * (1.0 - r) * (1.0 - fog));
}
)";

// Depth only, for the shadow map.
inline constexpr const char* kDepthFragment = R"(
precision highp float;
void main() {}
)";

// The sky behind a camera cleared to Skybox: a full-screen triangle at the
// far plane, shaded by the height of the view ray, from uHorizon (where the
// fog ends, so a hazy far clip meets it without a seam) to uZenith.
inline constexpr const char* kSkyVertex = R"(
precision highp float;
layout(location = 0) in vec2 aPosition;
uniform mat4 uInverseViewProjection;
out vec3 vRay;
void main() {
    vec4 far = uInverseViewProjection * vec4(aPosition, 1.0, 1.0);
    vec4 near = uInverseViewProjection * vec4(aPosition, -1.0, 1.0);
    vRay = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(aPosition, 0.9999, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
precision highp float;
in vec3 vRay;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uGround;
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uSunColor;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 d = normalize(vRay);
    // Below the horizon only where the world has ended at the far clip, so it
    // stays the fog's colour there and clipped floors meet it without a seam.
    vec3 c = d.y >= 0.0 ? mix(uHorizon, uZenith, pow(d.y, 0.6)) : mix(uHorizon, uGround, min(-d.y * 0.5, 1.0));
    float sun = max(dot(d, uSunDirection), 0.0);
    c += uSunColor * (pow(sun, 600.0) * 4.0 + pow(sun, 12.0) * 0.25);
    fragColor = vec4(c, 1.0);
}
)";

// Screen-space quads: UI pictures, text and flat colour. Positions are
// screen pixels from the bottom-left corner; vLocal runs 0..1 across the
// quad for fills.
inline constexpr const char* kUiVertex = R"(
precision highp float;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;

uniform vec2 uScreenSize;

out vec2 vUv;
out vec2 vLocal;

void main() {
    vUv = aUv;
    vLocal = aLocal;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(
precision highp float;
in vec2 vUv;
in vec2 vLocal;

uniform sampler2D uTexture;
uniform vec4 uColor;
// 0 whole; 1 a linear fill along uFillAxis (0 x, 1 y), from the far end when
// uFillReverse is 1; 2 a radial fill round uFillCentre from the angle
// uFillStart, turning by uFillTurn (1 counter-clockwise, -1 clockwise), up
// to uFillSweep radians.
uniform int uFillMode;
uniform int uFillAxis;
uniform int uFillReverse;
uniform float uFillAmount;
uniform vec2 uFillCentre;
uniform float uFillStart;
uniform float uFillTurn;
uniform float uFillSweep;

layout(location = 0) out vec4 fragColor;

const float kTwoPi = 6.28318530718;

void main() {
    if (uFillMode == 1) {
        float t = uFillAxis == 0 ? vLocal.x : vLocal.y;
        if (uFillReverse == 1) t = 1.0 - t;
        if (t > uFillAmount) discard;
    } else if (uFillMode == 2) {
        vec2 v = vLocal - uFillCentre;
        float a = mod((atan(v.y, v.x) - uFillStart) * uFillTurn, kTwoPi);
        if (a > uFillSweep) discard;
    }
    fragColor = texture(uTexture, vUv) * uColor;
}
)";

}  // namespace covert::client::shaders
