// Localisation: tables with base texts, the missing-key line, language changes on screen,
// the fallback to English and the device-language table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/UI.h"
#include "services/I18nElement.h"
#include "services/I18nManager.h"
#include "services/I18nResourcesManager.h"
#include "services/QVDataManager.h"
#include "services/QVManager.h"

using namespace engine;
using namespace gearvane;
namespace fs = std::filesystem;

namespace {

// Creates the parent folders first, because an ofstream does not create them and would fail
// without a word. The stream is a temporary, so the file is flushed and closed before the function
// returns.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Gives each test its own folder of language tables and its own services. Members are built before
// SetUp and destroyed after TearDown, so the runtime exists for as long as the objects made in it.
class I18nTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A language stored by an earlier test would otherwise decide which table is read.
        Prefs::DeleteAll();
        previousRoot_ = Resources::Root();
        root_ = fs::temp_directory_path() / ("douse_i18n_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The test name keeps the tests apart; a folder of the same name left by an interrupted
        // run is cleared here.
        fs::remove_all(root_);
        Write(root_ / "I18n/EN.json", R"({"PLAY": "PLAY", "QUIT": "QUIT", "HELLO": "Hello"})");
        // QUIT is missing on purpose and EMPTY is present without a text, so the tests can tell a
        // gap from an empty translation.
        Write(root_ / "I18n/FR.json", R"({"PLAY": "JOUER", "HELLO": "Bonjour", "EMPTY": ""})");
        // The base fills QUIT and must not replace PLAY.
        Write(root_ / "I18nBase/FR.json", R"({"PLAY": "LANCER", "QUIT": "QUITTER"})");
        Resources::SetRoot(root_);
        Resources::ClearCache();
    }
    void TearDown() override {
        // The pointer is still null if the test ended before it built the services.
        if (services_) Destroy(services_);
        Resources::SetRoot(previousRoot_);
        // Resources loaded under one root must not be served under the next, so the cache is
        // dropped after every change of root.
        Resources::ClearCache();
        fs::remove_all(root_);
    }
    // The services with a language already stored (so the device's is not consulted).
    void Start(const std::string& stored = "EN") {
        // Has to come before the manager is added, because the manager stores the device's
        // language at creation if it finds none.
        Prefs::SetString("LANGUAGE1", stored);
        services_ = new GameObject("QVManager");
        services_->AddComponent<QVManager>();
        data = services_->AddComponent<QVDataManager>();
        tables = services_->AddComponent<I18nResourcesManager>();
        i18n = services_->AddComponent<I18nManager>();
    }
    // The key goes into the text before the I18nElement is added, because the element takes the
    // key from there and replaces it at once: with FR, "HELLO" already reads "Bonjour" on return,
    // without a frame being run.
    ui::Text* Label(const std::string& key) {
        auto* g = new GameObject("Label");
        g->AddComponent<ui::RectTransform>();
        auto* t = g->AddComponent<ui::Text>();
        t->text = key;
        g->AddComponent<I18nElement>();
        return t;
    }
    Runtime rt;
    fs::path root_, previousRoot_;
    GameObject* services_ = nullptr;
    QVDataManager* data = nullptr;
    I18nResourcesManager* tables = nullptr;
    I18nManager* i18n = nullptr;
};

}  // namespace

TEST_F(I18nTest, BaseTextsFillGapsButNeverOverride) {
    Start("FR");
    // The base file adds its texts to the French table instead of counting as a table, which
    // leaves EN and FR.
    EXPECT_EQ(tables->i18ns.size(), 2u);
    EXPECT_EQ(i18n->GetString("QUIT"), "QUITTER");
    EXPECT_EQ(i18n->GetString("PLAY"), "JOUER");
    EXPECT_EQ(tables->GetStrings("EN")->at("QUIT"), "QUIT");
    // A language without a table gives a null pointer, not an empty table.
    EXPECT_EQ(tables->GetStrings("DE"), nullptr);
}

