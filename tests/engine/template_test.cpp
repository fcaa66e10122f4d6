// Templates: fields, references, nesting, cloning, scenes and content errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Checks how JSON templates turn into live game objects. The fixture writes JSON into a folder of
// its own and makes it the root of Resources; a template is loaded from there or parsed directly,
// and instantiating it fills component fields through the names bound in ComponentRegistry. Enemy
// and Flame cover the field kinds and point at each other, which lets the tests follow references
// through copies, nesting and clones. Tests that build objects create a Runtime first. Content
// errors are read from a LogCapture: a bad field costs one line and the rest still loads, while
// invalid JSON gives no template.
struct Enemy : Component {
    int _life = 0;
    float _speed = 0;
    bool _boss = false;
    std::string _label;
    Vector3 _offset;
    Color _tint;
    Handle<GameObject> _flame;
    std::vector<int> _waves;
    TemplateRef _spawn;
    // Not bound to a JSON name, so content cannot set it. It stays false if Awake never runs,
    // which makes the check fail in that case too.
    bool flameSeenInAwake = false;
    // Records whether the reference was already resolved at this moment; checking _flame after the
    // build could not tell whether it was set before or after Awake.
    void Awake() override { flameSeenInAwake = _flame != nullptr; }
};
struct Flame : Component {
    // Typed as a component although the JSON gives the id of an object: {"ref": "root"} ends up at
    // the Enemy on that object.
    Handle<Enemy> owner;
    float height = 1;
};

// The names bound here are the keys accepted in JSON. SetUp calls this before each test of the
// fixture, so the same types are registered again and again within one process.
void RegisterTestTypes() {
    ComponentRegistry::Get()
        .Register<Enemy>("TestEnemy")
        .Field("_life", &Enemy::_life)
        .Field("_speed", &Enemy::_speed)
        .Field("_boss", &Enemy::_boss)
        .Field("_label", &Enemy::_label)
        .Field("_offset", &Enemy::_offset)
        .Field("_tint", &Enemy::_tint)
        .Field("_flame", &Enemy::_flame)
        .Field("_waves", &Enemy::_waves)
        .Field("_spawn", &Enemy::_spawn);
    ComponentRegistry::Get().Register<Flame>("TestFlame").Field("owner", &Flame::owner).Field("height", &Flame::height);
}

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("douse_tpl_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        Resources::SetRoot(dir_);
    }
    void TearDown() override {
        // Several tests use the same paths, such as "Enemies/Candle", with a new folder each time.
        // A template left in the cache would be served to the next test in place of its own file.
        Resources::ClearCache();
        fs::remove_all(dir_);
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((dir_ / rel).parent_path());
        // The temporary stream is closed at the end of the statement, so the text is complete on
        // disk before a test loads it. Writing to an existing path replaces its content.
        std::ofstream(dir_ / rel) << text;
    }
    fs::path dir_;
};

// References run both ways: the root names its child "flame", and the child names "root", an id
// that stands at the very end of the text. They can therefore not be resolved in reading order,
// but need the ids of the whole tree.
const char* kCandle = R"({
  "name": "Candle", "tag": "Enemy", "layer": "Enemy", "position": [1, 2, 3], "rotation": [0, 90, 0],
  "components": [{"type": "TestEnemy", "_life": 100, "_speed": 1.5, "_boss": true, "_label": "big",
                  "_offset": [0, 1, 0], "_tint": "#ff8000", "_flame": {"ref": "flame"}, "_waves": [1, 2, 3]}],
  "children": [{"id": "flame", "name": "Flame", "position": [0, 1, 0],
                "components": [{"type": "TestFlame", "owner": {"ref": "root"}, "height": 2}]}],
  "id": "root"
})";

}  // namespace

