// Internal to engine/components: how a clip's curve reaches the float it
// animates, by a dotted path through the reflection registry.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Component;
class Transform;

// Writes `value` into the float that `fieldPath` names on `target`: a field
// ("counter"), a part of a vector or colour ("color.a", "offset.y"), a field
// of a record ("rect.x") or an array element ("weights.2"), also through
// properties ("fillAmount"). False with the reason when the path names no
// float; nothing is written then.
bool writeFloatField(Component& target, std::string_view fieldPath, float value, std::string& error);

// The transform channels curves may animate under the component name
// "Transform": localPosition, position, localEulerAngles, eulerAngles and
// localScale, each followed by .x, .y or .z.
bool writeTransformChannel(Transform& transform, std::string_view fieldPath, float value, std::string& error);

}  // namespace engine
