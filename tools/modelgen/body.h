// The character's body as triangles: rounded limbs, box torso and feet, an
// egg of a head, each piece bound wholly to one bone, coloured by material.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace modelgen {

struct Vertex {
    glm::vec3 position;  // in the model, at rest
    glm::vec3 normal;
    uint8_t bone;
};

struct Material {
    std::string name;
    glm::vec4 color;
};

// One primitive per material.
struct Surface {
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
};

// What makes one character different from another on the same rig.
struct Look {
    std::string name;  // the file's stem
    glm::vec4 skin, shirt, sleeves, trousers, shoes, hands;
    enum class Headwear { Hair, Helmet, Cap } headwear;
    glm::vec4 headwearColor;
    bool vest;
    glm::vec4 vestColor;
};

const std::vector<Look>& looks();

struct Body {
    std::vector<Material> materials;
    std::vector<Surface> surfaces;  // parallel to materials
};

Body buildBody(const Look& look);

}  // namespace modelgen