TEST_F(TemplateTest, FieldsAndInternalReferencesAreSetBeforeAwake) {
    Write("Enemies/Candle.json", kCandle);
    Runtime rt;
    auto t = Resources::LoadTemplate("Enemies/Candle");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->errorCount(), 0);
    auto* parent = new GameObject("level");
    GameObject* a = t->Instantiate(&parent->transform(), {10, 0, 0}, Quaternion::identity());
    // No position is passed, so this copy takes [1, 2, 3] from the template as its local position,
    // while the copy above has it replaced by (10, 0, 0).
    GameObject* b = Instantiate(t, &parent->transform());
    auto* ea = a->GetComponent<Enemy>();
    auto* eb = b->GetComponent<Enemy>();
    ASSERT_TRUE(ea && eb);
    EXPECT_EQ(ea->_life, 100);
    EXPECT_FLOAT_EQ(ea->_speed, 1.5f);
    EXPECT_TRUE(ea->_boss);
    EXPECT_EQ(ea->_label, "big");
    EXPECT_EQ(ea->_offset, Vector3(0, 1, 0));
    // The green part of "#ff8000" is hex 80, which is 128 of 255.
    EXPECT_FLOAT_EQ(ea->_tint.g, 128.0f / 255.0f);
    EXPECT_EQ(ea->_waves, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(ea->flameSeenInAwake);
    EXPECT_EQ(a->tag(), "Enemy");
    // The JSON gives the layer by name, and "Enemy" resolves to number 8.
    EXPECT_EQ(a->layer(), 8);
    EXPECT_EQ(a->templateName(), "Candle");
    EXPECT_EQ(a->transform().position(), Vector3(10, 0, 0));
    EXPECT_EQ(b->transform().localPosition(), Vector3(1, 2, 3));
    // Each copy's references point into its own copy.
    EXPECT_EQ(ea->_flame.get(), a->transform().Find("Flame") ? &a->transform().Find("Flame")->gameObject() : nullptr);
    EXPECT_NE(ea->_flame.get(), eb->_flame.get());
    // The child's reference leads back to the very component that points at the child, so the loop
    // is closed within one copy.
    EXPECT_EQ(ea->_flame->GetComponent<Flame>()->owner.get(), ea);
    EXPECT_EQ(parent->transform().childCount(), 2);
}

TEST_F(TemplateTest, NestedTemplatesWithOverridesAndResourceFields) {
    Write("Enemies/Candle.json", kCandle);
    Write("Maps/Map1.json", R"({
      "name": "Map1",
      "components": [{"type": "TestEnemy", "_spawn": "Enemies/Candle", "_flame": {"ref": "second"}}],
      "children": [
        {"template": "Enemies/Candle", "name": "First", "position": [0, 0, 5]},
        {"template": "Enemies/Candle", "id": "second", "position": [0, 0, 9], "set": {"TestEnemy": {"_life": 7}}}
      ]})");
    Runtime rt;
    auto t = Resources::LoadTemplate("Maps/Map1");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->errorCount(), 0);
    // Map1 itself, two candles and one flame inside each candle: 1 + 2 + 2 = 5. Nested templates
    // count with their whole trees.
    EXPECT_EQ(t->objectCount(), 5);
    GameObject* map = t->Instantiate();
    // The indexes below rely on the order of the result: the map's own component first, then those
    // of its children in the order of the JSON.
    auto enemies = map->GetComponentsInChildren<Enemy>();
    ASSERT_EQ(enemies.size(), 3u);
    EXPECT_EQ(enemies[1]->gameObject().name(), "First");
    EXPECT_EQ(enemies[1]->_life, 100);
    // "set" changes this one placement: the sibling built from the same template keeps its 100.
    EXPECT_EQ(enemies[2]->_life, 7);
    EXPECT_EQ(enemies[2]->gameObject().transform().localPosition(), Vector3(0, 0, 9));
    // The id "second" is given where the template is placed, and refers to the root object of that
    // nested copy.
    EXPECT_EQ(enemies[0]->_flame.get(), &enemies[2]->gameObject());
    // Loading the path again yields the same template, so the field shares it and does not hold a
    // separate one.
    EXPECT_EQ(enemies[0]->_spawn, Resources::LoadTemplate("Enemies/Candle"));
    // Nested internal references stay inside their own copy.
    EXPECT_EQ(enemies[2]->_flame->GetComponent<Flame>()->owner.get(), enemies[2]);
}

