// Settings window and its debug window, built from the shipped template: the linked
// switches and sliders, the features the configuration hides, the version label and its
// double tap, the language page, the debug lock and the A/B and value pages.
#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/sdk/haptics/Haptics.h"
#include "platform/ui/UI.h"
#include "services/ABTestingManager.h"
#include "services/Gearvane.h"
#include "services/I18nManager.h"
#include "services/I18nResourcesManager.h"
#include "services/SettingManager.h"
#include "services/SettingsDebugWindow.h"
#include "services/SettingsWindow.h"
#include "services/SoundManager.h"
#include "services/VibrationManager.h"

using namespace engine;
using namespace gearvane;

namespace {

// What one launch offers the player. The defaults switch everything on; the order of the fields
// matters, because some tests fill the struct by position.
struct Features {
    bool effects = true, music = true, vibration = true;
    bool oneLanguage = false;
    std::vector<std::string> samples;
    unsigned abVersion = 1;
};

// Runs the real services around the shipped window template. The raw pointers belong to the
// current launch: Start sets them again, and after the services are destroyed they must not be
// used until it has.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The component types have to be registered before Start loads the template, which names
        // its components by type.
        ui::RegisterComponents();
        gearvane::RegisterComponents();
        RegisterSoundComponents();
        RegisterVibrationComponents();
        RegisterSettingsComponents();
        Prefs::DeleteAll();
        Prefs::SetString("LANGUAGE1", "EN");
        // The history is static and outlives a test, so it is emptied for the tests that count
        // vibrations.
        sdk::Haptics::ClearHistory();
    }
    // One run of the services; a second call after Restart is the next launch.
    void Start(Features f = {}) {
        services = new GameObject("QVManager");
        // The root stays inactive while the components and the configuration are put in place, so
        // the services come to life together at SetActive(true), with the test's configuration
        // already set.
        services->SetActive(false);
        manager = services->AddComponent<QVManager>();
        auto config = std::make_shared<QVConfig>();
        config->SoundEffect = f.effects;
        config->SoundMusic = f.music;
        config->Vibration = f.vibration;
        config->gameQvId = "s3cret";
        config->ABSamples = f.samples;
        config->ABVersion = f.abVersion;
        manager->qvConfig = config;
        data = services->AddComponent<QVDataManager>();
        services->AddComponent<ABTestingManager>();
        sound = services->AddComponent<SoundManager>();
        services->AddComponent<VibrationManager>();
        auto* tables = services->AddComponent<I18nResourcesManager>();
        i18n = services->AddComponent<I18nManager>();
        services->SetActive(true);
        // Cuts the tables down to English before the window is made. The English table is copied
        // into the initializer list first, so replacing the map does not lose it.
        if (f.oneLanguage) tables->i18ns = {{"EN", tables->i18ns["EN"]}};
        auto* holder = new GameObject("Settings", &services->transform());
        // Same pattern as the root: the prefab must be set before the holder is activated, because
        // the settings window is expected right after that.
        holder->SetActive(false);
        settingManager = holder->AddComponent<SettingManager>();
        settingManager->defaultSettingsWindowPrefab = Resources::LoadTemplate("Services/SettingsWindow");
        holder->SetActive(true);
        window = settingManager->settingsWindow.get();
        ASSERT_NE(window, nullptr);
        debug = window->debugWindow.get();
    }
    void Restart(Features f = {}) {
        // Only the objects go. Prefs are left alone, and they are what carries the settings into
        // the next launch. The frame lets the destruction finish before new services are made.
        Destroy(services);
        rt.RunFrames(1);
        Start(f);
    }
    // An empty handle counts as not active, and an object under a hidden parent does too, so this
    // tells what is really on screen.
    bool Active(const Handle<GameObject>& g) const { return g && g->activeInHierarchy(); }
    template <class T>
    bool Active(const Handle<T>& c) const { return c && c->gameObject().activeInHierarchy(); }
    void Type(Handle<ui::InputField>& field, const std::string& text) { field->SetText(text); }
    // The debug window on screen, past its lock.
    void OpenTools() {
        // Marks the lock as already passed. This must be stored before the debug window is
        // activated, or the window would ask for the key.
        data->SetDebugWindowOpened(true);
        settingManager->Show();
        debug->gameObject().SetActive(true);
        rt.RunFrames(1);
    }

    // Declared before the pointers and built before SetUp runs, so there is a runtime for every
    // object created by Start.
    Runtime rt;
    GameObject* services = nullptr;
    QVManager* manager = nullptr;
    QVDataManager* data = nullptr;
    SoundManager* sound = nullptr;
    I18nManager* i18n = nullptr;
    SettingManager* settingManager = nullptr;
    SettingsWindow* window = nullptr;
    SettingsDebugWindow* debug = nullptr;
};

}  // namespace