TEST_F(I18nTest, MissingKeyIsShownAsItselfAndLoggedOnce) {
    Start("FR");
    // Capturing starts after the services are up, so only the lookups below are counted.
    LogCapture log;
    ui::Text* a = Label("SCORE");
    ui::Text* b = Label("SCORE");
    EXPECT_EQ(a->text, "SCORE");
    EXPECT_EQ(b->text, "SCORE");
    // Two labels ask for the same key, yet the line appears once.
    EXPECT_EQ(log.Count("[QVManager.i18nManager] Couldn't find the FR translation for \"SCORE\"", LogLevel::Error), 1);
    // An empty translation shows the key too.
    EXPECT_EQ(i18n->GetString("EMPTY"), "EMPTY");
    // An empty table logs nothing.
    tables->i18ns["EN"].clear();
    // The capture still holds the SCORE line from above.
    log.Clear();
    EXPECT_EQ(tables->GetString("OTHER", "EN"), "OTHER");
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(I18nTest, LanguageChangeRewritesTextsOnScreenBeforeTheEvent) {
    Start("EN");
    ui::Text* labels[] = {Label("PLAY"), Label("HELLO"), Label("QUIT")};
    EXPECT_EQ(labels[1]->text, "Hello");
    std::vector<std::string> seen;
    // Copies the texts at the moment of the event; French texts in the copy show that the labels
    // were rewritten before the listeners ran.
    ListenerId id = i18n->onChange.AddListener([&] {
        for (ui::Text* t : labels) seen.push_back(t->text);
    });
    i18n->SetLanguage("FR");
    // The listener reads every label, and one of them is destroyed below before the language
    // changes again.
    i18n->onChange.RemoveListener(id);
    EXPECT_EQ(seen, (std::vector<std::string>{"JOUER", "Bonjour", "QUITTER"}));
    EXPECT_EQ(data->GetLanguage(), "FR");
    // A text made after the change starts in the new language.
    EXPECT_EQ(Label("HELLO")->text, "Bonjour");
    // A destroyed text leaves the list.
    Destroy(&labels[0]->gameObject());
    // Lets the destruction finish before the list is counted; the change that follows must leave
    // the count as it is.
    rt.RunFrames(1);
    size_t before = i18n->elements().size();
    i18n->SetLanguage("EN");
    EXPECT_EQ(i18n->elements().size(), before);
    EXPECT_EQ(labels[1]->text, "Hello");
}

TEST_F(I18nTest, StoredLanguageWithoutTableReadsAsEnglishAndKeepsTheStoredValue) {
    Start("DE");
    EXPECT_EQ(i18n->GetLanguage(), "EN");
    EXPECT_EQ(i18n->GetString("HELLO"), "Hello");
    // The fallback applies only to reading: the stored choice is not replaced by EN.
    EXPECT_EQ(data->GetLanguage(), "DE");
}

TEST_F(I18nTest, ObjectWithoutTextStaysInertAndUnregistered) {
    Start();
    LogCapture log;
    auto* g = new GameObject("NoText");
    g->AddComponent<I18nElement>();
    // The error comes while the component is being added, so no frame is needed.
    EXPECT_EQ(log.Count("Text component not found for translation", LogLevel::Error), 1);
    EXPECT_TRUE(i18n->elements().empty());
}

TEST_F(I18nTest, FirstLanguageComesFromTheDeviceLanguage) {
    using L = SystemLanguage;
    struct Case {
        L language;
        const char* code;
    };
    // Languages without a table of their own are sent to a related one, such as Basque to ES, and
    // the rest, Unknown included, to EN. Hebrew uses the older code IW.
    for (Case c : {Case{L::Basque, "ES"}, Case{L::Ukrainian, "RU"}, Case{L::Hindi, "EN"}, Case{L::Catalan, "ES"},
                   Case{L::Belarusian, "RU"}, Case{L::ChineseTraditional, "ZH"}, Case{L::Hebrew, "IW"},
                   Case{L::Unknown, "EN"}, Case{L::French, "FR"}})
        EXPECT_EQ(I18nManager::LanguageCode(c.language), c.code) << SystemLanguageName(c.language);
    // With nothing stored, the manager stores the device's choice at its creation.
    Prefs::DeleteAll();
    // Built by hand because Start stores a language, and the device would then not be asked. The
    // root still goes into services_, so TearDown destroys it.
    services_ = new GameObject("QVManager");
    services_->AddComponent<QVManager>();
    data = services_->AddComponent<QVDataManager>();
    services_->AddComponent<I18nResourcesManager>();
    services_->AddComponent<I18nManager>();
    ASSERT_TRUE(data->HasLanguage());
    EXPECT_EQ(data->GetLanguage(), I18nManager::LanguageCode(Device::systemLanguage()));
}
