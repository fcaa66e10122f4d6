// Template and scene loader: any bytes either load (with error lines) or are refused
// with one error; never a crash, a hang or unbounded memory.  Built with
// -DDOUSE_FUZZ_SCENE the input is read as the object list of a scene, with
// -DDOUSE_FUZZ_MAP each loaded template is also built under an inactive holder, the
// way start-up checks the maps.
#include "app/Startup.h"
#include "fuzz/FuzzSupport.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        fuzzsupport::Quiet();
        douse::RegisterGameComponents();
        return true;
    }();
    (void)ready;
    engine::Json j;
    std::string error;
    if (!engine::JsonText::Parse(fuzzsupport::Text(data, size), j, error)) return 0;
#ifdef DOUSE_FUZZ_SCENE
    if (!j.is_object() || !j.contains("objects")) j = engine::Json{{"scene", "Fuzz"}, {"objects", j}};
#endif
    engine::TemplateRef t = engine::Template::Parse("fuzz.json", j);
#ifdef DOUSE_FUZZ_MAP
    static engine::Runtime* runtime = [] {
        engine::RuntimeOptions ro;
        ro.frameDelta = 1.0 / 60.0;
        return new engine::Runtime(ro);
    }();
    (void)runtime;
    if (t && !t->isScene()) {
        auto* holder = new engine::GameObject("FuzzHolder");
        holder->SetActive(false);
        engine::Instantiate(t, &holder->transform());
        engine::DestroyImmediate(holder);
    }
#endif
    return 0;
}
