/*
 * Two cursors move together through the hints: `current` indexes ButtonsList, and CurrentHelp
 * holds the ButtonType that ends that step. start() shows step 0; a matching Click() closes the
 * step, advances both cursors and starts wait(), which takes the hint down and calls showStep()
 * for the next one. The entries of ButtonsList therefore have to follow the numeric order of
 * ButtonType, beginning at the value CurrentHelp starts with.
 */
#include "game/menus/help_script.h"

#include "engine/components/animation.h"
#include "engine/components/animator.h"
#include "engine/core/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/state/static_variables.h"

namespace game {

engine::Ref<HelpScript> HelpScript::instance;

namespace {

engine::SceneObject* highlightOf(const HelpC& step) {
    engine::SceneObject* control = step.Button.get();
    return control ? control->child(0) : nullptr;
}

// The highlight is animated by whichever player the scene gave it.
void animateHighlight(engine::SceneObject* highlight, bool on) {
    if (!highlight) return;
    if (auto* animator = highlight->getComponent<engine::Animator>()) animator->setEnabled(on);
    if (auto* clips = highlight->getComponent<engine::Animation>()) clips->setEnabled(on);
}

}  // namespace

HelpScript* HelpScript::Instance(engine::World& world) {
    if (HelpScript* cached = instance.get()) return cached;
    engine::SceneObject* holder = world.find("MainScript");
    // A failed search stores null, so the next call searches the scene again.
    instance = holder ? holder->getComponent<HelpScript>() : nullptr;
    return instance.get();
}

void HelpScript::start() {
    current = 0;
    if (ButtonsList.empty()) {
        log().error(object().path() + ": HelpScript: ButtonsList has no step to show");
        return;
    }
    showStep(0);
}

// `index` must be below ButtonsList.size(), as nothing is checked here: start() rules out an empty
// list and wait() tests the range before calling.
void HelpScript::showStep(size_t index) {
    const HelpC& step = ButtonsList[index];
    if (engine::Text* label = HelpText.get()) label->text = step.Text;
    if (engine::SceneObject* panel = HelpPanal.get()) panel->setActive(true);
    engine::SceneObject* highlight = highlightOf(step);
    animateHighlight(highlight, true);
    if (step.Switch && highlight) highlight->setActive(true);
}

void HelpScript::Click(ButtonType type) {
    // Once a click is accepted CurrentHelp has moved on, so a repeated report of the same control
    // is dropped here.
    if (StaticVariables::levelId != kTutorialLevel || type != CurrentHelp) return;
    if (current < 0 || size_t(current) >= ButtonsList.size()) return;
    HelpC& step = ButtonsList[size_t(current)];
    engine::SceneObject* highlight = highlightOf(step);
    if (step.Switch && highlight) highlight->setActive(false);
    animateHighlight(highlight, false);
    if (step.IsImageAnim && highlight) {
        // Switching the players off leaves scale and colour at whatever frame they had reached, so
        // both are reset, and only after the players have stopped.
        highlight->transform().setLocalScale({1, 1, 1});
        if (auto* button = highlight->getComponent<engine::Button>()) button->normalColor = {1, 1, 1, 1};
    }
    step.Used = true;
    // Both cursors advance before wait() starts, because it reads them as the next step. With
    // three steps, ending step 0 makes `current` 1 and wait() shows ButtonsList[1]; ending step 2
    // makes it 3, the list's size, and wait() takes its final branch.
    CurrentHelp = ButtonType(int(CurrentHelp) + 1);
    current += 1;
    startRoutine(wait(), "wait");
}

void HelpScript::UpdatePosition(engine::SceneObject* P) {
    engine::SceneObject* player = Player.get();
    if (player && P) player->transform().setPosition(P->transform().position());
}

engine::Routine HelpScript::wait() {
    // Between steps the old hint stays for one second and the screen is clear for another; after
    // the last step the panel goes at once.
    if (size_t(current) != ButtonsList.size()) {
        co_await engine::Wait{1.0f};
        if (engine::SceneObject* panel = HelpPanal.get()) panel->setActive(false);
        co_await engine::Wait{1.0f};
    } else {
        if (engine::SceneObject* panel = HelpPanal.get()) panel->setActive(false);
        co_await engine::Wait{1.0f};
    }
    if (current >= 0 && size_t(current) < ButtonsList.size()) showStep(size_t(current));
    // CurrentHelp was already advanced by Click(), so these moves belong to the step just shown,
    // not the one just finished.
    if (CurrentHelp == ButtonType::Function) {
        co_await engine::Wait{1.0f};
        UpdatePosition(FPP.get());
    } else if (CurrentHelp == ButtonType::Dog) {
        co_await engine::Wait{1.0f};
        UpdatePosition(FDP.get());
        if (engine::SceneObject* enemy = Enemy.get()) enemy->setActive(true);
    }
}

void HelpScript::reflect(engine::TypeBuilder<HelpScript>& t) {
    t.name("HelpScript")
        .base<engine::Behaviour>()
        .field("ButtonsList", &HelpScript::ButtonsList)
        .field("CurrentHelp", &HelpScript::CurrentHelp)
        .field("current", &HelpScript::current)
        .field("HelpPanal", &HelpScript::HelpPanal)
        .field("HelpText", &HelpScript::HelpText)
        .field("Player", &HelpScript::Player)
        .field("Enemy", &HelpScript::Enemy)
        .field("FPP", &HelpScript::FPP)
        .field("FDP", &HelpScript::FDP)
        .op("Click", &HelpScript::Click)
        .op("UpdatePosition", &HelpScript::UpdatePosition)
        .op("wait", &HelpScript::wait);
}

}  // namespace game