TEST_F(TemplateTest, CloningALiveObjectAndLoadingAScene) {
    Write("Enemies/Candle.json", kCandle);
    Write("Scenes/Game.json", R"({"scene": "Game", "objects": [
        {"name": "Game", "id": "g", "components": [{"type": "TestEnemy", "_flame": {"ref": "cam"}}]},
        {"name": "Camera", "id": "cam"}]})");
    Runtime rt;
    GameObject* a = Resources::LoadTemplate("Enemies/Candle")->Instantiate();
    GameObject* copy = Instantiate(*a);
    ASSERT_TRUE(copy->GetComponent<Enemy>());
    EXPECT_EQ(copy->GetComponent<Enemy>()->_life, 100);
    // Cloning a live object copies its children too and points the reference at the cloned flame,
    // not at the original's.
    EXPECT_NE(copy->GetComponent<Enemy>()->_flame.get(), a->GetComponent<Enemy>()->_flame.get());

    auto keep = new GameObject("Services");
    rt.DontDestroyOnLoad(*keep);
    ASSERT_TRUE(LoadScene(Resources::LoadTemplate("Scenes/Game")));
    EXPECT_EQ(rt.activeScene().name(), "Game");
    // The two objects of the scene file. The kept "Services" object survives the change but is not
    // counted among the roots of the new scene.
    ASSERT_EQ(rt.activeScene().rootCount(), 2);
    EXPECT_EQ(rt.activeScene().rootObjects()[0]->name(), "Game");
    EXPECT_EQ(rt.activeScene().rootObjects()[0]->GetComponent<Enemy>()->_flame->name(), "Camera");
    EXPECT_TRUE(Handle<GameObject>(keep));
    EXPECT_FALSE(Handle<GameObject>(a));  // the old scene's objects are gone
}

TEST_F(TemplateTest, EveryKindOfContentErrorIsOneLineAndTheRestLoads) {
    struct Case {
        const char* json;
        const char* expect;  // part of the one error line
    };
    // Each text holds exactly one mistake. Most expected strings include the JSON path, down to
    // the list index as in _waves[1], because that is how the author of the content finds the
    // spot.
    const Case cases[] = {
        {R"({"components": [{"type": "Nope"}]})", "$.components[0].type: expected a registered component type"},
        {R"({"components": [{"type": "TestEnemy", "_lfe": 3}]})", "$.components[0]._lfe: expected a field of TestEnemy"},
        {R"({"components": [{"type": "TestEnemy", "_life": "many"}]})", "$.components[0]._life: expected a whole number"},
        {R"({"components": [{"type": "TestEnemy", "_flame": {"ref": "ghost"}}]})", "expected the id of an object"},
        {R"({"components": [{"type": "TestEnemy", "_offset": [1, 2]}]})", "$.components[0]._offset: expected [x, y, z]"},
        {R"({"components": [{"type": "TestEnemy", "_spawn": "Missing/Thing"}]})", "expected an existing template"},
        {R"({"layer": "Lava"})", "$.layer: expected a layer name"},
        {R"({"children": [{"template": "Nowhere"}]})", "$.children[0].template: expected the path of"},
        {R"({"position": [0, 0, 0], "colour": 3})", "$.colour: expected one of"},
        {R"({"components": [{"type": "TestEnemy", "_waves": [1, "x"]}]})", "$.components[0]._waves[1]: expected a whole number"},
    };
    Runtime rt;
    int n = 0;
    for (const Case& c : cases) {
        // A new name per case, Bad0, Bad1 and so on, keeps the cache from returning an earlier
        // template and lets the file name in the message be checked.
        std::string name = "Bad" + std::to_string(n++);
        Write(name + ".json", c.json);
        LogCapture log;
        auto t = Resources::LoadTemplate(name);
        ASSERT_TRUE(t) << c.json;
        int errors = 0;
        bool found = false;
        for (auto& l : log.lines()) {
            if (l.level != LogLevel::Error) continue;
            ++errors;
            // Text and file name have to be in the same line; finding them in two separate lines
            // does not count.
            found |= l.message.find(c.expect) != std::string::npos && l.message.find(name + ".json") != std::string::npos;
        }
        EXPECT_EQ(errors, 1) << c.json;
        EXPECT_TRUE(found) << c.json << " -> " << (log.lines().empty() ? "" : log.lines().back().message);
        EXPECT_NE(t->Instantiate(), nullptr);  // the rest still builds
    }
}

TEST_F(TemplateTest, MalformedJsonAndSelfNestingAreRefused) {
    Write("Broken.json", R"({"name": "x",)");
    Write("Loop.json", R"({"children": [{"template": "Loop"}]})");
    Runtime rt;
    LogCapture log;
    EXPECT_EQ(Resources::LoadTemplate("Broken"), nullptr);
    EXPECT_TRUE(log.Contains("Broken.json: $: expected valid JSON"));
    // Unlike the broken file, this one still gives a template: the nested reference to itself is
    // refused, and the object around it can be built.
    auto loop = Resources::LoadTemplate("Loop");
    EXPECT_TRUE(log.Contains("template refers to itself"));
    ASSERT_TRUE(loop);
    EXPECT_NE(loop->Instantiate(), nullptr);
    EXPECT_EQ(Resources::LoadJson("Nothing"), nullptr);
    EXPECT_TRUE(log.Contains("no JSON asset \"Nothing\""));
}

