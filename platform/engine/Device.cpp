/*
 * Answers questions about the machine, the user's language and the data folder from environment
 * variables, system files and POSIX calls, and opens web addresses. The parsers take text rather
 * than paths, so they can be run on any input. Most Device getters read their source on first use
 * and keep the result in one shared DeviceCache until Reset. The unique identifier lives in the
 * data folder, so DataFolder::Set has to come before the first request for it.
 */
#include "platform/engine/Device.h"

#include <pwd.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "platform/engine/DataFolder.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"

extern char** environ;

namespace engine {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Data folder

namespace {
// Held in a function-local static so it exists on first use, even from another static's
// initialiser. An empty optional means no folder has been set or resolved yet.
std::optional<fs::path>& CurrentDataFolder() {
    static std::optional<fs::path> dir;
    return dir;
}

// An empty HOME counts as unset. The result is empty when the password database gives no home
// either.
std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}
}  // namespace

// The first usable choice wins, and a relative XDG_DATA_HOME falls through to the home folder.
fs::path DataFolder::Resolve(const std::optional<fs::path>& cliDir) {
    fs::path dir;
    if (cliDir && !cliDir->empty()) {
        dir = *cliDir;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
        dir = fs::path(xdg) / "douse";
    } else if (std::string home = HomeDirectory(); !home.empty()) {
        dir = fs::path(home) / ".local" / "share" / "douse";
    } else {
        // Relative to the working directory, as the last resort.
        dir = "douse-data";
        Log::Warning("[engine] no home folder; keeping data in " + fs::absolute(dir).string());
    }
    std::error_code ec;
    // Made absolute so that a later change of working directory does not move the folder;
    // normalising turns /x/a/../b into /x/b.
    dir = fs::absolute(dir, ec).lexically_normal();
    fs::create_directories(dir, ec);
    if (ec) Log::Error("[engine] cannot create data folder " + dir.string() + ": " + ec.message());
    return dir;
}

void DataFolder::Set(const fs::path& dir) {
    CurrentDataFolder() = dir;
}

// The first call may create the default folder on disk. The reference follows a later Set and is
// no longer valid after Reset.
const fs::path& DataFolder::Get() {
    auto& dir = CurrentDataFolder();
    if (!dir) dir = Resolve();
    return *dir;
}

void DataFolder::Reset() {
    CurrentDataFolder().reset();
}

// ---------------------------------------------------------------------------
// Languages

namespace {

// clang-format off
constexpr std::array<const char*, 44> kLanguageNames = {
    "Afrikaans", "Arabic",    "Basque",     "Belarusian", "Bulgarian",     "Catalan",  "Chinese",
    "Czech",     "Danish",    "Dutch",      "English",    "Estonian",      "Faroese",  "Finnish",
    "French",    "German",    "Greek",      "Hebrew",     "Hungarian",     "Icelandic", "Indonesian",
    "Italian",   "Japanese",  "Korean",     "Latvian",    "Lithuanian",    "Norwegian", "Polish",
    "Portuguese", "Romanian", "Russian",    "SerboCroatian", "Slovak",     "Slovenian", "Spanish",
    "Swedish",   "Thai",      "Turkish",    "Ukrainian",  "Vietnamese",    "ChineseSimplified",
    "ChineseTraditional", "Unknown", "Hindi"};
// clang-format on
static_assert(kLanguageNames.size() == static_cast<size_t>(SystemLanguage::Hindi) + 1);

// Codes are lower case, to match what SplitLocale returns. Several codes may lead to one language.
struct LanguageCode {
    const char* code;
    SystemLanguage language;
};

// ISO 639-1 codes, with the legacy ones glibc still ships (iw, in) and the parts of
// Serbo-Croatian.
// clang-format off
constexpr LanguageCode kLanguageCodes[] = {
    {"af", SystemLanguage::Afrikaans},  {"ar", SystemLanguage::Arabic},     {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian},  {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},    {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},      {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},    {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},     {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},     {"hu", SystemLanguage::Hungarian},  {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian}, {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},     {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian}, {"no", SystemLanguage::Norwegian},  {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},  {"pl", SystemLanguage::Polish},     {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},   {"ru", SystemLanguage::Russian},    {"sh", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},  {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},    {"sv", SystemLanguage::Swedish},    {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},    {"uk", SystemLanguage::Ukrainian},  {"vi", SystemLanguage::Vietnamese},
    {"hi", SystemLanguage::Hindi},
};
// clang-format on

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for negative values, which a plain char can hold.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "fr_FR.UTF-8@euro" -> language "fr", territory "FR".
struct LocaleParts {
    std::string language;
    std::string territory;
};

LocaleParts SplitLocale(std::string_view locale) {
    LocaleParts parts;
    // For "pt_BR.UTF-8" end is 2, the language is "pt" and the territory is "BR". When there is no
    // separator, substr takes the whole string.
    size_t end = locale.find_first_of("_.@");
    std::string_view lang = locale.substr(0, end);
    bool alpha = !lang.empty() && std::all_of(lang.begin(), lang.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) != 0;
    });
    // The C and POSIX locales name no language, so "C.UTF-8" gives empty parts, as does a language
    // part with anything but letters.
    if (!alpha || lang == "C" || lang == "POSIX") return parts;
    parts.language = Lower(lang);
    if (end != std::string_view::npos && locale[end] == '_') {
        std::string_view rest = locale.substr(end + 1);
        parts.territory = std::string(rest.substr(0, rest.find_first_of(".@")));
    }
    return parts;
}

