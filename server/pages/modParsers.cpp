#include "modParsers.h"

#include "common/Limits.h"
#include "common/Log.h"
#include "common/Result.h"
#include "common/Text.h"
#include "server/localization/Languages.h"
#include "server/transactions/modLookup.h"

namespace pelmora {

namespace {

constexpr std::string_view kEscapedCharacters = "+!@#$%&*=\\/<>?'\"";
constexpr std::string_view kLanguageHeader = "Accept-Language: ";
constexpr std::string_view kAbsoluteTarget = "http://";
// Positions are counted in 16 bits; a longer text cannot be walked.
constexpr size_t kMaxPosition = limits::kHighestSmallNumber;

struct Target {
    std::string path;
    std::string fileName;
    std::string query;
};

// The request line without the method word: POST is five characters with its blank, and
// every other method is taken to be the four of "GET ".
std::string TargetPart(std::string_view requestLine, std::string& method) {
    if (StartsWithIgnoreCase(requestLine, "Post ")) {
        method = "Post";
        return Mid(requestLine, 6);
    }
    method = "Get";
    return Mid(requestLine, 5);
}

// A proxy-style absolute target loses its scheme, host and port.
std::string DropHost(const std::string& folder) {
    if (!StartsWithIgnoreCase(folder, kAbsoluteTarget)) return folder;
    const size_t slash = InStr(folder, "/", kAbsoluteTarget.size() + 1);
    return slash != 0 ? Mid(folder, slash + 1) : Mid(folder, kAbsoluteTarget.size());
}

Target SplitTarget(std::string part) {
    Target t;
    if (size_t http = InStrRev(part, " HTTP"); http != 0) part = Left(part, http - 1);
    if (size_t question = InStr(part, "?"); question != 0) {
        t.query = Mid(part, question + 1);
        part = Left(part, question - 1);
    }
    const size_t slash = InStrRev(part, "/");
    if (slash == 0) {
        t.fileName = part;
        return t;
    }
    t.fileName = Mid(part, slash + 1);
    t.path = DropHost(Left(part, slash));
    if (!t.path.empty() && t.path.front() == '/') t.path.erase(0, 1);
    return t;
}

std::string ExtensionOf(const std::string& fileName) {
    if (size_t dot = InStr(fileName, "."); dot != 0) return Mid(fileName, dot + 1);
    return fileName.empty() ? "/" : "";
}

// The comma is looked for before the semicolon, whichever stands first.
std::string LanguageFrom(std::string value) {
    if (size_t comma = InStr(value, ","); comma != 0)
        value = Left(value, comma - 1);
    else if (size_t semicolon = InStr(value, ";"); semicolon != 0)
        value = Left(value, semicolon - 1);
    return LanguageCode(LanguageNumber(value));
}

// Every line ending in CR LF, the request line and body lines included, is rendered (when
// `raw` is given) and may carry the language header; the last such header wins.
std::string_view LanguageValue(std::string_view text, std::string* raw) {
    std::string_view languageValue;
    size_t pos = 1;
    for (size_t end; (end = InStrExact(text, kCrLf, pos)) != 0; pos = end + kCrLf.size()) {
        const std::string_view line = text.substr(pos - 1, end - pos);
        if (StartsWithIgnoreCase(line, kLanguageHeader))
            languageValue = line.substr(kLanguageHeader.size());
        if (raw) *raw += HtmlEscape(line) + "<br>";
    }
    if (raw && pos <= text.size()) *raw += HtmlEscape(text.substr(pos - 1)) + "<br>";
    return languageValue;
}

Result<PageRequest> Parse(std::string_view text, bool withRawData) {
    if (text.size() > kMaxPosition) return OverflowFailure();
    const size_t lineEnd = InStrExact(text, kCrLf);
    if (lineEnd == 0) return MakeFailure(failure::kInvalidCall);

    PageRequest r;
    r.RequestLine = Left(text, lineEnd - 1);
    Target target = SplitTarget(TargetPart(r.RequestLine, r.Method));
    r.Path = std::move(target.path);
    r.FileName = std::move(target.fileName);
    r.Query = std::move(target.query);
    r.Extension = ExtensionOf(r.FileName);

    r.Language = LanguageFrom(std::string(LanguageValue(text, withRawData ? &r.RawData : nullptr)));
    if (withRawData)
        for (const std::string& value :
             {r.Method, HtmlEscape(r.Path), r.FileName, HtmlEscape(r.Query), r.Language})
            r.RawData += value + "<br>";
    return r;
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The value of cookie `name` in a Cookie header's value ("a=1; b=2").
std::string_view CookieValue(std::string_view cookies, std::string_view name) {
    std::string_view found;
    while (!cookies.empty()) {
        const size_t semicolon = cookies.find(';');
        const std::string_view pair = TrimBlanks(cookies.substr(0, semicolon));
        const size_t equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == name)
            found = pair.substr(equals + 1);
        if (semicolon == std::string_view::npos) break;
        cookies.remove_prefix(semicolon + 1);
    }
    return found;
}

} // namespace

std::string VerbOf(std::string_view text) {
    std::string verb;
    for (char c : text.substr(0, text.find_first_of(" \r\n")))
        verb += UpperCase(c);
    return verb;
}

RequestHeaders HeadersOf(std::string_view text) {
    RequestHeaders h;
    const size_t lineEnd = text.find('\n');
    h.verb = VerbOf(text);
    if (lineEnd == std::string_view::npos) return h;
    for (size_t pos = lineEnd + 1; pos < text.size();) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) break;
        pos = end + 1;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = line.substr(0, colon);
        const std::string value(TrimBlanks(line.substr(colon + 1)));
        if (EqualsIgnoreCase(name, "Cookie")) {
            // A second Cookie line adds its cookies; the session's is looked for in each.
            if (const std::string_view s = CookieValue(value, "pelmora_session"); !s.empty())
                h.session = std::string(s);
        } else if (EqualsIgnoreCase(name, "Origin")) {
            h.origin = value;
        } else if (EqualsIgnoreCase(name, "Sec-Fetch-Site")) {
            for (char c : value)
                h.fetchSite += FoldCase(c);
        } else if (EqualsIgnoreCase(name, "Host")) {
            h.host = value;
        } else if (EqualsIgnoreCase(name, "Content-Type")) {
            h.contentType = value;
        }
    }
    return h;
}

std::string FormEncode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : value) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

size_t HeaderEnd(std::string_view text) {
    for (size_t pos = text.find('\n'); pos != std::string_view::npos; pos = text.find('\n', pos)) {
        ++pos;
        if (pos < text.size() && text[pos] == '\n') return pos + 1;
        if (pos + 1 < text.size() && text[pos] == '\r' && text[pos + 1] == '\n') return pos + 2;
    }
    return std::string_view::npos;
}

std::string_view BodyOf(std::string_view text) {
    const size_t end = HeaderEnd(text);
    return end == std::string_view::npos ? std::string_view() : text.substr(end);
}

PageRequest ParseRequest(std::string_view requestText, bool withRawData) {
    Result<PageRequest> parsed = Parse(requestText, withRawData);
    if (parsed) return std::move(*parsed);
    ReportError(parsed.failure().number, "Winsck_DataArrival");
    return PageRequest{};
}

std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (kEscapedCharacters.find(c) == std::string_view::npos) {
            out += c;
            continue;
        }
        out += "&#";
        out += std::to_string(static_cast<unsigned char>(c));
        out += ';';
    }
    return out;
}

const ServerSettings& SettingsOf(const PageRequest& request) {
    static const ServerSettings none;
    return request.Settings ? *request.Settings : none;
}

} // namespace pelmora
