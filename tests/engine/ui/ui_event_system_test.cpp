/*
 * Drives the UI event system with pointer calls in screen pixels and checks which object is hit,
 * clicked, dragged or hovered. Each test builds widgets on a canvas, feeds it downs, moves and ups
 * under a pointer id, then reads counters, recorded callback names or a button's state. Pointer
 * calls take effect at once, while changes made to the widgets themselves may need a world step
 * before hover or a press notices them. The last test covers the draw list, which shares its
 * notion of order and visibility with hit testing.
 */
#include "engine/ui/ui_event_system.h"

#include <string>
#include <vector>

#include "ui_test_fixture.h"

namespace uitest {
namespace {

// Writes each drag callback it gets into a shared list.
class DragRecorder : public Behaviour {
public:
    // Must be set before a drag arrives, since write() appends through it unconditionally.
    // Recorders sharing one list show the order of calls between them.
    std::vector<std::string>* out = nullptr;
    std::string tag;
    void onBeginDrag(const PointerEvent& e) override { write("begin", e); }
    void onDrag(const PointerEvent& e) override { write("drag", e); }
    void onEndDrag(const PointerEvent& e) override { write("end", e); }

private:
    // Gives entries such as "a drag 115", with x cut to a whole pixel. The " released" suffix
    // appears once the event's dragging flag is off, which lets a test see that the flag is
    // cleared before onEndDrag runs.
    void write(const char* phase, const PointerEvent& e) {
        out->push_back(tag + " " + phase + " " + std::to_string(int(e.position.x)) + (e.dragging ? "" : " released"));
    }
};

struct ClickCase {
    const char* name;
    bool interactable = true;
    bool enabled = true;
    bool active = true;
    // Needs at least one point, because the test reads both front() and back(). With two points
    // there are no moves in between.
    std::vector<Vec2> path;  // down at the first point, moves, up at the last
    int clicks = 0;
    friend void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }
};

class ButtonClicks : public UiTest, public ::testing::WithParamInterface<ClickCase> {};

// The button sits at (100, 100) sized 100 x 50; its neighbour at (300, 100).
TEST_P(ButtonClicks, ClickOnlyOnReleaseOverTheSameLiveButton) {
    const ClickCase& c = GetParam();
    SceneObject& canvas = makeCanvas().object();
    int clicks = 0, neighbourClicks = 0;
    Button& button = makeButton("Button", canvas, {100, 100, 100, 50}, &clicks);
    makeButton("Neighbour", canvas, {300, 100, 100, 50}, &neighbourClicks);
    button.interactable = c.interactable;
    button.setEnabled(c.enabled);
    button.object().setActive(c.active);

    events().pointerDown(kMouse, c.path.front());
    // Writing the bound as i + 1 < size() leaves out the last point, which belongs to the release,
    // without subtracting from an unsigned size. A path of three points makes one move.
    for (size_t i = 1; i + 1 < c.path.size(); ++i) events().pointerMove(kMouse, c.path[i]);
    events().pointerUp(kMouse, c.path.back());
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(neighbourClicks, 0);

    // Code that clicks is held to the same rule.
    button.click();
    // Counts on top of the pointer clicks: ReleasedOutside goes from 0 to 1 here, while
    // NotInteractable stays at 0.
    EXPECT_EQ(clicks, c.clicks + (c.interactable && c.enabled && c.active ? 1 : 0));
}

// The three flags are interactable, enabled and active. The button covers x 100 to 200 and y 100
// to 150, so (190, 140) is back inside it, and (350, 125) is on the neighbour.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClicks,
    ::testing::Values(ClickCase{"PressedAndReleasedInside", true, true, true, {{150, 125}, {150, 125}}, 1},
                      ClickCase{
                          "MovedOffAndBackBeforeRelease", true, true, true, {{150, 125}, {20, 20}, {190, 140}}, 1},
                      ClickCase{"ReleasedOutside", true, true, true, {{150, 125}, {50, 50}}, 0},
                      ClickCase{"ReleasedOverTheNeighbour", true, true, true, {{150, 125}, {350, 125}}, 0},
                      ClickCase{"PressedOnTheNeighbourReleasedHere", true, true, true, {{350, 125}, {150, 125}}, 0},
                      ClickCase{"NotInteractable", false, true, true, {{150, 125}, {150, 125}}, 0},
                      ClickCase{"ComponentDisabled", true, false, true, {{150, 125}, {150, 125}}, 0},
                      ClickCase{"ObjectInactive", true, true, false, {{150, 125}, {150, 125}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The button is active again and under the pointer at release, so only a press forgotten while it
// was hidden explains the missing click. The step gives the event system a frame in which to see
// it hidden.
TEST_F(UiTest, ButtonHiddenWhilePressedIsNotClicked) {
    int clicks = 0;
    Button& button = makeButton("Button", makeCanvas().object(), {100, 100, 100, 50}, &clicks);
    events().pointerDown(kMouse, {150, 125});
    button.object().setActive(false);
    world.step(1 / 60.f);
    button.object().setActive(true);
    events().pointerUp(kMouse, {150, 125});
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiTest, TopmostRaycastTargetWins) {
    // Created first but sorted above the other canvas.
    SceneObject& high = makeCanvas("High", 1).object();
    SceneObject& low = makeCanvas("Low", 0).object();
    makeImage("Popup", high, {300, 300, 100, 100});
    makeImage("Back", low, {0, 0, 400, 400});
    SceneObject& front = makeImage("Front", low, {100, 100, 100, 100}).object();
    makeImage("Label", front, {0, 0, 50, 50});
    // This image and the next two cover the same area as Back and were made after it, so each
    // would win over Back, Front and Label if it were wrongly counted.
    makeImage("Hidden", low, {0, 0, 400, 400}).object().setActive(false);
    makeImage("Glass", low, {0, 0, 400, 400}).raycastTarget = false;
    makeImage("Off", low, {0, 0, 400, 400}).setEnabled(false);

    struct Probe {
        Vec2 at;
        const char* hit;  // nullptr: nothing
    };
    // Label covers 100 to 150 on both axes, yet (150, 150) hits Front: a rect's far edge is
    // outside it. At (350, 350) Back lies under the pointer too, but Popup's canvas sorts higher.
    for (const Probe& p : {Probe{{50, 50}, "Back"}, Probe{{150, 150}, "Front"}, Probe{{110, 110}, "Label"},
                           Probe{{350, 350}, "Popup"}, Probe{{500, 500}, nullptr}}) {
        SceneObject* hit = events().raycast(p.at);
        EXPECT_EQ(hit ? hit->name() : "nothing", p.hit ? p.hit : "nothing") << "at " << p.at.x << ", " << p.at.y;
    }
}

TEST_F(UiTest, ClicksPassUpFromALabelAndAreBlockedByWhatLiesOnTop) {
    SceneObject& canvas = makeCanvas().object();
    int clicks = 0;
    Button& button = makeButton("Button", canvas, {100, 100, 200, 100}, &clicks);
    makeRect("Label", button.object(), {0, 0, 200, 100}).addComponent<Text>();
    // Made after the button, so it lies on top, covering x 200 to 300. It is a sibling and not a
    // child, so a click on it passes up to the canvas and does not reach the button beneath.
    makeImage("Panel", canvas, {200, 100, 100, 100});

    tap({150, 150});  // on the label
    EXPECT_EQ(clicks, 1);
    tap({250, 150});  // on the panel over the button's right half
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, MaskedChildrenAreHitOnlyInsideTheMask) {
    SceneObject& view = makeImage("View", makeCanvas().object(), {0, 0, 100, 100}).object();
    view.addComponent<RectMask2D>();
    // Reaches from x 50 to 150, while the mask ends at 100. The probe at 120 is therefore inside
    // the item's own rect but clipped away, and nothing else lies there.
    makeImage("Item", view, {50, 0, 100, 100});

    EXPECT_EQ(events().raycast({60, 50})->name(), "Item");
    EXPECT_EQ(events().raycast({120, 50}), nullptr);
}

TEST_F(UiTest, DragBeginsPastTheThresholdAndReachesEveryComponentInOrder) {
    SceneObject& pad = makeImage("Pad", makeCanvas().object(), {0, 0, 200, 200}).object();
    makeImage("Knob", pad, {90, 90, 20, 20});  // takes no drags: they go up to the pad
    std::vector<std::string> calls;
    for (const char* tag : {"a", "b"}) {
        DragRecorder& r = pad.addComponent<DragRecorder>();
        r.out = &calls;
        r.tag = tag;
    }

    events().pointerDown(kMouse, {100, 100});
    events().pointerMove(kMouse, {105, 100});  // 5 px: still a press
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(events().pointer(kMouse)->dragging);
    // Now 15 px from the press, past the threshold. This one move both begins the drag and
    // delivers its first onDrag, so 115 appears in the list under both phases.
    events().pointerMove(kMouse, {115, 100});
    events().pointerMove(kMouse, {130, 100});
    events().pointerUp(kMouse, {130, 100});

    // Each phase reaches both recorders, in the order they were added, before the next phase
    // starts.
    EXPECT_EQ(calls, (std::vector<std::string>{"a begin 115", "b begin 115", "a drag 115", "b drag 115", "a drag 130",
                                               "b drag 130", "a end 130 released", "b end 130 released"}));
    EXPECT_EQ(events().pointer(kMouse)->pressPosition, Vec2(100, 100));
}

TEST_F(UiTest, SwipeStartingOnAButtonInAScrollViewScrollsInsteadOfClicking) {
    SceneObject& view = makeImage("View", makeCanvas().object(), {0, 0, 300, 100}).object();
    ScrollRect& scroll = view.addComponent<ScrollRect>();
    SceneObject& content = makeRect("Content", view, {0, 0, 600, 100});
    scroll.content = content.getComponent<RectTransform>();
    scroll.movementType = ScrollRect::MovementType::Unrestricted;
    int clicks = 0, ups = 0;
    Button& button = makeButton("Level1", content, {10, 10, 80, 80}, &clicks);
    // Counts the ups the button's object receives, to show that it gets one when the scroll view
    // takes over and no second one at the real release.
    button.object().addComponent<EventTrigger>().onPointerUp.addListener([&] { ++ups; });

    events().pointerDown(kMouse, {50, 50});
    events().pointerMove(kMouse, {30, 50});
    EXPECT_EQ(ups, 1);  // the button lets go as soon as the scroll view takes over
    // The pointer at x 30 is still over the button, which covers 10 to 90, so it stays highlighted
    // though no longer pressed.
    EXPECT_EQ(button.currentState(), SelectionState::Highlighted);
    events().pointerMove(kMouse, {10, 50});  // content follows from where the drag began
    events().pointerUp(kMouse, {10, 50});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ups, 1);
    // The drag began at x 30 and ended at 10, which gives -20. The 20 px spent getting past the
    // threshold are not made up for.
    EXPECT_EQ(scroll.content->anchoredPosition, Vec2(-20, 0));

    tap({30, 50});  // now over the moved button: a plain tap still clicks it
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ButtonStateFollowsHoverAndPress) {
    Button& button = makeButton("Button", makeCanvas().object(), {100, 100, 100, 50});
    button.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    // Looks the tint up in a freshly collected draw list, so it checks what would be drawn and not
    // just the button's fields. A button missing from the list gives a colour with zero alpha,
    // which cannot pass for the pressed colour.
    auto tintOfButton = [&] {
        for (const UiDrawItem& item : collectUiDrawList(world))
            if (item.object == &button.object()) return item.tint;
        return Color{0, 0, 0, 0};
    };

    EXPECT_EQ(button.currentState(), SelectionState::Normal);
    events().pointerMove(kMouse, {150, 125});
    EXPECT_EQ(button.currentState(), SelectionState::Highlighted);
    events().pointerDown(kMouse, {150, 125});
    EXPECT_EQ(button.currentState(), SelectionState::Pressed);
    EXPECT_EQ(tintOfButton(), button.pressedColor);
    // Leaving with the press held shows Normal, but the press itself is kept: coming back shows
    // Pressed again without another down.
    events().pointerMove(kMouse, {20, 20});
    EXPECT_EQ(button.currentState(), SelectionState::Normal);
    events().pointerMove(kMouse, {150, 125});
    EXPECT_EQ(button.currentState(), SelectionState::Pressed);
    events().pointerUp(kMouse, {150, 125});
    EXPECT_EQ(button.currentState(), SelectionState::Highlighted);
    events().pointerExit(kMouse);
    EXPECT_EQ(button.currentState(), SelectionState::Normal);
    // No world step comes between this and the checks, so both the state and the tint have to
    // follow the field at once.
    button.interactable = false;
    EXPECT_EQ(button.currentState(), SelectionState::Disabled);
    EXPECT_EQ(tintOfButton(), button.disabledColor);
}

TEST_F(UiTest, HoverIsTestedAgainWhenWidgetsMoveUnderAStillPointer) {
    SceneObject& canvas = makeCanvas().object();
    Button& button = makeButton("Button", canvas, {100, 100, 100, 50});
    events().pointerMove(kMouse, {20, 20});
    button.object().getComponent<RectTransform>()->anchoredPosition = {0, 0};
    // Moving the widget alone does not change hover. The pointer at (20, 20) is now over the
    // button, but that is noticed in the next step.
    EXPECT_EQ(button.currentState(), SelectionState::Normal);
    world.step(1 / 60.f);
    EXPECT_EQ(button.currentState(), SelectionState::Highlighted);
}

TEST_F(UiTest, EventTriggerSeesRawPointerEvents) {
    SceneObject& canvas = makeCanvas().object();
    SceneObject& attack = makeImage("Attack", canvas, {100, 100, 100, 100}).object();
    makeImage("Icon", attack, {25, 25, 50, 50});
    EventTrigger& trigger = attack.addComponent<EventTrigger>();
    std::vector<std::string> seen;
    trigger.onPointerEnter.addListener([&] { seen.push_back("enter"); });
    trigger.onPointerExit.addListener([&] { seen.push_back("exit"); });
    trigger.onPointerDown.addListener([&] { seen.push_back("down"); });
    trigger.onPointerUp.addListener([&] { seen.push_back("up"); });
    trigger.onPointerClick.addListener([&] { seen.push_back("click"); });

    events().pointerDown(3, {110, 110});
    events().pointerMove(3, {150, 150});  // onto the icon: still inside the trigger
    events().pointerUp(3, {150, 150});
    events().pointerExit(3);
    events().pointerDown(3, {110, 110});
    events().pointerUp(3, {10, 10});
    // A down with no earlier hover sends enter first. The second release is at (10, 10), outside
    // the trigger: the pointer leaves before it is released, so exit comes before up. The up still
    // goes to the object that was pressed, but there is no click.
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down", "up", "click", "exit", "enter", "down", "exit", "up"}));
}

TEST_F(UiTest, EachFingerPressesAndClicksOnItsOwn) {
    SceneObject& canvas = makeCanvas().object();
    int left = 0, right = 0;
    Button& leftButton = makeButton("Left", canvas, {0, 0, 100, 100}, &left);
    makeButton("Right", canvas, {200, 0, 100, 100}, &right);

    events().pointerDown(1, {50, 50});
    events().pointerDown(2, {250, 50});
    events().pointerUp(1, {50, 50});
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 0);
    // This finger's press belongs to the right button, so the left one shows only hover, and the
    // release over it clicks neither.
    events().pointerMove(2, {60, 50});  // the second finger slides onto the left button
    EXPECT_EQ(leftButton.currentState(), SelectionState::Highlighted);
    events().pointerUp(2, {60, 50});
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 0);
}

TEST_F(UiTest, DrawListIsInDrawOrderAndLeavesOutWhatIsHidden) {
    SceneObject& overlay = world.createObject("Crosshair");
    overlay.addComponent<GUITexture>();
    // Made before the menu but given a higher sort order, so its bar has to come last in the list.
    SceneObject& hud = makeCanvas("Hud", 5).object();
    SceneObject& menu = makeCanvas("Menu", 0).object();
    makeImage("HudBar", hud, {0, 0, 100, 10});
    SceneObject& toggle = makeImage("Sound", menu, {0, 0, 50, 50}).object();
    Toggle& t = toggle.addComponent<Toggle>();
    t.graphic = &makeImage("Check", toggle, {10, 10, 30, 30});
    SceneObject& view = makeImage("View", menu, {100, 0, 100, 100}).object();
    // Leaves View itself out of the draw list while its child Title stays in.
    view.addComponent<Mask>().showMaskGraphic = false;
    makeRect("Title", view, {0, 0, 100, 20}).addComponent<Text>().text = "Levels";

    auto names = [&] {
        std::vector<std::string> out;
        for (const UiDrawItem& item : collectUiDrawList(world)) out.push_back(item.object->name());
        return out;
    };
    // The GUITexture comes ahead of both canvases, and within a canvas a parent comes before its
    // children, as Sound does before Check.
    EXPECT_EQ(names(), (std::vector<std::string>{"Crosshair", "Sound", "Check", "Title", "HudBar"}));
    // Turning the toggle off removes just its graphic, Check; the toggle's own image stays.
    // names() collects the list anew on each call, so the change shows without a world step.
    t.setIsOn(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"Crosshair", "Sound", "Title", "HudBar"}));
    // The mask's own graphic is not drawn but still catches pointers.
    EXPECT_EQ(events().raycast({150, 50})->name(), "View");
}

}  // namespace
}  // namespace uitest