// Follows the POSIX precedence for messages: LC_ALL overrides LC_MESSAGES, which overrides LANG.
// Empty variables are passed over.
std::string LocaleFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return {};
}

}  // namespace

const char* SystemLanguageName(SystemLanguage language) {
    // A negative value becomes a huge size_t, so the one bounds test below covers both ends.
    auto i = static_cast<size_t>(language);
    return i < kLanguageNames.size() ? kLanguageNames[i] : "Unknown";
}

SystemLanguage Device::LanguageFromLocale(std::string_view locale) {
    LocaleParts parts = SplitLocale(locale);
    // Chinese is settled before the table, because the script follows from the territory: zh_TW is
    // Traditional, zh_CN is Simplified, and plain zh stays Chinese.
    if (parts.language == "zh") {
        std::string t = Lower(parts.territory);
        if (t == "tw" || t == "hk" || t == "mo") return SystemLanguage::ChineseTraditional;
        if (t == "cn" || t == "sg") return SystemLanguage::ChineseSimplified;
        return SystemLanguage::Chinese;
    }
    // An empty language, as from the C locale, matches no entry and ends as Unknown.
    for (const LanguageCode& entry : kLanguageCodes)
        if (parts.language == entry.code) return entry.language;
    return SystemLanguage::Unknown;
}

// ---------------------------------------------------------------------------
// System files

namespace {

// Copies the stream until its end rather than asking for a size first, as files under /proc report
// a size of 0. An unreadable file and an empty one both give an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The result is a view into the argument, so the text behind it must outlive its use.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Calls fn(key, value) for every "key <sep> value" line.
template <class Fn>
void ForEachField(std::string_view text, char separator, Fn&& fn) {
    // Lines without the separator are skipped, and fn returns false to stop early. The split is at
    // the first separator, so NAME=a=b gives the value "a=b".
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        size_t sep = line.find(separator);
        if (sep == std::string_view::npos) continue;
        if (!fn(Trim(line.substr(0, sep)), Trim(line.substr(sep + 1)))) return;
    }
}

// os-release values may be quoted and use backslash escapes.
std::string Unquote(std::string_view v) {
    // The length test keeps a single quote character from counting as both the opening and the
    // closing one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
        std::string out;
        for (size_t i = 0; i < v.size(); ++i) {
            // A backslash is dropped and the character after it is kept as it is; one at the very
            // end has nothing to escape and stays.
            if (v[i] == '\\' && i + 1 < v.size()) ++i;
            out += v[i];
        }
        return out;
    }
    return std::string(v);
}

}  // namespace

