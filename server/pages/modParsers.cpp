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
constexpr std::string_view kAbsoluteTarget = "http://";
// Positions are counted in 16 bits; a longer text cannot be walked.
constexpr size_t kMaxPosition = limits::kHighestSmallNumber;

// `path` has lost one leading "/" but keeps its trailing one: "/docs/a.htm" gives "docs/" and
// "a.htm", and "/a.htm" an empty path.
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
    // HEAD and other methods also read "Get" from here on; the word really sent is kept by VerbOf
    // in Headers.verb.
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
    // The version is cut from the end, then the query at the first "?", and only then is the last
    // "/" sought; otherwise a slash in "HTTP/1.1" or in the query would be taken for the folder's
    // end.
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

// Counts from the first dot, so "a.b.htm" gives "b.htm". An empty name gives "/", the route of a
// folder's page, and a name without a dot gives an empty extension, under which "signin" and
// "signout" are routed.
std::string ExtensionOf(const std::string& fileName) {
    if (size_t dot = InStr(fileName, "."); dot != 0) return Mid(fileName, dot + 1);
    return fileName.empty() ? "/" : "";
}

// The comma is looked for before the semicolon, whichever stands first.
std::string LanguageFrom(std::string value) {
    // "de-CH,de;q=0.9" is cut to "de-CH", and "de;q=0.9" to "de".
    if (size_t comma = InStr(value, ","); comma != 0)
        value = Left(value, comma - 1);
    else if (size_t semicolon = InStr(value, ";"); semicolon != 0)
        value = Left(value, semicolon - 1);
    return LanguageCode(LanguageNumber(value));
}

// Every line ending in CR LF, the request line and body lines included, is rendered; so is
// what follows the last of them. `requestLine` stands for the first.
std::string RawLines(const RequestHead& head, std::string_view text, std::string_view requestLine) {
    std::string raw;
    size_t start = 0;
    for (size_t end : head.CrLfEnds()) {
        raw += HtmlEscape(start == 0 ? requestLine : text.substr(start, end - start)) + "<br>";
        start = end + kCrLf.size();
    }
    if (start < text.size()) raw += HtmlEscape(text.substr(start)) + "<br>";
    return raw;
}

// `asGet`: the method word of the request line reads "GET", which changes the text's
// length and its request line, and takes away a language header that was that line.
Result<PageRequest> Parse(const RequestHead& head, std::string_view text, bool withRawData,
                          bool asGet) {
    const std::string_view word = asGet ? head.MethodWord() : std::string_view();
    const size_t size = asGet ? text.size() - word.size() + 3 : text.size();
    if (size > kMaxPosition) return OverflowFailure();
    if (!head.HasRequestLine()) return MakeFailure(failure::kInvalidCall);

    PageRequest r;
    r.RequestLine = asGet ? "GET" + head.RequestLine().substr(word.size()) : head.RequestLine();
    Target target = SplitTarget(TargetPart(r.RequestLine, r.Method));
    r.Path = std::move(target.path);
    r.FileName = std::move(target.fileName);
    r.Query = std::move(target.query);
    r.Extension = ExtensionOf(r.FileName);

    const bool languageLost = asGet && head.AcceptLanguageOnRequestLine();
    r.Language = LanguageFrom(languageLost ? std::string() : head.AcceptLanguage());
    if (withRawData) {
        r.RawData = RawLines(head, text, r.RequestLine);
        for (const std::string& value :
             {r.Method, HtmlEscape(r.Path), r.FileName, HtmlEscape(r.Query), r.Language})
            r.RawData += value + "<br>";
    }
    return r;
}

PageRequest Reported(Result<PageRequest> parsed) {
    if (parsed) return std::move(*parsed);
    ReportError(parsed.failure().number, "Winsck_DataArrival");
    return PageRequest{};
}

} // namespace

RequestHeaders HeadersOf(std::string_view text) {
    return RequestHead::Of(text).Headers();
}

std::string_view BodyOf(std::string_view text) {
    return BodyOf(RequestHead::Of(text), text);
}

std::string FormEncode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : value) {
        // Unsigned, because a byte above 0x7F could otherwise give a negative index into kHex. "a
        // b/c" becomes "a+b%2Fc".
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

PageRequest ParseRequest(const RequestHead& head, std::string_view requestText, bool withRawData) {
    return Reported(Parse(head, requestText, withRawData, false));
}

PageRequest ParseRequest(std::string_view requestText, bool withRawData) {
    return ParseRequest(RequestHead::Of(requestText), requestText, withRawData);
}

PageRequest ParseFramedRequest(const RequestHead& head, std::string_view requestText,
                               bool withRawData) {
    const std::string_view method = head.MethodWord();
    if (EqualsIgnoreCase(method, "GET") || EqualsIgnoreCase(method, "POST"))
        return ParseRequest(head, requestText, withRawData);
    // As the text with its method word replaced by "GET".
    PageRequest request = Reported(Parse(head, requestText, withRawData, true));
    if (!request.RequestLine.empty())
        request.RequestLine = head.RequestLine(); // not the empty record
    return request;
}

PageRequest ParseFramedRequest(std::string_view requestText, bool withRawData) {
    return ParseFramedRequest(RequestHead::Of(requestText), requestText, withRawData);
}

std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Bytes above 0x7F are not in the set and pass unchanged, which keeps multi-byte
        // characters whole.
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