TEST_F(SettingsTest, SwitchAndSliderFollowEachOther) {
    Start();
    settingManager->Show();
    rt.RunFrames(1);
    // Bundles one switch and slider with the service state behind them, so that effects and music
    // go through exactly the same steps.
    struct Pair {
        Handle<ui::Toggle> toggle;
        Handle<ui::Slider> slider;
        std::function<bool()> enabled;
        std::function<float()> volume;
    };
    for (Pair p : {Pair{window->bSoundEffect, window->sSoundEffect, [&] { return sound->AreEffectsEnabled(); },
                        [&] { return sound->GetEffectsVolume(); }},
                   Pair{window->bSoundMusic, window->sSoundMusic, [&] { return sound->IsMusicEnabled(); },
                        [&] { return sound->GetMusicVolume(); }}}) {
        ASSERT_TRUE(p.toggle && p.slider);
        EXPECT_TRUE(p.toggle->isOn());
        // The slider runs from 0 to 10 and the volume is a tenth of it: 10 is full volume, and 4
        // below gives 0.4.
        EXPECT_FLOAT_EQ(p.slider->value(), 10);
        p.slider->SetValue(4);
        EXPECT_TRUE(p.toggle->isOn());
        EXPECT_FLOAT_EQ(p.volume(), 0.4f);
        p.slider->SetValue(0);  // dragged to 0: switched off
        EXPECT_FALSE(p.toggle->isOn());
        EXPECT_FALSE(p.enabled());
        EXPECT_FLOAT_EQ(p.volume(), 0.0f);
        // The slider turns the switch on here, and the switch must not answer by pushing the
        // slider to 10, as it does when it is pressed itself.
        p.slider->SetValue(3);  // dragged up again: on, at the dragged volume
        EXPECT_TRUE(p.toggle->isOn());
        EXPECT_FLOAT_EQ(p.slider->value(), 3);
        EXPECT_FLOAT_EQ(p.volume(), 0.3f);
        // In this direction the switch leads: off pulls the slider to 0, and the earlier value of
        // 3 is not brought back by switching on again.
        p.toggle->SetIsOn(false);
        EXPECT_FLOAT_EQ(p.slider->value(), 0);
        EXPECT_FLOAT_EQ(p.volume(), 0.0f);
        p.toggle->SetIsOn(true);  // switched on: full volume
        EXPECT_FLOAT_EQ(p.slider->value(), 10);
        EXPECT_FLOAT_EQ(p.volume(), 1.0f);
        EXPECT_TRUE(p.enabled());
    }
    // Haptics: stored, and a short vibration when switched on.
    window->bVibration->SetIsOn(false);
    EXPECT_FALSE(data->GetVibration());
    // Neither opening the window, moving the sliders nor switching haptics off may vibrate.
    EXPECT_TRUE(sdk::Haptics::History().empty());
    window->bVibration->SetIsOn(true);
    EXPECT_TRUE(data->GetVibration());
    ASSERT_EQ(sdk::Haptics::History().size(), 1u);
    EXPECT_EQ(sdk::Haptics::History()[0].preset, 4);
}

