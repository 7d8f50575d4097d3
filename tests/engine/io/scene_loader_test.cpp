/*
 * Checks how JSON scenes and templates become a tree of live objects, and that a document that
 * cannot be used is reported with its file and place while the running scene stays as it was.
 * Small components with reflected fields and operations give the loader references, nested records
 * and events to resolve. The tests write documents into a temporary asset folder and ask the world
 * for a load, which takes effect when the pending request is applied or a step ends. Most failure
 * cases take one valid document, change one thing in it and look for the expected text in the log
 * or the returned error.
 */
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/scene/scene_event.h"
#include "support/world_fixture.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using nlohmann::json;

// A plain record rather than a component. Holder keeps a list of them, so reading one exercises a
// reference inside a record inside a list, and an error in one has to give its index, as in
// Holder.levels.1.time.
struct Level {
    std::string name;
    float time = 0;
    Ref<SceneObject> goal;
    static void reflect(engine::RecordBuilder<Level>& t) {
        t.name("Level").field("name", &Level::name).field("time", &Level::time).field("goal", &Level::goal);
    }
};

// The receiving end of the events: `count` shows which operations ran and with what argument. The
// operations take an int, nothing and a float, because the loader checks an event's argument
// against the operation it names.
class Counter : public engine::Behaviour {
public:
    int count = 0;
    void Add(int n) { count += n; }
    void Bump() { ++count; }
    void Scale(float factor) { count = int(float(count) * factor); }
    static void reflect(engine::TypeBuilder<Counter>& t) {
        t.name("Counter")
            .base<engine::Behaviour>()
            .field("count", &Counter::count)
            .op("Add", &Counter::Add)
            .op("Bump", &Counter::Bump)
            .op("Scale", &Counter::Scale);
    }
};

// Brings together the kinds of field the loader has to fill: a list of records, references to a
// component and to an object, an event, a vector and a flag.
class Holder : public engine::Behaviour {
public:
    std::vector<Level> levels;
    Ref<Counter> counter;
    Ref<SceneObject> other;
    engine::SceneEvent onFire;
    engine::Vec3 offset{0};
    bool flag = false;
    static void reflect(engine::TypeBuilder<Holder>& t) {
        // count(2) belongs to the field declared just before it, so it has to stay directly after
        // `levels`. With it, a list holding one entry is a load error instead of a short list.
        t.name("Holder")
            .base<engine::Behaviour>()
            .field("levels", &Holder::levels)
            .count(2)
            .field("counter", &Holder::counter)
            .field("other", &Holder::other)
            .field("onFire", &Holder::onFire)
            .field("offset", &Holder::offset)
            .field("flag", &Holder::flag);
    }
};

class SceneLoading : public covert_test::WorldFixture {
protected:
    SceneLoading() {
        // Documents name components by their registered names, so the types are added before any
        // scene is read.
        types.add<Counter>();
        types.add<Holder>();
        // The process id keeps test programs that run side by side out of each other's folders.
        root = std::filesystem::path(::testing::TempDir()) / ("scene-loader-" + std::to_string(::getpid()));
        // A run that was cut short may have left its folder behind, and documents are found by
        // name, so an old file could be picked up by a later test.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "resources");
        assets = std::make_unique<engine::Assets>(root);
        makeWorld(assets.get());
    }
    ~SceneLoading() override { std::filesystem::remove_all(root); }

    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be read straight away.
    void write(const std::string& relative, const json& doc) { std::ofstream(root / relative) << doc.dump(2); }

    // Does by hand what the end of a frame does: loadScene only records the request, and
    // applyPendingLoad carries it out and tells whether it worked. Each call overwrites the same
    // Test.json.
    bool load(const json& doc) {
        write("scenes/Test.json", doc);
        world->loadScene("Test");
        return world->applyPendingLoad();
    }