std::string Device::ParseOsReleaseName(std::string_view osRelease) {
    std::string pretty, name;
    // Goes through the whole text, so the last of any repeated key counts. NAME is used only when
    // PRETTY_NAME is absent or empty.
    ForEachField(osRelease, '=', [&](std::string_view key, std::string_view value) {
        if (key == "PRETTY_NAME") pretty = Unquote(value);
        if (key == "NAME") name = Unquote(value);
        return true;
    });
    return pretty.empty() ? name : pretty;
}

int Device::ParseMemTotalMegabytes(std::string_view meminfo) {
    long long kb = 0;
    ForEachField(meminfo, ':', [&](std::string_view key, std::string_view value) {
        if (key != "MemTotal") return true;
        // The value looks like "16384000 kB"; atoll stops at the space, and 16384000 / 1024 gives
        // 16000. Without a MemTotal line the result is 0.
        kb = std::atoll(std::string(value).c_str());
        return false;
    });
    return static_cast<int>(kb / 1024);
}

std::string Device::ParseCpuModel(std::string_view cpuinfo) {
    std::string model;
    // x86 names it "model name"; some ARM kernels use "Hardware" or "Processor".
    for (const char* wanted : {"model name", "Hardware", "Processor"}) {
        // The whole text is searched for one key before the next is tried, so "model name" wins
        // even if "Hardware" stands earlier. Empty values do not end the search.
        ForEachField(cpuinfo, ':', [&](std::string_view key, std::string_view value) {
            if (key != wanted || value.empty()) return true;
            model = std::string(value);
            return false;
        });
        if (!model.empty()) break;
    }
    return model;
}

int Device::ParseCpuMaxMegahertz(std::string_view cpuinfo) {
    double best = 0;
    ForEachField(cpuinfo, ':', [&](std::string_view key, std::string_view value) {
        // Each core has its own line with its current clock, so the highest is taken: 1200.0 and
        // 2899.6 give 2900. With no such line the result is 0.
        if (key == "cpu MHz") best = std::max(best, std::atof(std::string(value).c_str()));
        return true;
    });
    return static_cast<int>(std::lround(best));
}

// ---------------------------------------------------------------------------
// Device

