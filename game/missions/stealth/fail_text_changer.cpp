/*
 * Registers the fail screen's references by name so a scene can fill them; no code here reads or
 * writes them.
 */
#include "game/missions/stealth/fail_text_changer.h"

#include "engine/ui/text.h"

namespace game {

void FailTextChanger::reflect(engine::TypeBuilder<FailTextChanger>& t) {
    t.name("FailTextChanger")
        .base<engine::Component>()
        .field("Title", &FailTextChanger::Title)
        .field("Desc", &FailTextChanger::Desc)
        .field("TimeOver", &FailTextChanger::TimeOver)
        .field("MaxHits", &FailTextChanger::MaxHits);
}

}  // namespace game