    // A valid scene: a holder bound to a counter, with two levels.
    static json goodScene() {
        // A path with a leading slash starts at a root object, while "./Goal" starts at the object
        // holding the component. /Counter is referred to before it appears in the document, so
        // references can be resolved only once the objects exist. The second level leaves out its
        // goal, which is allowed.
        return json::parse(R"({"objects": [
          {"name": "Root", "components": [
             {"type": "Holder", "fields": {
                "levels": [{"name": "one", "time": 10, "goal": "/Root/Goal"}, {"name": "two", "time": 20.5}],
                "counter": "/Counter", "other": "./Goal", "offset": [1, 2, 3], "flag": true,
                "onFire": [{"target": "/Counter", "component": "Counter", "op": "Add", "arg": 5},
                           {"target": "/Counter", "component": "Counter", "op": "Bump"}]}}],
           "children": [{"name": "Goal", "tag": "Target", "active": false, "position": [1, 0, 0]}]},
          {"name": "Counter", "components": [{"type": "Counter"}]}
        ]})");
    }

    std::filesystem::path root;
    std::unique_ptr<engine::Assets> assets;
};

TEST_F(SceneLoading, BuildsTheTreeAndResolvesFieldsReferencesAndEvents) {
    ASSERT_TRUE(load(goodScene()));
    EXPECT_EQ(world->activeSceneName(), "Test");
    // find takes a path without the leading slash that references in a document carry.
    SceneObject* r = world->find("Root");
    ASSERT_NE(r, nullptr);
    auto* h = r->getComponent<Holder>();
    ASSERT_NE(h, nullptr);
    // The goal is inactive and still has to be found, both here and by the two references to it.
    SceneObject* goal = r->findChild("Goal");
    ASSERT_NE(goal, nullptr);
    EXPECT_FALSE(goal->activeSelf());
    EXPECT_EQ(goal->tag(), "Target");
    ASSERT_EQ(h->levels.size(), 2u);
    EXPECT_EQ(h->levels[0].goal.get(), goal);
    EXPECT_FLOAT_EQ(h->levels[1].time, 20.5f);
    EXPECT_EQ(h->other.get(), goal);
    EXPECT_EQ(h->offset, engine::Vec3(1, 2, 3));
    Counter* counter = world->find("Counter")->getComponent<Counter>();
    EXPECT_EQ(h->counter.get(), counter);
    h->onFire.invoke();
    // The two calls run on one counter that starts at 0: Add with 5, then Bump, make 6.
    EXPECT_EQ(counter->count, 6);
}