TEST_F(SettingsTest, StoredSettingsAreInForceAtTheNextLaunch) {
    Start();
    // Music is switched off through its slider alone, so the next launch must find both the switch
    // and the value. The window need not be on screen for its controls to work.
    window->sSoundMusic->SetValue(0);
    window->sSoundEffect->SetValue(6);
    window->bVibration->SetIsOn(false);
    i18n->SetLanguage("FR");
    // Replaces window, i18n and the other pointers, so everything checked below belongs to the new
    // launch.
    Restart();
    EXPECT_FALSE(window->bSoundMusic->isOn());
    EXPECT_FLOAT_EQ(window->sSoundMusic->value(), 0);
    EXPECT_TRUE(window->bSoundEffect->isOn());
    EXPECT_FLOAT_EQ(window->sSoundEffect->value(), 6);
    EXPECT_FALSE(window->bVibration->isOn());
    EXPECT_EQ(i18n->GetLanguage(), "FR");
    // The flag on the language button has to follow the stored language as well, not just the
    // texts.
    EXPECT_EQ(window->iLang->sprite, i18n->GetLangSprite("FR"));
}

TEST_F(SettingsTest, PanelShowsOnlyWhatTheGameHas) {
    struct Case {
        Features f;
        bool panel, effects, music, vibration, lang;
    };
    // Filled by position: effects, music, vibration, one language, samples, A/B version. With a
    // single language there is nothing to choose, so the language button goes too, and with all
    // five rows gone the panel itself is hidden.
    Features none{false, false, false, true, {}, 1};
    Features onlyMusic{false, true, false, true, {}, 1};
    for (Case c : {Case{Features{}, true, true, true, true, true}, Case{none, false, false, false, false, false},
                   Case{onlyMusic, true, false, true, false, false}}) {
        Start(c.f);
        settingManager->Show();
        rt.RunFrames(1);
        EXPECT_EQ(Active(window->panelBts), c.panel);
        EXPECT_EQ(Active(window->soundEffectsParent), c.effects);
        EXPECT_EQ(Active(window->soundMusicParent), c.music);
        EXPECT_EQ(Active(window->bVibration), c.vibration);
        EXPECT_EQ(Active(window->bLang), c.lang);
        // The window's own buttons stay.
        EXPECT_TRUE(Active(window->bClose));
        EXPECT_TRUE(Active(window->bVersion));
        EXPECT_TRUE(Active(window->bDataPrivacy));
        // Each case needs a new launch, and the old services must be gone before the next Start.
        Destroy(services);
        rt.RunFrames(1);
    }
}

TEST_F(SettingsTest, VersionLabel) {
    // An empty sample leaves out the brackets altogether.
    EXPECT_EQ(SettingsWindow::VersionText("1.4.2", ""), "v1.4.2  sdk2.16.0");
    EXPECT_EQ(SettingsWindow::VersionText("1.4.2", "1-big"), "v1.4.2  sdk2.16.0 (1-big)");
    // Stored before Start, because the label is filled during the launch. The sample is shown even
    // though this configuration lists no samples.
    Prefs::SetString("QV_PLAYER_SAMPLE1", "1-control");
    Start();
    // Compares with the device's own version, so the test does not depend on the number of the
    // build.
    EXPECT_EQ(window->tVersion->text, SettingsWindow::VersionText(Device::applicationVersion(), "1-control"));
}

TEST_F(SettingsTest, DoubleTapOnTheVersionOpensTheDebugWindow) {
    struct Case {
        int frames;  // between the taps, at 1/60 s
        bool opens;
    };
    // At 1/60 s a frame, 12 frames are 0.2 s and 17 are 0.283 s, which still count as a double
    // tap; 19 are 0.317 s and 30 are 0.5 s, which do not. The limit therefore lies between 0.283 s
    // and 0.317 s.
    for (Case c : {Case{12, true}, Case{30, false}, Case{17, true}, Case{19, false}}) {
        Start();
        settingManager->Show();
        rt.RunFrames(1);
        window->bVersion->Press();
        rt.RunFrames(c.frames);
        window->bVersion->Press();
        EXPECT_EQ(Active(window->debugWindow), c.opens) << c.frames << " frames";
        // New services for each case, so a late second tap cannot pair up with the first tap of
        // the next case.
        Destroy(services);
        rt.RunFrames(1);
    }
}

