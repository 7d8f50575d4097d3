/*
 * Flattens the world's UI into one list ordered from bottom to top, used both for drawing and for
 * hit tests. collect adds the GUITextures first, then lets a Walker descend each root canvas,
 * passing screen mapping, clip and turn from parent to child. The Walker gathers Selectable tints
 * and the marks of switched-off toggles up front, and looks them up for each graphic it meets. The
 * two public functions differ only in whether hidden graphics are kept.
 */
#include "engine/ui/ui_draw_list.h"

#include <cmath>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/gui_texture.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine {
namespace {

Color multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A class derived from one of these reports the kind of its base; the first match wins.
UiDrawKind kindOf(const Graphic& g) {
    if (dynamic_cast<const Image*>(&g)) return UiDrawKind::Image;
    if (dynamic_cast<const RawImage*>(&g)) return UiDrawKind::RawImage;
    if (dynamic_cast<const Text*>(&g)) return UiDrawKind::Text;
    return UiDrawKind::Other;
}

// Tints and hidden marks are collected for the whole world before any canvas is walked, because a
// Selectable or Toggle may point at a graphic elsewhere in the tree. Both are keyed by raw
// pointer, so a Walker must not outlive the call that builds the list.
class Walker {
public:
    Walker(World& world, std::vector<UiDrawItem>& out, bool keepHidden) : m_out(out), m_keepHidden(keepHidden) {
        for (Selectable* s : world.findObjectsOfType<Selectable>()) {
            Graphic* g = s->effectiveTargetGraphic();
            if (!g) continue;
            auto [it, added] = m_tints.emplace(g, s->currentColor());
            // Several Selectables may share one graphic; their colours multiply, so channels of
            // 0.5 and 0.8 give 0.4.
            if (!added) it->second = multiply(it->second, s->currentColor());
        }
        for (Toggle* t : world.findObjectsOfType<Toggle>())
            if (!t->isOn() && t->graphic) m_hiddenMarks.insert(t->graphic.get());
    }

    void walk(const Canvas& canvas, const UiSpace& space, const UiRect& clip) {
        m_canvas = &canvas;
        visit(canvas.object(), space, clip, 0);
    }

private:
    // How far a rotation turns the screen plane, degrees counter-clockwise.
    static float screenTurn(const Quat& rotation) {
        // Follows where the local x axis ends up: a quarter turn about z sends it to (0, 1), which
        // atan2 reads as 90 degrees.
        const Vec3 x = rotation * Vec3(1, 0, 0);
        // An axis pointing straight along the view has no direction on the screen, so it counts as
        // no turn.
        return (x.x == 0 && x.y == 0) ? 0.0f : glm::degrees(std::atan2(x.y, x.x));
    }

    // Adds the object's own graphics before visiting its children, which puts parents underneath.
    // The space passed in is already the object's own, not its parent's.
    void visit(SceneObject& o, const UiSpace& space, const UiRect& clip, float parentTurn) {
        UiRect rect = space.screenRect();
        // Turns add up down the tree: 30 on the parent and 15 here give 45. The rectangle is left
        // unturned.
        const float turn = parentTurn + screenTurn(o.transform().localRotation());
        bool masks = false, showSelf = true;
        // A pass of its own, since a Mask may come after the graphic it hides in the component
        // order.
        for (const auto& c : o.components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (dynamic_cast<const RectMask2D*>(c.get())) masks = true;
            if (auto* m = dynamic_cast<const Mask*>(c.get())) {
                masks = true;
                showSelf = showSelf && m->showMaskGraphic;
            }
        }
        for (const auto& c : o.components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->isActiveAndEnabled()) continue;
            bool visible = showSelf && !m_hiddenMarks.count(g);
            if (!visible && !m_keepHidden) continue;
            UiDrawItem item;
            item.kind = kindOf(*g);
            item.component = g;
            item.object = &o;
            item.rect = rect;
            // The clip from above, not childClip: a mask cuts its children, not the graphics on
            // its own object.
            item.clip = clip;
            if (auto it = m_tints.find(g); it != m_tints.end()) item.tint = it->second;
            item.pixelScale = space.scale;
            item.canvas = m_canvas;
            item.visible = visible;
            item.rotation = turn;
            m_out.push_back(item);
        }
        // Nested masks narrow the clip: 0 to 100 against 50 to 150 leaves 50 to 100. Without
        // overlap the clip has zero size and contains no point.
        UiRect childClip = masks ? clip.intersection(rect) : clip;
        for (const auto& child : o.children()) {
            if (!child->activeInHierarchy()) continue;
            // A disabled canvas inside the tree hides its part of it.
            if (const Canvas* nested = child->getComponent<Canvas>(); nested && !nested->enabled()) continue;
            visit(*child, childSpace(space, child->getComponent<RectTransform>(), child->transform().localScale()),
                  childClip, turn);
        }
    }

    std::vector<UiDrawItem>& m_out;
    bool m_keepHidden;
    // Set once per walk, so graphics under a nested canvas still report the root one.
    const Canvas* m_canvas = nullptr;
    std::unordered_map<const Graphic*, Color> m_tints;
    std::unordered_set<const Graphic*> m_hiddenMarks;
};

std::vector<UiDrawItem> collect(World& world, bool keepHidden) {
    std::vector<UiDrawItem> out;
    const Screen& screen = world.screen();
    const UiRect wholeScreen{0, 0, float(screen.width()), float(screen.height())};

    std::vector<GUITexture*> textures = world.findObjectsOfType<GUITexture>();
    // Stable, so textures at equal z keep the order in which the world returned them.
    std::stable_sort(textures.begin(), textures.end(), [](const GUITexture* a, const GUITexture* b) {
        return a->transform().position().z < b->transform().position().z;
    });
    for (GUITexture* t : textures) {
        UiDrawItem item;
        item.kind = UiDrawKind::GuiTexture;
        item.component = t;
        item.object = &t->object();
        item.rect = t->screenRect(screen);
        item.clip = wholeScreen;
        out.push_back(item);
    }

    std::vector<Canvas*> canvases;
    for (Canvas* c : world.findObjectsOfType<Canvas>())
        if (rootCanvasOf(c->object()) == c) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });

    Walker walker(world, out, keepHidden);
    for (const Canvas* c : canvases) walker.walk(*c, canvasSpace(*c, screen), wholeScreen);
    return out;
}

}  // namespace

std::vector<UiDrawItem> collectUiDrawList(World& world) { return collect(world, false); }
std::vector<UiDrawItem> collectUiHitList(World& world) { return collect(world, true); }

}  // namespace engine
