/*
 * Reads, checks, creates and rewrites Config.qvo. At start-up LoadConfig takes the text from the
 * file, or builds it after the language picker has run, and passes it through ReadSettings and
 * then LoadTls. Later changes go through SaveConfigValue, which reads the file again and lets
 * ApplyConfigValue edit one line, so lines unknown to this code survive. InstallFolder must be set
 * before either, since both build the path from it. Text positions here count from 1, and 0 means
 * not found.
 */
#include "Config.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/LeadingNumber.h"
#include "common/Splice.h"
#include "common/Text.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/net/Tls.h"
#include "server/common/Globals.h"
#include "server/common/Settings.h"
#include "server/config/ClientFilter.h"
#include "server/localization/Languages.h"

namespace pelmora {

namespace {

std::string ConfigPath() {
    return InstallFolder + std::string(kConfigFileName);
}

// GetConfigValue finds no value on a line without CR LF, so an unfinished last line would
// otherwise read as missing.
void EnsureCrLf(std::string& text) {
    if (text.size() < 2 || text.compare(text.size() - 2, 2, kCrLf) != 0) text += kCrLf;
}

Result<int16_t> Level(std::string_view v) {
    return RoundToInt16(LeadingNumber(v));
}

// Values gather in a local that replaces `settings` at the very end, so a bad line leaves the
// caller's settings as they were. The two language globals are written directly on the way.
Status ReadSettings(const std::string& text, ServerSettings& settings) {
    ServerSettings read;
    CurrentLanguageCode = GetConfigValue("LANGUAGE1=", text);
    read.journal = GetConfigValue("JOURNAL=", text);
    Result<int32_t> port = RoundToInt32(LeadingNumber(GetConfigValue("SERVERPORT=", text)));
    if (!port) return port.failure();
    read.serverPort = *port;

    const std::string v = GetConfigValue("UPDATES=", text);
    Result<int16_t> first = Level(v);
    if (!first) return first.failure();
    read.updateLevels[0] = *first;
    // For "1-2-3" the first dash is at 2, so the second level is read from "2-3"; the next dash is
    // at 4 and the third level is read from "3". Levels without a dash before them stay 0.
    if (size_t p = InStrExact(v, "-"); p != 0) {
        Result<int16_t> second = Level(Mid(v, p + 1));
        if (!second) return second.failure();
        read.updateLevels[1] = *second;
        if (size_t q = InStrExact(v, "-", p + 1); q != 0) {
            Result<int16_t> third = Level(Mid(v, q + 1));
            if (!third) return third.failure();
            read.updateLevels[2] = *third;
        }
    }
    CurrentLanguage = LanguageNumber(CurrentLanguageCode);

    // A missing or empty line keeps the default of 30 seconds, while a negative number becomes 0,
    // which means no limit.
    if (const std::string t = GetConfigValue("REQUESTTIMEOUT=", text); !t.empty()) {
        Result<int32_t> seconds = RoundToInt32(LeadingNumber(t));
        if (!seconds) return seconds.failure();
        read.requestTimeout = std::max<int32_t>(0, *seconds);
    }
    // Missing or 0 keeps the bare replies; a value too large for a number counts as on.
    const Result<int32_t> headers =
        RoundToInt32(LeadingNumber(GetConfigValue("HTTPHEADERS=", text)));
    read.httpHeaders = !headers || *headers != 0;
    const Result<int32_t> details =
        RoundToInt32(LeadingNumber(GetConfigValue("LOGDETAILS=", text)));
    read.logAllDetails = !details || *details != 0;
    // A number that does not fit turns sign-in on instead of ending the start, unlike one in
    // SERVERPORT=.
    const Result<int32_t> signIn = RoundToInt32(LeadingNumber(GetConfigValue("SIGNIN=", text)));
    read.signIn = !signIn || *signIn != 0;
    // A missing line keeps 15 minutes; 0 becomes 1 and 2000 becomes 1440.
    if (const std::string idle = GetConfigValue("SESSIONIDLE=", text); !idle.empty()) {
        Result<int32_t> minutes = RoundToInt32(LeadingNumber(idle));
        if (!minutes) return minutes.failure();
        // A session must last a little; at most a day, as the absolute limit is shorter.
        read.sessionIdleMinutes = std::clamp<int32_t>(*minutes, 1, 24 * 60);
    }
    read.listenAddress = Trim(GetConfigValue("LISTEN=", text));
    if (!read.listenAddress.empty() && !ParseAddress(read.listenAddress))
        return Failure{0, "LISTEN= in Config.qvo: \"" + read.listenAddress +
                              "\" is no IPv4 address of this machine"};
    // A blank line keeps the shipped name: a page must never lose its facility's name.
    read.facilityName = Trim(GetConfigValue("FACILITY=", text)).substr(0, kLongestFacilityName);
    if (read.facilityName.empty()) read.facilityName = kShippedFacilityName;
    read.facilityAddress =
        Trim(GetConfigValue("FACILITYADDRESS=", text)).substr(0, kLongestFacilityAddress);
    read.allowedClients = Trim(GetConfigValue("ALLOW=", text));
    // The parsed filter is dropped and only the text is kept; parsing here makes a bad entry end
    // the start.
    if (Result<ClientFilter> allowed = ClientFilter::Parse(read.allowedClients); !allowed)
        return allowed.failure();
    read.tlsCertificate = Trim(GetConfigValue("TLSCERT=", text));
    read.tlsKey = Trim(GetConfigValue("TLSKEY=", text));
    // True when exactly one of the two is set; both or neither pass.
    if (read.tlsCertificate.empty() != read.tlsKey.empty())
        return Failure{0, read.tlsCertificate.empty()
                              ? "TLSKEY= in Config.qvo needs TLSCERT=, the certificate of the key"
                              : "TLSCERT= in Config.qvo needs TLSKEY=, the certificate's "
                                "private key"};
    settings = std::move(read);
    return Ok{};
}

// A file name of Config.qvo: relative ones lie in the install folder.
std::string InstallPath(const std::string& name) {
    return name.starts_with('/') ? name : InstallFolder + name;
}

// Both TLS keys set: the certificate and key are loaded now, so that a faulty one ends the
// start instead of every connection. Every request over TLS is framed: a browser that
// speaks TLS takes nothing else.
Status LoadTls(ServerSettings& settings) {
    // Cleared first, so that neither a missing certificate nor a failed load leaves an earlier
    // context in use.
    settings.tls.reset();
    if (settings.tlsCertificate.empty()) return Ok{};
    Result<std::shared_ptr<TlsContext>> loaded =
        TlsContext::Load(InstallPath(settings.tlsCertificate), InstallPath(settings.tlsKey));
    if (!loaded) return loaded.failure();
    settings.tls = std::move(*loaded);
    // Overrules HTTPHEADERS=, so this must run after ReadSettings has filled `settings`.
    settings.httpHeaders = true;
    return Ok{};
}

void WarnAboutXml() {
    if (!fs::FileExists(InstallFolder + "Config.qvo.xml")) return;
    ShowMessage(LoadText("This QVO version does not support XML files.", kCrLf, 601) +
                LoadText("For more information go to", "  ", 110) + " " +
                std::string(settings::kProductWebAddress));
}

} // namespace

// Initialized at compile time, so no start-up initializer can run before it and have its installed
// picker overwritten.
constinit Hook<void()> LanguagePicker;

// Keys left out here, such as REQUESTTIMEOUT, take their defaults when this text is read back.
std::string NewConfigText(std::string_view languageCode) {
    std::string t;
    for (std::string_view line :
         {std::string_view("IMPLEMENTATION=Charting"), std::string_view("NAME1=MIRENVALE")}) {
        t.append(line).append(kCrLf);
    }
    t.append("ADDRESS=").append(settings::kMakerAddress).append(kCrLf);
    t.append("CITY_ZIP=").append(settings::kMakerCityZip).append(kCrLf);
    t.append("PHONE=").append(settings::kMakerPhone).append(kCrLf);
    t.append("LANGUAGE1=").append(languageCode).append(kCrLf);
    t.append("SERVERPORT=80").append(kCrLf);
    t.append("UPDATES=0-0-0").append(kCrLf);
    t.append("DELAY=100").append(kCrLf);
    t.append("FUNCTION=4162").append(kCrLf);
    return t;
}

// In "SERVERPORT=80" with its CR LF, the key is at 1 and the CR LF at 14; the value starts at 1 +
// 11 = 12 and has 14 - 12 = 2 characters. The "=" in the key keeps FACILITY= from matching
// FACILITYADDRESS=.
std::string GetConfigValue(std::string_view key, std::string_view text) {
    const size_t at = InStr(text, key, 1);
    if (at == 0) return {};
    const size_t end = InStrExact(text, kCrLf, at);
    if (end == 0) return {};
    const size_t from = at + key.size();
    return end > from ? Mid(text, from, end - from) : std::string();
}

Result<bool> LoadConfig(ServerSettings& settings) {
    std::string text;
    bool existed = fs::FileExists(ConfigPath());
    if (existed) {
        Result<std::string> read = fs::ReadTextFile(ConfigPath(), kConfigSizeLimit);
        if (!read) return read.failure();
        text = std::move(*read);
        EnsureCrLf(text);
    } else {
        // Runs before the text is built, because the choice reaches the new file through
        // CurrentLanguage.
        LanguagePicker();
        text = NewConfigText(LanguageCode(CurrentLanguage));
        if (Status written = fs::WriteTextFile(ConfigPath(), text); !written)
            return written.failure();
    }
    if (Status read = ReadSettings(text, settings); !read) return read.failure();
    if (Status tls = LoadTls(settings); !tls) return tls.failure();
    WarnAboutXml();
    return existed;
}

Result<bool> ApplyConfigValue(std::string& text, std::string_view key, std::string_view value) {
    const std::string upper = UCase(key);
    if (upper != "LANGUAGE1" && upper != "SERVERPORT") return true;
    const std::string line = upper + "=" + std::string(value) + kCrLf;
    // `line` carries its own key and CR LF, since the replaced stretch includes both.
    if (InStr(text, upper + "=") != 0) return ReplaceBetween(text, line, upper + "=", kCrLf);
    if (size_t name = InStr(text, "NAME1"); name != 0) {
        // `name` counts from 1 and insert from 0, hence the - 1; the new line pushes NAME1 down
        // whole.
        text.insert(name - 1, line);
    } else {
        text += line;
    }
    return true;
}

bool SaveConfigValue(std::string_view key, std::string_view value) {
    const std::string path = ConfigPath();
    if (!fs::FileExists(path)) {
        ShowMessage(LoadText("Unable to locate this file:", " ", 315) + path);
        return false;
    }
    // The size is checked before reading, so an oversized file gets its own message and is never
    // loaded.
    Result<int64_t> size = fs::FileSize(path);
    if (size && *size > static_cast<int64_t>(kConfigSizeLimit)) {
        ShowMessage("The Config.qvo file is too large");
        return false;
    }
    // A failed size query is passed on as the read's failure, so both end in the same message
    // below.
    Result<std::string> text = size ? fs::ReadTextFile(path) : Result<std::string>(size.failure());
    if (!text) {
        ShowMessage("Unable to read " + path + ": " + text.failure().description);
        return false;
    }
    // Needed before the edit: a key on an unfinished last line could not be replaced, and an
    // appended line would run into it.
    EnsureCrLf(*text);
    Result<bool> applied = ApplyConfigValue(*text, key, value);
    if (!applied || !*applied) return false; // a refused splice writes nothing
    if (Status written = fs::WriteTextFile(path, *text); !written) {
        ShowMessage("Unable to write " + path + ": " + written.failure().description);
        return false;
    }
    return true;
}

} // namespace pelmora