TEST_F(SettingsTest, ChoosingALanguageStoresItRefreshesTextsAndReturns) {
    Start();
    settingManager->Show();
    window->bLang->Press();
    rt.RunFrames(1);
    EXPECT_TRUE(Active(window->langsContent));
    // The language page takes the place of the buttons; the two are not shown together.
    EXPECT_FALSE(Active(window->buttonsParent));
    ASSERT_EQ(window->langSelectors.size(), 10u);
    // Looked up by code, so the test does not depend on where French stands in the list. English
    // is taken from the first place.
    LangSelector* french = nullptr;
    for (auto& s : window->langSelectors)
        if (s && s->lang() == "FR") french = s.get();
    ASSERT_NE(french, nullptr);
    EXPECT_EQ(french->label->text, "Français");
    LangSelector* english = window->langSelectors[0].get();
    auto colour = [](LangSelector* s) { return s->bLang->targetGraphic->color; };
    // Both colours are read before the choice, because pressing French is expected to swap them.
    const engine::Color marked = colour(english), plain = colour(french);
    EXPECT_NE(marked.r + marked.g + marked.b, plain.r + plain.g + plain.b) << "the language in force stands out";
    // One press does it all: it stores the language, moves the mark, changes the flag and goes
    // back to the buttons.
    french->bLang->Press();
    EXPECT_EQ(data->GetLanguage(), "FR");
    EXPECT_TRUE(Active(window->buttonsParent));
    EXPECT_FALSE(Active(window->langsContent));
    EXPECT_EQ(window->iLang->sprite, i18n->GetLangSprite("FR"));
    EXPECT_EQ(colour(french).r, marked.r);
    EXPECT_EQ(colour(english).r, plain.r);
    // The title sits on the page that was hidden when the language changed, so this shows that
    // hidden texts are rewritten too.
    auto* title = window->buttonsParent->transform().Find("Title")->gameObject().GetComponent<ui::Text>();
    EXPECT_EQ(title->text, "RÉGLAGES");
}

TEST_F(SettingsTest, BackClosesTheInnermostPage) {
    Start();
    settingManager->Show();
    window->bLang->Press();
    rt.RunFrames(1);
    auto& input = rt.Service<InputQueue>();
    // Stands in for the device's back button. The first press only leaves the language page and
    // the window stays; the second one, a frame later, closes the window.
    input.backPressed = true;
    rt.RunFrames(1);
    EXPECT_TRUE(Active(window->buttonsParent));
    EXPECT_TRUE(window->isShown());
    input.backPressed = true;
    rt.RunFrames(1);
    EXPECT_FALSE(window->isShown());
    // The dark background closes it too.
    settingManager->Show();
    window->bCloseBlackBG->Press();
    EXPECT_FALSE(window->isShown());
}

TEST_F(SettingsTest, DebugKeyIsAskedOncePerInstallation) {
    Start();
    // Activates the debug window directly, without the double tap. It reads the fixture's pointers
    // on each call, so it also works on the new window after Restart.
    auto open = [&] {
        settingManager->Show();
        debug->gameObject().SetActive(true);
        rt.RunFrames(1);
    };
    open();
    EXPECT_TRUE(Active(debug->pwdPopup));
    EXPECT_FALSE(Active(debug->cheatsWindow));
    // The comparison is exact: a different case, a trailing space, an empty entry and a key one
    // letter short are all refused. The popup stays, with the entry in red.
    for (const char* wrong : {"S3cret", "s3cret ", "", "s3cre"}) {
        Type(debug->pwdInput, wrong);
        debug->bPwdOk->Press();
        EXPECT_TRUE(Active(debug->pwdPopup)) << wrong;
        EXPECT_EQ(debug->pwdInput->textComponent->color, (Color{1, 0, 0, 1})) << wrong;
    }
    Type(debug->pwdInput, "s3c");  // typing turns it black again
    EXPECT_EQ(debug->pwdInput->textComponent->color, (Color{0, 0, 0, 1}));
    // Typing alone unlocks nothing; only the OK button compares the entry.
    EXPECT_FALSE(data->GetDebugWindowOpened());
    Type(debug->pwdInput, "s3cret");
    debug->bPwdOk->Press();
    EXPECT_TRUE(Active(debug->cheatsWindow));
    EXPECT_FALSE(Active(debug->pwdPopup));
    // The flag is stored, which is why the lock stays open after the restart below.
    EXPECT_TRUE(data->GetDebugWindowOpened());
    // Closed and opened again, then after a restart: straight to the buttons.
    debug->bClose->Press();
    open();
    EXPECT_TRUE(Active(debug->cheatsWindow));
    Restart();
    open();
    EXPECT_TRUE(Active(debug->cheatsWindow));
    EXPECT_FALSE(Active(debug->pwdPopup));
}

