// Device: what the program may learn about the machine it runs on, and the one
// thing it may ask of it (opening a web page).  Figures come from the operating
// system (/proc, /sys, /etc/os-release, the locale) and are read once, on first use.
//
// The unique identifier is a random UUID kept in the file "device_id" of the data
// folder, not in the preferences, so deleting every preference keeps it.  There is
// no advertising identifier on a desktop: it reads as the all-zero identifier with
// tracking limited, which is what a phone reports when the user opts out.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The languages a device reports, with the names used in logs and tables.
// clang-format off
enum class SystemLanguage {
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch,
    English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic,
    Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese,
    Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish,
    Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Unknown, Hindi
};
// clang-format on

// "English", "SerboCroatian", "ChineseSimplified", "Unknown"...
const char* SystemLanguageName(SystemLanguage language);

namespace Device {
// Screen size in pixels (the window, or the simulated screen when headless).
int screenWidth();
int screenHeight();
float screenDpi();

// A random UUID v4, created on first use in DataFolder::Get() / "device_id" and read
// from there afterwards.  When the file cannot be written the identifier lives for
// this run only (one warning line).
const std::string& uniqueIdentifier();

inline constexpr const char* kLimitedAdvertisingId = "00000000-0000-0000-0000-000000000000";
const std::string& advertisingIdentifier();
bool advertisingTrackingEnabled();
// The answer is delivered on the calling thread before this returns.
using AdvertisingIdCallback =
    std::function<void(const std::string& advertisingId, bool trackingEnabled, const std::string& error)>;
void RequestAdvertisingIdentifier(const AdvertisingIdCallback& callback);

// From LC_ALL, else LC_MESSAGES, else LANG.
SystemLanguage systemLanguage();
// ISO 639-1 code of the locale's language, lower case ("fr"); "" for the C locale.
const std::string& systemLanguageCode();
// Language of a locale name such as "fr_FR.UTF-8", "zh_TW", "pt_BR@x", "C".
SystemLanguage LanguageFromLocale(std::string_view locale);

// The DMI product name, else "Linux PC".
const std::string& deviceModel();
// "<PRETTY_NAME of os-release> (<kernel name> <release> <machine>)".
const std::string& operatingSystem();
// Megabytes of system memory.
int systemMemorySize();
// The processor's model name, its logical core count and its highest frequency in MHz
// (0 when the system does not say).
const std::string& processorType();
int processorCount();
int processorFrequency();
// The renderer reports its GPU here once it has a context; "none" until then.
const std::string& graphicsDeviceName();
void SetGraphicsDeviceName(std::string name);

const std::string& applicationVersion();
const std::string& applicationIdentifier();
// How the application was installed; builds from source are "manual".
const std::string& installerName();

// Opens an http or https address in the user's browser with xdg-open, started
// directly (no shell).  Other schemes, and addresses with spaces or control
// characters, get one warning line and false.  True when the opener started.
bool OpenURL(std::string_view url);
// Replaces the launcher (tests); an empty function restores xdg-open.
using UrlOpener = std::function<bool(const std::string& url)>;
void SetUrlOpener(UrlOpener opener);

// A new random UUID v4, lower-case hexadecimal with hyphens.  Drawn from the system's
// entropy, not from the seeded game random source, so that replays with the same
// seed do not share identifiers.
std::string NewUuid();

// Parsers of the system files, exposed for tests.
std::string ParseOsReleaseName(std::string_view osRelease);  // PRETTY_NAME, else NAME
int ParseMemTotalMegabytes(std::string_view meminfo);        // 0 when absent
std::string ParseCpuModel(std::string_view cpuinfo);         // "" when absent
int ParseCpuMaxMegahertz(std::string_view cpuinfo);          // highest "cpu MHz", 0 when absent

// Forgets every figure read and the identifier, so the next calls read them again
// (tests that change the data folder or the environment).
void Reset();
}  // namespace Device

}  // namespace engine