TEST_F(SceneLoading, BadDataNamesFileObjectAndFieldAndLoadsNothing) {
    struct Case {
        const char* what;
        // Edits a fresh copy of the valid scene. `message` is the whole text expected after the
        // file name: the object's path, the field with its list indices, then the fault.
        std::function<void(json&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"dangling reference", [](json& d) { d["objects"][0]["components"][0]["fields"]["counter"] = "/Nowhere"; },
         "/Root: Holder.counter: reference \"/Nowhere\" does not resolve"},
        {"unknown field", [](json& d) { d["objects"][0]["components"][0]["fields"]["speed"] = 3; },
         "/Root: Holder.speed: unknown field of Holder"},
        {"wrong type", [](json& d) { d["objects"][0]["components"][0]["fields"]["flag"] = "yes"; },
         "/Root: Holder.flag: expected bool, found a string"},
        {"nested wrong type", [](json& d) { d["objects"][0]["components"][0]["fields"]["levels"][1]["time"] = "late"; },
         "/Root: Holder.levels.1.time: expected float, found a string"},
        {"missing level", [](json& d) { d["objects"][0]["components"][0]["fields"]["levels"].erase(1); },
         "/Root: Holder.levels: needs exactly 2 entries, found 1"},
        {"unknown component", [](json& d) { d["objects"][1]["components"][0]["type"] = "Nope"; },
         "/Counter: components.0: unknown component type \"Nope\""},
        {"event with missing op",
         [](json& d) { d["objects"][0]["components"][0]["fields"]["onFire"][0]["op"] = "Nope"; },
         "/Root: Holder.onFire.0.op: Counter has no operation \"Nope\""},
        {"event with wrong argument",
         [](json& d) { d["objects"][0]["components"][0]["fields"]["onFire"][0]["arg"] = true; },
         "/Root: Holder.onFire.0.arg: Add takes an integer"},
        {"number that becomes infinite as a float",
         [](json& d) {
             // 1e300 is an ordinary double, so the JSON reader accepts it. It is the step down to
             // a float, whose largest value is about 3.4e38, that would turn it into infinity.
             d["objects"][0]["position"] = {1, 1e300, 0};
         },
         "/Root: position.1: 1e+300 is beyond the range of a float"},
        {"float field beyond a float",
         [](json& d) { d["objects"][0]["components"][0]["fields"]["levels"][1]["time"] = -1e39; },
         "/Root: Holder.levels.1.time: -1e+39 is beyond the range of a float"},
        {"event argument beyond a float",
         [](json& d) {
             // The valid scene calls only operations that take an integer or nothing. Scale is the
             // one with a float argument, so the event is replaced as a whole to reach that check.
             d["objects"][0]["components"][0]["fields"]["onFire"][0] = {
                 {"target", "/Counter"}, {"component", "Counter"}, {"op", "Scale"}, {"arg", 1e300}};
         },
         "/Root: Holder.onFire.0.arg: 1e+300 is beyond the range of a float"},
        {"body placed beyond a float",
         [](json& d) {
             d["objects"][1]["components"].push_back({{"type", "Rigidbody"}});
             // 3.5e38 lies just past the largest float, about 3.403e38. With a body on the object,
             // the position still has to be refused as out of range.
             d["objects"][1]["position"] = {3.5e38, 0, 0};
         },
         "/Counter: position.0: 3.5e+38 is beyond the range of a float"},
        {"generated object points back to its source",
         [](json& d) {
             // The source text is repeated in brackets after an error on its object, so that a
             // fault in generated data leads back to the place it was generated from.
             d["objects"][0]["source"] = "levels/level04.json: objects[3]";
             d["objects"][0]["components"][0]["fields"]["flag"] = "yes";
         },
         "/Root: Holder.flag: expected bool, found a string (built from levels/level04.json: objects[3])"},
        {"a source that is not a string", [](json& d) { d["objects"][1]["source"] = 4; },
         "/Counter: source: expected a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is shared by the cases, so without this a message from an earlier case could
        // satisfy a later one.
        log.clear();
        json doc = goodScene();
        c.spoil(doc);
        EXPECT_FALSE(load(doc));
        // No case loads anything successfully, so a root found here would be a piece of a
        // half-built scene.
        EXPECT_EQ(world->roots().size(), 0u) << "nothing of a bad scene is loaded";
        std::string file = (root / "scenes" / "Test.json").string();
        EXPECT_TRUE(logged(file + ": " + c.message))
            << "log was: " << (log.entries().empty() ? "" : log.entries()[0].text);
    }
}

TEST_F(SceneLoading, AFailedLoadKeepsTheCurrentScene) {
    ASSERT_TRUE(load(goodScene()));
    json bad = goodScene();
    // The document is valid JSON and its objects can be built; it fails only when a reference is
    // resolved. The old scene therefore cannot be torn down until the new one has got past that
    // point.
    bad["objects"][0]["components"][0]["fields"]["counter"] = "/Nowhere";
    write("scenes/Bad.json", bad);
    world->loadScene("Bad");
    EXPECT_FALSE(world->applyPendingLoad());
    EXPECT_EQ(world->activeSceneName(), "Test");
    EXPECT_NE(world->find("Root"), nullptr);
}

TEST_F(SceneLoading, LoadingReplacesAllButPersistentObjects) {
    ASSERT_TRUE(load(goodScene()));
    SceneObject& keeper = world->createObject("Keeper");
    world->markPersistent(keeper);
    ASSERT_TRUE(load(goodScene()));
    // The three are the keeper and the two roots of the second load; the first load's pair is
    // gone. Comparing addresses shows that the keeper is the same object and not a copy of it.
    EXPECT_EQ(world->roots().size(), 3u);
    EXPECT_EQ(world->roots()[0].get(), &keeper);
}

TEST_F(SceneLoading, SceneLoadsWaitForTheEndOfTheFrame) {
    write("scenes/Test.json", goodScene());
    struct Loader : engine::Behaviour {
        // Points to a local of the test, because the component itself is gone by the time the
        // result is checked.
        bool* sawOldScene = nullptr;
        void update() override {
            // The request comes from an object of the scene that is to be replaced, in the middle
            // of its own update. If the load happened at once, Marker would be destroyed while its
            // code is still running.
            world().loadScene("Test");
            *sawOldScene = world().find("Marker") != nullptr;
        }
    };
    bool sawOldScene = false;
    world->createObject("Marker").addComponent<Loader>().sawOldScene = &sawOldScene;
    // One step covers both halves: the update that asks for the load, and the end of the frame
    // that carries it out.
    world->step(1.0f / 60.0f);
    EXPECT_TRUE(sawOldScene) << "the scene asking for the load runs the rest of its frame";
    EXPECT_EQ(world->activeSceneName(), "Test");
    EXPECT_EQ(world->find("Marker"), nullptr);
}

TEST_F(SceneLoading, TemplateInstancesMergeOverridesAndKeepInnerReferences) {
    // The inner reference is written from the root of the template's own document. An instance has
    // another name and another parent, so /Guard/Bar must be resolved within the instance and not
    // against the scene.
    write("resources/Guard.json", json::parse(R"({"objects": [
      {"name": "Guard", "tag": "Enemy", "components": [
         {"type": "Counter", "fields": {"count": 1}},
         {"type": "Holder", "fields": {"other": "/Guard/Bar",
             "levels": [{"name": "a"}, {"name": "b"}]}}],
       "children": [{"name": "Bar"}]}]})"));
    // Two instances of one template: the first overrides a component's field and the position, the
    // second nothing but the name. If they shared data, the 9 set on the first would show up in
    // the second.
    json scene = json::parse(R"({"objects": [
      {"name": "Enemies", "children": [
         {"template": "Guard", "name": "Guard 1", "position": [5, 0, 0],
          "components": [{"type": "Counter", "fields": {"count": 9}}]},
         {"template": "Guard", "name": "Guard 2"}]}]})");
    ASSERT_TRUE(load(scene)) << (log.entries().empty() ? "" : log.entries()[0].text);
    SceneObject* g1 = world->find("Enemies/Guard 1");
    SceneObject* g2 = world->find("Enemies/Guard 2");
    ASSERT_TRUE(g1 && g2);
    EXPECT_EQ(g1->tag(), "Enemy");
    EXPECT_EQ(g1->getComponents<Counter>().size(), 1u) << "an override changes the template's component";
    EXPECT_EQ(g1->getComponent<Counter>()->count, 9);
    EXPECT_EQ(g2->getComponent<Counter>()->count, 1);
    // Each guard has to point to its own Bar, although both references come from the same line of
    // the template.
    EXPECT_EQ(g1->getComponent<Holder>()->other.get(), g1->findChild("Bar"));
    EXPECT_EQ(g2->getComponent<Holder>()->other.get(), g2->findChild("Bar"));
    EXPECT_EQ(g1->transform().position(), engine::Vec3(5, 0, 0));
}