TEST_F(SettingsTest, ChoosingControlClearsStoredDataStoresTheSampleAndQuits) {
    Features f;
    // Two samples make three entries, since "control" is put in front of the configured ones.
    f.samples = {"big", " fast "};
    f.abVersion = 2;
    Prefs::SetInt("LEVEL1", 7);  // the game's progress goes too
    Start(f);
    ASSERT_TRUE(debug->abDropdown);
    ASSERT_EQ(debug->abDropdown->options.size(), 3u);
    EXPECT_EQ(debug->abDropdown->options[0].text, "control");
    EXPECT_TRUE(debug->bChooseAB->interactable());
    bool quit = false;
    // The hook is called in place of really quitting, which would end the test process.
    SettingsDebugWindow::quitApplication = [&] { quit = true; };
    OpenTools();
    debug->bChooseAB->Press();
    EXPECT_TRUE(Active(debug->abInputWindow));
    debug->abDropdown->SetValue(0);
    debug->bAbOk->Press();
    // The hook is static and refers to a local variable, so it has to be removed before the test
    // returns.
    SettingsDebugWindow::quitApplication = nullptr;
    EXPECT_TRUE(quit);
    // Made from the A/B version, a dash and the name of the chosen entry.
    EXPECT_EQ(data->GetPlayerSample(), "2-control");
    // Everything stored before is gone while the new sample is there, so clearing has to come
    // before storing: the other way round would wipe the sample as well.
    EXPECT_FALSE(Prefs::HasKey("LEVEL1"));
    EXPECT_FALSE(Prefs::HasKey("LANGUAGE1"));
}

TEST_F(SettingsTest, ABButtonNeedsSamples) {
    Start();
    // Without configured samples there is nothing to choose between, so the button cannot be
    // pressed.
    EXPECT_FALSE(debug->bChooseAB->interactable());
}

TEST_F(SettingsTest, TimescaleEntryRefusesWhatIsNotAFiniteNonNegativeNumber) {
    Start();
    OpenTools();
    ui::Button* entry = nullptr;
    // The entries have no field of their own on the window, so the button is found by the name of
    // its object.
    for (auto* b : debug->cheatsContent->GetComponentsInChildren<ui::Button>())
        if (b->gameObject().name() == "Change Timescale") entry = b;
    ASSERT_NE(entry, nullptr);
    entry->Press();
    EXPECT_TRUE(Active(debug->customInputWindow));
    EXPECT_EQ(debug->customInput->text(), "1");
    // Each value fails in its own way: "nan" and "inf" can be read as numbers but are not finite,
    // "1e40" is beyond the range of a float (about 3.4e38), and "2x" has something left after the
    // number. The popup stays open so that the entry can be corrected.
    for (const char* bad : {"abc", "nan", "inf", "-1", "", "1e40", "2x"}) {
        Type(debug->customInput, bad);
        debug->bInputOk->Press();
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << bad;
        EXPECT_TRUE(Active(debug->customInputWindow)) << bad;
        EXPECT_EQ(debug->customInput->textComponent->color, (Color{1, 0, 0, 1})) << bad;
    }
    // Spaces around the number are accepted, unlike in the debug key.
    Type(debug->customInput, " 0.5 ");
    debug->bInputOk->Press();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    EXPECT_FALSE(Active(debug->customInputWindow));
    // The time scale is static, so it is put back to normal speed for whatever runs next.
    Time::SetTimeScale(1);
}