namespace {

// An unset optional means not read yet. A stored empty string or 0 is a finished answer and is not
// looked up again. The last two members are set from outside and survive Device::Reset.
struct DeviceCache {
    std::optional<std::string> uniqueId;
    std::optional<std::string> languageCode;
    std::optional<SystemLanguage> language;
    std::optional<std::string> model;
    std::optional<std::string> os;
    std::optional<int> memory;
    std::optional<std::string> cpuModel;
    std::optional<int> cpuFrequency;
    std::string graphicsDevice = "none";
    Device::UrlOpener urlOpener;
};

DeviceCache& Cache() {
    static DeviceCache c;
    return c;
}

// Checks only the shape, 36 characters in groups of 8-4-4-4-12 hex digits. Upper case passes, and
// the version and variant digits are not examined.
bool IsUuid(std::string_view s) {
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

// Writes through a temporary file and a rename, so a crash never leaves half an id.
bool WriteWhole(const fs::path& path, const std::string& text, std::string& error) {
    fs::path tmp = path;
    // The temporary file sits beside the target so that the rename stays within one file system,
    // and the process id keeps two running copies from sharing a name.
    tmp += ".tmp-" + std::to_string(getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing pushes buffered text out now, so a full disk shows up in the test below rather
        // than when the stream closes. The enclosing block closes the file before the rename.
        out.flush();
        if (!out) {
            error = std::strerror(errno);
            std::error_code ec;
            fs::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        // The message is taken first because the removal below overwrites ec.
        error = ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

std::string LoadOrCreateUniqueId() {
    fs::path file = DataFolder::Get() / "device_id";
    std::error_code ec;
    bool exists = fs::exists(file, ec);
    if (exists) {
        // Trim views the temporary returned by ReadFile, so the text is copied into a string
        // within the same statement.
        std::string text(Trim(ReadFile(file)));
        if (IsUuid(text)) return Lower(text);
        Log::Warning("[device] " + file.string() + " holds no identifier; writing a new one");
    }
    // Reached when the file is missing or holds no valid identifier. A failed write still returns
    // the new id, which the cache then keeps for this run.
    std::string id = Device::NewUuid();
    std::string error;
    if (!WriteWhole(file, id + "\n", error))
        Log::Warning("[device] cannot write " + file.string() + " (" + error +
                     "); the device identifier lasts for this run only");
    return id;
}

bool DefaultUrlOpener(const std::string& url) {
    // The argv entries must be writable char pointers, hence the local array and the copy of the
    // address. The program is spawned directly, so no shell at this step splits or expands the
    // address.
    char program[] = "xdg-open";
    std::string arg = url;
    char* argv[] = {program, arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself instead of setting errno.
    if (rc != 0) {
        Log::Warning(std::string("[device] cannot start xdg-open: ") + std::strerror(rc));
        return false;
    }
    // xdg-open hands the address to the browser and exits; reap it off the main thread.
    std::thread([pid] {
        // The thread outlives this call, so pid is captured by value. Without the wait, the
        // finished child would remain as a zombie.
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    // True means that xdg-open was started, not that a page was shown.
    return true;
}

bool IsWebAddress(std::string_view url) {
    std::string lower = Lower(url.substr(0, 8));
    size_t schemeEnd = lower.rfind("http://", 0) == 0 ? 7 : lower.rfind("https://", 0) == 0 ? 8 : 0;
    if (schemeEnd == 0 || url.size() == schemeEnd) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Compared as unsigned, so bytes of 0x80 and above, as in UTF-8 text, are not mistaken for
        // control characters.
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

}  // namespace

int Device::screenWidth() {
    return Screen::width();
}
int Device::screenHeight() {
    return Screen::height();
}
float Device::screenDpi() {
    return Screen::dpi();
}

// The identifier file is read or created on the first call only. The reference is good until
// Reset, as with the other cached strings.
const std::string& Device::uniqueIdentifier() {
    auto& id = Cache().uniqueId;
    if (!id) id = LoadOrCreateUniqueId();
    return *id;
}

const std::string& Device::advertisingIdentifier() {
    static const std::string limited = kLimitedAdvertisingId;
    return limited;
}

bool Device::advertisingTrackingEnabled() {
    return false;
}

void Device::RequestAdvertisingIdentifier(const AdvertisingIdCallback& callback) {
    // The callback runs before this call returns, on the caller's thread.
    if (callback) callback(advertisingIdentifier(), advertisingTrackingEnabled(), std::string());
}

SystemLanguage Device::systemLanguage() {
    auto& language = Cache().language;
    if (!language) language = LanguageFromLocale(LocaleFromEnvironment());
    return *language;
}

const std::string& Device::systemLanguageCode() {
    auto& code = Cache().languageCode;
    // Keeps the code itself, where systemLanguage merges variants: nb_NO gives "nb" here and
    // Norwegian there. It is empty for the C locale.
    if (!code) code = SplitLocale(LocaleFromEnvironment()).language;
    return *code;
}

const std::string& Device::deviceModel() {
    auto& model = Cache().model;
    if (!model) {
        // The firmware's product name. Machines that do not expose this file, or leave it blank,
        // get the generic name.
        std::string product(Trim(ReadFile("/sys/devices/virtual/dmi/id/product_name")));
        model = product.empty() ? "Linux PC" : product;
    }
    return *model;
}

const std::string& Device::operatingSystem() {
    auto& os = Cache().os;
    if (!os) {
        std::string text = ReadFile("/etc/os-release");
        // The os-release standard names this second location as the fallback for the first.
        if (text.empty()) text = ReadFile("/usr/lib/os-release");
        std::string name = ParseOsReleaseName(text);
        utsname u{};
        std::string kernel;
        // Gives, for example, "Linux 6.1.0 x86_64", which goes in brackets after the
        // distribution's name or stands alone when there is none.
        if (uname(&u) == 0) kernel = std::string(u.sysname) + " " + u.release + " " + u.machine;
        if (name.empty())
            name = kernel.empty() ? "Linux" : kernel;
        else if (!kernel.empty())
            name += " (" + kernel + ")";
        os = name;
    }
    return *os;
}

int Device::systemMemorySize() {
    auto& memory = Cache().memory;
    if (!memory) memory = ParseMemTotalMegabytes(ReadFile("/proc/meminfo"));
    return *memory;
}

const std::string& Device::processorType() {
    auto& model = Cache().cpuModel;
    if (!model) {
        model = ParseCpuModel(ReadFile("/proc/cpuinfo"));
        utsname u{};
        // Some kernels list no model in cpuinfo; the machine architecture, such as aarch64, then
        // takes its place.
        if (model->empty() && uname(&u) == 0) model = u.machine;
    }
    return *model;
}

int Device::processorCount() {
    // Asked afresh each time, because processors can go on and offline. A failed query returns -1,
    // and the caller still gets at least 1.
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

int Device::processorFrequency() {
    auto& mhz = Cache().cpuFrequency;
    if (!mhz) {
        // The cpufreq limit is the processor's top speed; "cpu MHz" is only the current one.
        std::string khz(Trim(ReadFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")));
        // The file gives kilohertz, so 4200000 becomes 4200 MHz. A missing or unreadable limit
        // counts as 0 and leads to the cpuinfo figure.
        long long k = khz.empty() ? 0 : std::atoll(khz.c_str());
        mhz = k > 0 ? static_cast<int>(k / 1000) : ParseCpuMaxMegahertz(ReadFile("/proc/cpuinfo"));
    }
    return *mhz;
}

const std::string& Device::graphicsDeviceName() {
    return Cache().graphicsDevice;
}
// Until this is called, the name reads "none".
void Device::SetGraphicsDeviceName(std::string name) {
    Cache().graphicsDevice = std::move(name);
}

const std::string& Device::applicationVersion() {
    static const std::string version = DOUSE_APP_VERSION;
    return version;
}

const std::string& Device::applicationIdentifier() {
    static const std::string id = DOUSE_APP_ID;
    return id;
}

const std::string& Device::installerName() {
    static const std::string installer = "manual";
    return installer;
}

namespace {

// Control characters in a refused address must not forge log lines.
std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        // A newline becomes the four characters \x0a, which fit buf with their terminator. Bytes
        // of 0x80 and above pass through unchanged.
        if (u < 0x20 || u == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

bool Device::OpenURL(std::string_view url) {
    // The test comes before the choice of opener, so an opener set with SetUrlOpener also receives
    // only addresses that pass it.
    if (!IsWebAddress(url)) {
        Log::Warning("[device] not opening '" + Printable(url) +
                     "': only http and https addresses without spaces are opened");
        return false;
    }
    auto& opener = Cache().urlOpener;
    return opener ? opener(std::string(url)) : DefaultUrlOpener(std::string(url));
}

void Device::SetUrlOpener(UrlOpener opener) {
    // An empty opener brings back the default one.
    Cache().urlOpener = std::move(opener);
}

std::string Device::NewUuid() {
    static std::random_device entropy;
    std::array<unsigned char, 16> bytes{};
    // Four draws of 32 bits fill the 16 bytes, the lowest byte of each draw first.
    for (size_t i = 0; i < bytes.size(); i += 4) {
        uint32_t r = entropy();
        for (size_t j = 0; j < 4; ++j) bytes[i + j] = static_cast<unsigned char>(r >> (8 * j));
    }
    // Only the top bits are replaced: 0xab in byte 6 becomes 0x4b, and 0xff in byte 8 becomes
    // 0xbf.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give groups of 8-4-4-4-12 digits, 32 digits and 4
        // hyphens in all, the shape IsUuid accepts.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 0x0f];
    }
    return out;
}

void Device::Reset() {
    DeviceCache& c = Cache();
    // Moved out before the wipe, since assigning a fresh cache replaces every member. String
    // references handed out by the cached getters are invalid afterwards, and the next calls read
    // the system again.
    UrlOpener opener = std::move(c.urlOpener);
    std::string graphics = std::move(c.graphicsDevice);
    c = DeviceCache{};
    // What other modules set is not a figure read from the system.
    c.urlOpener = std::move(opener);
    c.graphicsDevice = std::move(graphics);
}

}  // namespace engine