TEST_F(SceneLoading, MissingTemplateIsAnErrorTheCallerCanHandle) {
    // The result converts to false on failure and carries the reason, so the caller decides what a
    // missing template means.
    engine::TemplateResult r = world->instantiateTemplate("Nothing");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("not found"), std::string::npos);
    EXPECT_FALSE(world->instantiateTemplate("../scenes/Test"));
}

TEST_F(SceneLoading, AnUnreadableDocumentDuringPlayIsALoadErrorNamingTheFile) {
    struct Case {
        const char* what;
        std::string scene;
        std::string templateText;  // resources/Part.json, when given
        std::string file;          // relative to the asset folder
        std::string message;
    };
    // 1e999 is well-formed JSON but lies beyond the largest double, about 1.8e308, so it fails in
    // the reader before any field is looked at. In the last case the object fills bytes 0 to 14,
    // which puts the NUL at byte 15; the text behind it must not be silently ignored.
    const Case cases[] = {
        {"a number beyond double's range", R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})", "",
         "scenes/Next.json", ": cannot be read as JSON: "},
        {"a negative one", R"({"objects": [{"name": "A", "position": [-1e999, 0, 0]}]})", "", "scenes/Next.json",
         ": cannot be read as JSON: "},
        {"one in a template", R"({"objects": [{"template": "Part", "name": "P"}]})",
         R"({"objects": [{"name": "Part", "layer": 1e999}]})", "resources/Part.json", ": cannot be read as JSON: "},
        {"a cut-off document", R"({"objects": [{"name": "A")", "", "scenes/Next.json", ": not valid JSON: "},
        {"a folder where the scene should be", "", "", "scenes/Next.json", ": cannot be read"},
        {"junk after a NUL byte", std::string(R"({"objects": []})") + '\0' + "junk", "", "scenes/Next.json",
         ": not JSON (at byte 15): a NUL byte"},
    };
    // Asks for the broken scene from inside a frame. The failure then comes up within step, where
    // an exception that got out would end the whole frame and not just the load.
    struct Loader : engine::Behaviour {
        void update() override { world().loadScene("Next"); }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        // An earlier case may have left either a file or a folder under this name, and remove_all
        // clears both.
        std::filesystem::remove_all(root / "scenes" / "Next.json");
        // An empty scene text marks the case in which a folder takes the place of the file.
        if (c.scene.empty())
            std::filesystem::create_directories(root / "scenes" / "Next.json");
        else
            std::ofstream(root / "scenes" / "Next.json") << c.scene;
        if (!c.templateText.empty()) std::ofstream(root / "resources" / "Part.json") << c.templateText;
        // Loading the valid scene again also drops the Loader of the case before, which would ask
        // for Next on every update.
        ASSERT_TRUE(load(goodScene()));
        world->find("Counter")->addComponent<Loader>();
        EXPECT_NO_THROW(world->step(1.0f / 60.0f));
        EXPECT_EQ(world->activeSceneName(), "Test");
        EXPECT_NE(world->find("Root"), nullptr);
        EXPECT_TRUE(loggedContaining((root / c.file).string() + c.message))
            << "log was: " << (log.entries().empty() ? "" : log.entries().back().text);
    }
}

