#include "modParsers.h"

#include "common/Log.h"
#include "common/Result.h"
#include "common/Text.h"
#include "server/localization/Languages.h"

namespace pelmora {

namespace {

constexpr std::string_view kEscapedCharacters = "+!@#$%&*=\\/<>?'\"";
constexpr std::string_view kLanguageHeader = "Accept-Language: ";
constexpr std::string_view kAbsoluteTarget = "http://";
// Positions are counted in 16 bits; a longer text cannot be walked.
constexpr size_t kMaxPosition = 32767;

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

} // namespace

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

} // namespace pelmora
