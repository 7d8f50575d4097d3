/*
 * Shows a falling counter as whole numbers, then a go sign, and finally releases the race. While
 * the counter is above the threshold, update rewrites both labels; at the threshold it swaps them
 * for the sign and starts Sub once, which sets the shared RaceStart flag a second later.
 */
#include "game/missions/stealth/count_down_text.h"

#include <string>

#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "game/missions/stealth/main_script.h"
#include "game/state/static_variables.h"

namespace game {

void CountDownText::start() { main = MainScript::Instance(world()); }

void CountDownText::update() {
    // Exactly 0.5 belongs to the go phase: rounding halves to even would turn it into 0, while
    // values above it round to 1 or more, so the labels never show 0.
    if (counter <= 0.5f) {
        if (engine::SceneObject* go = GOText.get()) go->setActive(true);
        if (engine::Text* t = CountDownT.get()) t->setEnabled(false);
        if (engine::Text* t = CountDownTShadow.get()) t->setEnabled(false);
        // One go is enough: every frame until the countdown goes away would
        // otherwise stack a second-long routine per frame, all doing the same.
        if (!m_going) {
            m_going = true;
            startRoutine(Sub(), "Sub");
        }
        return;
    }
    std::string shown = std::to_string(engine::math::roundToInt(counter));
    if (engine::Text* t = CountDownT.get()) t->text = shown;
    if (engine::Text* t = CountDownTShadow.get()) t->text = shown;
}

engine::Routine CountDownText::Sub() {
    co_await engine::Wait{1.0f};
    // Set before the controller is looked at, so the race starts even if there is no arrow to
    // show.
    StaticVariables::RaceStart = true;
    if (MainScript* m = main.get())
        if (engine::SceneObject* arrow = m->DirectionArrow.get()) arrow->setActive(true);
    // Comes last because switching off its own object also ends the routines running on it.
    object().setActive(false);
}

void CountDownText::reflect(engine::TypeBuilder<CountDownText>& t) {
    t.name("CountDownText")
        .base<engine::Behaviour>()
        .field("counter", &CountDownText::counter)
        .field("CountDownT", &CountDownText::CountDownT)
        .field("CountDownTShadow", &CountDownText::CountDownTShadow)
        .field("GOText", &CountDownText::GOText)
        .field("CoinSound", &CountDownText::CoinSound)
        .field("main", &CountDownText::main);
}

}  // namespace game
