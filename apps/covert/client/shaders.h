// The client's shader sources, without their version line (gl.h adds the
// one for the context), so the same text compiles as GLSL 3.30 core and as
// GLSL ES 3.00. Keep them in the common subset: precision statements (which
// desktop GLSL accepts and ignores), layout locations on inputs and the
// output, no texture2D, no gl_FragColor.
#pragma once

namespace covert::client::shaders {

// Instanced, lit: the renderers of the scene. Per vertex: position (0) and
// normal (1); per instance: the model matrix (2-5), the normal matrix (6-8)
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

uniform mat4 uViewProjection;
// 1: the instance is a particle, a square facing the camera whose side is
// the model's x scale.
uniform int uBillboard;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;

out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;

void main() {
    vec4 world;
    if (uBillboard == 1) {
        float size = length(aModel0.xyz);
        world = vec4(aModel3.xyz + (uCameraRight * aPosition.x + uCameraUp * aPosition.y) * size, 1.0);
        vNormal = vec3(0.0, 1.0, 0.0);
    } else {
        world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
        vNormal = mat3(aNormalMatrix0, aNormalMatrix1, aNormalMatrix2) * aNormal;
    }
    vWorld = world.xyz;
    vColor = aColor;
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

out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;

void main() {
    mat4 skin = aWeights.x * uBones[int(aJoints.x)] + aWeights.y * uBones[int(aJoints.y)] +
                aWeights.z * uBones[int(aJoints.z)] + aWeights.w * uBones[int(aJoints.w)];
    vec4 world = uModel * (skin * vec4(aPosition, 1.0));
    vNormal = uNormalMatrix * (mat3(skin) * aNormal);
    vWorld = world.xyz;
    vColor = aColor * uTint;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kSceneFragment = R"(
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;

uniform int uUnlit;
uniform vec3 uAmbient;
uniform int uDirectionalCount;
uniform vec3 uDirectionalDirection[4];  // where the light travels
uniform vec3 uDirectionalColor[4];
uniform int uPointCount;
uniform vec4 uPointPositionRange[8];
uniform vec3 uPointColor[8];

layout(location = 0) out vec4 fragColor;

void main() {
    if (uUnlit == 1) {
        fragColor = vColor;
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient;
    for (int i = 0; i < uDirectionalCount; ++i)
        light += uDirectionalColor[i] * max(dot(n, -uDirectionalDirection[i]), 0.0);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPositionRange[i].xyz - vWorld;
        float distance = length(toLight);
        float fade = clamp(1.0 - distance / uPointPositionRange[i].w, 0.0, 1.0);
        if (distance > 0.0) light += uPointColor[i] * fade * fade * max(dot(n, toLight / distance), 0.0);
    }
    fragColor = vec4(vColor.rgb * light, vColor.a);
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