TEST_F(TemplateTest, FieldsDeclaredInABaseClassBind) {
    struct Base : Component {
        int shared = 0;
    };
    struct Derived : Base {
        int own = 0;
    };
    // &Base::shared is a pointer to a member of Base, not of Derived, so the binding has to accept
    // members of a base class of the registered type.
    ComponentRegistry::Get().Register<Derived>("TestDerived").Field("shared", &Base::shared).Field("own", &Derived::own);
    Runtime rt;
    // No file is involved here: the text is parsed in place, and "d.json" merely serves as a name.
    auto t = Template::Parse("d.json", Json::parse(R"({"components": [{"type": "TestDerived", "shared": 4, "own": 5}]})"));
    auto* d = t->Instantiate()->GetComponent<Derived>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->shared, 4);
    EXPECT_EQ(d->own, 5);
}

TEST(Services, DestroyedNewestFirst) {
    // Static because the member functions of a local struct cannot use the automatic variables of
    // the function around it.
    static std::vector<int> order;
    struct First {
        explicit First(Runtime&) {}
        ~First() { order.push_back(1); }
    };
    struct Second {
        explicit Second(Runtime&) {}
        ~Second() { order.push_back(2); }
    };
    // Needed when the test is repeated in one process, since the static list would still hold the
    // entries of the previous round.
    order.clear();
    {
        // The inner block ends the Runtime before the list is checked; the services are destroyed
        // along with it.
        Runtime rt;
        rt.Service<First>();
        rt.Service<Second>();
    }
    // Newest first means that a service may still use an older one while it is being destroyed.
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

// Hostile numbers and shapes: each is one error line naming the file and field, and
// nothing wraps, recurses without end or allocates without bound.
TEST_F(TemplateTest, HostileNumbersAndShapesAreErrorsNamingTheFileAndField) {
    struct Case {
        const char* name;
        std::string json;
        const char* expected;  // text of the one error line
    };
    std::string deep = R"({"name": "Deep")";
    // Opens 10000 nested levels; the second loop closes each of them again. The text is
    // well-formed JSON, so depth is the one thing that can be wrong with it.
    for (int i = 0; i < 10000; ++i) deep += R"(, "children": [{"name": "D")";
    for (int i = 0; i < 10000; ++i) deep += "}]";
    deep += "}";
    std::string longList = R"({"components": [{"type": "TestEnemy", "_waves": [)";
    // One item more than the limit of 10000 named in the expected message. The first item goes
    // without a comma.
    for (int i = 0; i < 10001; ++i) longList += i ? ",1" : "1";
    longList += "]}]}";
    // The numbers pass different limits. 1e999 does not fit a double, so the whole text is
    // refused; 1e300 fits a double but not a float, so one field is refused. 4294967297 is 2^32 +
    // 1 and would become 1 if cut to 32 bits.
    const Case cases[] = {
        {"Overflow", R"({"components": [{"type": "TestEnemy", "_speed": 1e999}]})", "Overflow.json: $: expected valid JSON"},
        {"HugeInt", R"({"components": [{"type": "TestEnemy", "_life": 1e308}]})",
         "HugeInt.json: $.components[0]._life: expected a whole number from -2147483648 to 2147483647"},
        {"WideInt", R"({"components": [{"type": "TestEnemy", "_life": 4294967296}]})",
         "WideInt.json: $.components[0]._life: expected a whole number"},
        {"Fraction", R"({"components": [{"type": "TestEnemy", "_life": 2.5}]})",
         "Fraction.json: $.components[0]._life: expected a whole number"},
        {"HugeFloat", R"({"components": [{"type": "TestEnemy", "_speed": 1e300}]})",
         "HugeFloat.json: $.components[0]._speed: expected a finite number"},
        {"HugeScale", R"({"scale": 1e300})", "HugeScale.json: $.scale: expected [x, y, z] or a number"},
        {"HugeLayer", R"({"layer": 4294967297})", "HugeLayer.json: $.layer: expected a layer name"},
        {"Deep", deep, "Deep.json: $: expected JSON nested at most"},
        {"LongList", longList, "LongList.json: $.components[0]._waves: expected a list of at most 10000 items"},
    };
    Runtime rt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(std::string(c.name) + ".json", c.json);
        LogCapture log;
        // The total runs on over the whole process, so just the difference to the value before the
        // load says something about this case.
        const int before = LoadContext::TotalErrors();
        TemplateRef t = Resources::LoadTemplate(c.name);
        EXPECT_EQ(log.Count(c.expected, LogLevel::Error), 1);
        // An empty search text matches any message, so this counts all error lines and makes sure
        // that the expected one has no company.
        EXPECT_EQ(log.Count("", LogLevel::Error), 1);
        EXPECT_EQ(LoadContext::TotalErrors(), before + 1);
        // Null when the text as a whole was refused. With a bad field the template exists and must
        // still build.
        if (t) {
            GameObject* g = t->Instantiate();
            ASSERT_NE(g, nullptr);
            if (Enemy* e = g->GetComponent<Enemy>()) {
                EXPECT_EQ(e->_life, 0);  // unchanged, not wrapped
                EXPECT_TRUE(e->_waves.empty());
            }
        }
    }
    // Whole numbers written with an exponent or a fraction of zero are whole.
    Write("Whole.json", R"({"components": [{"type": "TestEnemy", "_life": 1e3, "_speed": 2}]})");
    LogCapture log;
    GameObject* g = Instantiate(Resources::LoadTemplate("Whole"));
    ASSERT_NE(g, nullptr);
    // 1e3 has an exponent but no fractional part, so it counts as the whole number 1000, in
    // contrast to the 2.5 refused above.
    EXPECT_EQ(g->GetComponent<Enemy>()->_life, 1000);
    EXPECT_EQ(log.Count("", LogLevel::Error), 0);
}