TEST_F(SceneLoading, ChangingAFieldOfAMisshapenTemplateIsAnError) {
    // Templates are checked when built, so a change made before that meets
    // entries of any shape.
    write("resources/Odd.json", json::parse(R"({"objects": [{"name": "Odd", "components": [
        3, {"type": 7}, {"type": "Counter", "fields": 5}]}]})"));
    std::string error;
    // To find Counter, the search has to step over a bare number and an entry whose type is not a
    // string. The entry it then reaches has the number 5 where its fields should be, and that is
    // the error reported.
    EXPECT_FALSE(assets->setTemplateField("Odd", "Counter.count", 2, error));
    EXPECT_EQ(error, "template \"Odd\": Counter.fields is not an object");
}

// Text of objects named `name` nested `levels` deep through `children`,
// written out directly: building it as a json value and dumping it would
// itself recurse once per level.
std::string nestedObjects(int levels, const std::string& name, const std::string& innermost = "") {
    // Two levels of N give {"name": "N", "children": [{"name": "N", "children": []}]}. `innermost`
    // goes into the deepest list, which is how a template is placed at the bottom of a tree.
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({"name": ")" + name + R"(", "children": [)";
    text += innermost;
    for (int i = 0; i < levels; ++i) text += "]}";
    return text;
}

// The path of the innermost object that nestedObjects writes, in the form error messages use: 2
// levels of N give /N/N.
std::string repeatedPath(int levels, const std::string& name) {
    std::string path;
    for (int i = 0; i < levels; ++i) path += "/" + name;
    return path;
}

TEST_F(SceneLoading, DeepNestingIsAnErrorNotAStackOverflow) {
    struct Case {
        const char* what;
        std::string scene;
        // Template name to document text; each is written to the resources folder before the load.
        std::map<std::string, std::string> templates;
        std::string file;  // relative to the asset folder
        std::string message;
    };
    // 200 levels are within the limit of 256 on their own. Placed below 100 levels of the scene
    // they make 300, so the error comes at the template's 156th level, where 100 + 156 reaches
    // 256.
    const std::string deepTemplate = R"({"objects": [)" + nestedObjects(200, "T") + "]}";
    // Depth is counted from the scene's root and carries on into templates. In the second case
    // Root takes one level, which leaves 255 for the template. The last document is refused by the
    // JSON reader, before there is an object to give a path for.
    const Case cases[] = {
        {"children nested far beyond any real scene",
         R"({"objects": [)" + nestedObjects(100000, "N") + "]}",
         {},
         "scenes/Deep.json",
         repeatedPath(256, "N") + ": children: objects nest deeper than 256 levels"},
        {"a template nested deep",
         R"({"objects": [{"name": "Root", "children": [{"template": "Deep", "name": "D"}]}]})",
         {{"Deep", R"({"objects": [)" + nestedObjects(100000, "T") + "]}"}},
         "resources/Deep.json",
         "/Root" + repeatedPath(255, "T") + ": children: objects nest deeper than 256 levels"},
        {"templates that are each shallow enough but not together",
         R"({"objects": [)" + nestedObjects(100, "N", R"({"template": "Deep", "name": "D"})") + "]}",
         {{"Deep", deepTemplate}},
         "resources/Deep.json",
         repeatedPath(100, "N") + repeatedPath(156, "T") + ": children: objects nest deeper than 256 levels"},
        {"a document of nothing but open arrays", std::string(100000, '['), {}, "scenes/Deep.json", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        // Puts a scene in place first, so that there is something for the failed load to leave
        // alone.
        ASSERT_TRUE(load(goodScene()));
        for (const auto& [name, text] : c.templates) std::ofstream(root / "resources" / (name + ".json")) << text;
        std::ofstream(root / "scenes" / "Deep.json") << c.scene;
        world->loadScene("Deep");
        EXPECT_FALSE(world->applyPendingLoad());
        EXPECT_EQ(world->activeSceneName(), "Test") << "a scene that cannot be built leaves the current one";
        // Only the start of a logged line is shown on failure, as a path of 256 names would swamp
        // the output.
        EXPECT_TRUE(loggedContaining((root / c.file).string() + ": " + c.message))
            << "log was: " << (log.entries().empty() ? "" : log.entries()[0].text.substr(0, 400));
    }
}

TEST_F(SceneLoading, ADeeplyNestedValueSetOnATemplateIsAnErrorWhenBuilt) {
    write("resources/Box.json", json::parse(R"({"objects": [{"name": "Box", "components": [{"type": "Counter"}]}]})"));
    std::string error;
    // Setting the value only stores it, so this succeeds although 100000 nested arrays are no int.
    // The type is checked when the template is built, and the error names the outermost kind of
    // value, an array.
    ASSERT_TRUE(assets->setTemplateField("Box", "Counter.count",
                                         json::parse(std::string(100000, '[') + std::string(100000, ']')), error))
        << error;
    EXPECT_FALSE(world->instantiateTemplate("Box"));
    EXPECT_TRUE(
        logged((root / "resources" / "Box.json").string() + ": /Box: Counter.count: expected int, found an array"))
        << (log.entries().empty() ? "" : log.entries()[0].text);
}

TEST_F(SceneLoading, TheDeepestAllowedTreeLoads) {
    // 256 levels are the last that load. Together with the refusals above, which are reported at
    // the 256th object when it has children of its own, this fixes both sides of the limit.
    std::ofstream(root / "scenes" / "Deep.json") << R"({"objects": [)" + nestedObjects(256, "N") + "]}";
    world->loadScene("Deep");
    ASSERT_TRUE(world->applyPendingLoad());
    // substr(1) drops the leading slash, which find does not take.
    EXPECT_NE(world->find(repeatedPath(256, "N").substr(1)), nullptr);
}

}  // namespace

TEST_F(SceneLoading, AFieldSetOnASceneIsThereBeforeItsObjectsStartOnEveryLoad) {
    ASSERT_TRUE(load(goodScene()));
    std::string error;
    ASSERT_TRUE(assets->setSceneField("Test", "/Counter", "Counter.count", 7, error)) << error;
    ASSERT_TRUE(assets->setSceneField("Test", "/Counter", "Counter.count", 9, error)) << error;
    // The values are set once and the scene is loaded twice, so a setting that was used up by the
    // first load would fail on the second. The loop variable hides the fixture's load(), which
    // would also write the file again, so the two steps of a load are spelled out.
    for (int load = 0; load < 2; ++load) {
        world->loadScene("Test");
        ASSERT_TRUE(world->applyPendingLoad());
        EXPECT_EQ(world->find("Counter")->getComponent<Counter>()->count, 9) << "the later setting wins";
    }
    // These mistakes have to be reported when the value is set, not at the next load. `message` is
    // only a part of the error, and the same value, 1, is used throughout because the fault lies
    // in the names.
    struct Case {
        const char* what;
        const char* scene;
        const char* path;
        const char* field;
        const char* message;
    };
    const Case cases[] = {
        {"no such scene", "Missing", "/Counter", "Counter.count", "cannot be read"},
        {"not a scene name", "../Test", "/Counter", "Counter.count", "is not a scene name"},
        {"a path that is not one", "Test", "Counter", "Counter.count", "is not an object path"},
        {"no such object", "Test", "/Root/Nothing", "Holder.flag", "no object /Root/Nothing"},
        {"no such component there", "Test", "/Root", "Counter.count", "/Root has no Counter"},
        {"no field named", "Test", "/Counter", "Counter", "expected Component.field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The string is reused, so text left by the case before could otherwise match.
        error.clear();
        EXPECT_FALSE(assets->setSceneField(c.scene, c.path, c.field, 1, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

namespace {

// Needs a level child for its `level`, as a controller indexing per-level
// containers does.
class LevelPicker : public engine::Behaviour {
public:
    int level = 1;
    Ref<SceneObject> levels;
    // Runs with the fields filled in and the references resolved. It gets the component as const
    // and reports by adding lines to `problems`; each line becomes part of a load error that names
    // the object and the component.
    static void check(const LevelPicker& p, std::vector<std::string>& problems) {
        const SceneObject* l = p.levels.get();
        // Levels count from 1, so with two children 1 and 2 pass and 3 does not. The null test
        // comes first because childCount needs an object. Without the test for less than 1, level
        // 0 would pass, as 0 is not greater than the number of children.
        if (!l || p.level < 1 || size_t(p.level) > l->childCount())
            problems.push_back("levels has no child for level " + std::to_string(p.level));
    }
    static void reflect(engine::TypeBuilder<LevelPicker>& t) {
        // The check is registered with the type, so it runs without any entry for it in the scene
        // document.
        t.name("LevelPicker")
            .base<engine::Behaviour>()
            .check(&LevelPicker::check)
            .field("level", &LevelPicker::level)
            .field("levels", &LevelPicker::levels);
    }
};

}  // namespace

TEST_F(SceneLoading, AComponentCheckSeesTheResolvedSceneAndItsProblemsAreLoadErrors) {
    // The fixture registers only Counter and Holder, so this type has to be added before the first
    // scene that uses it.
    types.add<LevelPicker>();
    auto scene = [](int level) {
        // In these nested braces, a list made up entirely of pairs that begin with a string
        // becomes a JSON object, and other lists become arrays. Adding or removing one level of
        // braces can therefore change the shape of the document.
        return json{
            {"objects",
             {{{"name", "Picker"},
               {"components", {{{"type", "LevelPicker"}, {"fields", {{"level", level}, {"levels", "/Levels"}}}}}}},
              // After the picker: the check runs once the whole file is built.
              {{"name", "Levels"}, {"children", {{{"name", "One"}}, {{"name", "Two"}}}}}}}};
    };
    // The accepted scene comes first for two reasons: it shows that the check lets the highest
    // valid level through, and it is the scene the refused load must leave in place.
    EXPECT_TRUE(load(scene(2)));
    log.clear();
    EXPECT_FALSE(load(scene(3)));
    EXPECT_TRUE(loggedContaining((root / "scenes/Test.json").string() +
                                 ": /Picker: LevelPicker: levels has no child for level 3"));
    EXPECT_NE(world->find("Picker"), nullptr) << "the scene that was there stays";
}