TEST_F(SettingsTest, CustomDebugButtonsReachTheLiveWindow) {
    Start();
    int clicks = 0;
    std::string applied;
    // The functions are static and find the live window themselves. Here they are called after the
    // window was made but before it is shown.
    ui::Button* direct = SettingsDebugWindow::AddDirectCustomDebug("Give coins", [&] { ++clicks; });
    ui::Button* input = SettingsDebugWindow::AddInputCustomDebug(
        "Set level", [&](const std::string& v) { applied = v; }, [] { return std::string("4"); });
    ASSERT_TRUE(direct && input);
    OpenTools();
    EXPECT_EQ(direct->GetComponentsInChildren<ui::Text>(true).front()->text, "Give coins");
    direct->Press();
    EXPECT_EQ(clicks, 1);
    input->Press();
    // The popup starts with the text from the third argument, a function that is asked for the
    // current value.
    EXPECT_EQ(debug->customInput->text(), "4");
    Type(debug->customInput, "9");
    debug->bInputOk->Press();
    // The callback gets the entry as text and only after OK; turning it into a number is left to
    // the caller.
    EXPECT_EQ(applied, "9");
}

TEST_F(SettingsTest, MusicSwitchedOnStartsTheMusicOfARunThatBeganMuted) {
    // Has to be stored before Start, so that the launch itself begins with the music off.
    Prefs::SetInt("SOUNDMUSIC1", 0);
    Start();
    // 4410 samples at 44100 Hz are a tenth of a second, made in memory so that no sound file is
    // needed.
    std::vector<int16_t> tone(4410, 3000);
    sound->resources()->musics["Theme"] = audio::MakeClip("Theme", tone, 1, 44100);
    sound->PlayMusic("Theme");
    // While muted no source is created, but the request is remembered: the switch below starts
    // "Theme" without a second call to PlayMusic.
    EXPECT_EQ(sound->GetMusicAudiosource(), nullptr);
    settingManager->Show();
    rt.RunFrames(1);
    EXPECT_FALSE(window->bSoundMusic->isOn());
    window->bSoundMusic->SetIsOn(true);
    ASSERT_NE(sound->GetMusicAudiosource(), nullptr);
    EXPECT_EQ(sound->GetMusicAudiosource()->clip, sound->resources()->musics["Theme"]);
}

TEST_F(SettingsTest, SlidersDragAndRowsToggleUnderTheFinger) {
    Start();
    settingManager->Show();
    rt.RunFrames(2);
    // Gives a point at half the height of the control, fx of the way from its left edge to its
    // right one. With edges at x 100 and 300, 0.9 gives 280 and 0 gives 100. Corners 0 and 2 are
    // opposite each other.
    auto centre = [](Component* c, float fx = 0.5f) {
        Vector3 corners[4];
        c->GetComponent<ui::RectTransform>()->GetWorldCorners(corners);
        return Vector2{corners[0].x + (corners[2].x - corners[0].x) * fx, (corners[0].y + corners[2].y) / 2};
    };
    auto& queue = rt.Service<InputQueue>();
    using T = PointerEvent::Type;
    // Press near the right end of the effects slider and drag it to its left end.
    Vector2 from = centre(window->sSoundEffect.get(), 0.9f), to = centre(window->sSoundEffect.get(), 0.0f);
    queue.Push({T::Down, 0, from});
    rt.RunFrames(1);
    // Six equal steps, one per frame, as a finger would move; at i = 6 the factor is 1 and the
    // finger has reached the left end.
    for (int i = 1; i <= 6; ++i) {
        queue.Push({T::Move, 0, from + (to - from) * (i / 6.0f)});
        rt.RunFrames(1);
    }
    queue.Push({T::Up, 0, to});
    rt.RunFrames(1);
    EXPECT_FLOAT_EQ(window->sSoundEffect->value(), 0);
    // Dragging to 0 with real pointer events has to switch the effects off just as SetValue(0)
    // does.
    EXPECT_FALSE(window->bSoundEffect->isOn());
    EXPECT_FALSE(sound->AreEffectsEnabled());
    // A tap on the haptics row switches it.
    Vector2 row = centre(window->bVibration.get(), 0.3f);
    // Press and release arrive in the same frame and must still count as a tap.
    queue.Push({T::Down, 1, row});
    queue.Push({T::Up, 1, row});
    rt.RunFrames(1);
    EXPECT_FALSE(data->GetVibration());
}