// Object trees built in code (not read from text) are bounded by the loader itself.
TEST_F(TemplateTest, ADeepTreeGivenAsJsonIsCutWithOneError) {
    Json root = Json::object();
    // Walks down the tree while it is built: each round gives the current object one empty child
    // and then moves to that child, which makes a chain 200 levels deep.
    Json* at = &root;
    for (int i = 0; i < 200; ++i) {
        (*at)["children"] = Json::array({Json::object()});
        at = &(*at)["children"][0];
    }
    LogCapture log;
    TemplateRef t = Template::Parse("Tree.json", root);
    ASSERT_TRUE(t);
    // One line for the cut, not one for each of the levels dropped below it.
    EXPECT_EQ(log.Count("Tree.json: $.children[0]", LogLevel::Error), 1);
    EXPECT_EQ(t->errorCount(), 1);
    // In a chain each level holds one object, so 41 stands for the root and at most 40 levels
    // under it.
    EXPECT_LE(t->objectCount(), 41);
}

// A count field bound with a range refuses what the game cannot use.
TEST_F(TemplateTest, RangedFieldsRefuseValuesOutsideTheirRange) {
    struct Strip : Component {
        int _count = 5;
    };
    // Both bounds belong to the range: 100 is accepted below, while 0 is refused.
    ComponentRegistry::Get().Register<Strip>("TestStrip").Field("_count", &Strip::_count, 1, 100);
    Runtime rt;
    // Each tuple holds the number as JSON text, the value expected in the field and whether an
    // error is due. A refused number leaves the default 5 in place; it is not moved to the nearest
    // bound.
    for (auto [value, expected, error] : {std::tuple{"7", 7, false}, std::tuple{"1e9", 5, true},
                                          std::tuple{"0", 5, true}, std::tuple{"100", 100, false}}) {
        SCOPED_TRACE(value);
        // The same file name is used in each round, so without this the cache would return the
        // template of the first one.
        Resources::ClearCache();
        Write("Strip.json", std::string(R"({"components": [{"type": "TestStrip", "_count": )") + value + "}]}");
        LogCapture log;
        GameObject* g = Instantiate(Resources::LoadTemplate("Strip"));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->GetComponent<Strip>()->_count, expected);
        EXPECT_EQ(log.Count("Strip.json: $.components[0]._count: expected a number from 1 to 100"), error ? 1 : 0);
    }
}

// Map lists: each map is read when first built, held while something built from it lives
// (or it was prepared), and read again afterwards.
TEST_F(TemplateTest, DeferredTemplatesAreReadOnFirstBuildAndLetGoAfterIt) {
    struct MapList : Component {
        std::vector<TemplateRef> maps;
        TemplateRef first;
    };
    // Deferred fields take a list as well as a single template. The referenced files are not
    // parsed when the component is loaded.
    ComponentRegistry::Get().Register<MapList>("TestMapList").DeferredField("maps", &MapList::maps).DeferredField("first", &MapList::first);
    Write("Enemies/Candle.json", kCandle);
    Write("Maps/Map1.json", R"({"name": "Map1", "children": [{"template": "Enemies/Candle", "name": "Old"}]})");
    // Two kinds of failure for later: this file is valid JSON with one bad value and still builds,
    // while the next one cannot be parsed and builds nothing.
    Write("Maps/Bad.json", R"({"name": "Bad", "layer": "Lava"})");
    Write("Maps/Broken.json", R"({"name": "x",)");
    Write("Levels.json", R"({"components": [{"type": "TestMapList", "first": "Maps/Map1",
                                             "maps": ["Maps/Map1", "Maps/Bad", "Maps/Broken"]}]})");
    Runtime rt;
    LogCapture log;
    GameObject* holder = Instantiate(Resources::LoadTemplate("Levels"));
    ASSERT_NE(holder, nullptr);
    // A reference into the component, so holder has to stay alive until the last use of the list
    // at the end of the test.
    const MapList& list = *holder->GetComponent<MapList>();
    ASSERT_EQ(list.maps.size(), 3u);
    // The same path gives the same template even before the file has been read, so both fields
    // share one loaded state.
    EXPECT_EQ(list.first, list.maps[0]);
    EXPECT_EQ(log.Count("", LogLevel::Error), 0);  // only the files' presence is checked yet
    const TemplateRef& map = list.maps[0];
    EXPECT_FALSE(map->loaded());
    EXPECT_EQ(map->file(), "Maps/Map1.json");

    // The file is read at the build, not before.
    Write("Maps/Map1.json", R"({"name": "Map1", "children": [{"template": "Enemies/Candle", "name": "New"}]})");
    // The file was rewritten after the list had loaded. Finding "New" below, not "Old", proves
    // that it was read at this point.
    GameObject* built = map->Instantiate();
    ASSERT_NE(built, nullptr);
    ASSERT_NE(built->transform().Find("New"), nullptr);
    EXPECT_TRUE(map->loaded());
    GameObject* candle = &built->transform().Find("New")->gameObject();
    // Cloned from an object nested inside the built map. It keeps the tree loaded on its own, as
    // the check after the first destruction shows.
    GameObject* clone = Instantiate(*candle);  // a clone reads the same tree
    ASSERT_NE(clone->GetComponent<Enemy>(), nullptr);
    EXPECT_EQ(clone->GetComponent<Enemy>()->_life, 100);
    DestroyImmediate(built);
    EXPECT_TRUE(map->loaded());
    DestroyImmediate(clone);
    // Destroying alone does not let go of the tree: the last hold ends when the objects are really
    // freed, so the next check would be too early without this.
    rt.Tick();  // the destroyed objects are freed at the end of the frame
    EXPECT_FALSE(map->loaded());

    // Prepared: read now, held until built; a release lets it go.
    map->Prepare();
    EXPECT_TRUE(map->loaded());
    map->Release();
    EXPECT_FALSE(map->loaded());
    map->Prepare();
    // Building uses up the hold taken by Prepare: once this object is gone the tree is unloaded,
    // with no call to Release.
    GameObject* again = Instantiate(map);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->transform().childCount(), 1);
    DestroyImmediate(again);
    rt.Tick();
    EXPECT_FALSE(map->loaded());

    // A file with errors reports them once however often it is built.
    for (int i = 0; i < 2; ++i) {
        GameObject* bad = list.maps[1]->Instantiate();
        ASSERT_NE(bad, nullptr);
        DestroyImmediate(bad);
        EXPECT_EQ(list.maps[2]->Instantiate(), nullptr);
    }
    EXPECT_EQ(log.Count("Maps/Bad.json: $.layer: expected a layer name", LogLevel::Error), 1);
    EXPECT_EQ(log.Count("Maps/Broken.json: $: expected valid JSON", LogLevel::Error), 1);
    // The capture has been running since before the list was loaded, so this covers the whole test
    // up to here: one line for Bad and one for Broken.
    EXPECT_EQ(log.Count("", LogLevel::Error), 2);
    EXPECT_EQ(list.maps[1]->errorCount(), 1);

    // A missing file is an error of the list when it loads.
    Write("Lost.json", R"({"components": [{"type": "TestMapList", "maps": ["Maps/Map1", "Maps/Gone"]}]})");
    // The returned template is not needed. The missing file is reported without a build, and the
    // path maps[1] names the second entry, so the valid first one is not blamed.
    Resources::LoadTemplate("Lost");
    EXPECT_EQ(log.Count("Lost.json: $.components[0].maps[1]: expected an existing template at \"Maps/Gone\"", LogLevel::Error), 1);
}
