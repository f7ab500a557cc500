// Arbitrary request texts (up to the 32000 bytes the connection layer hands on) through the
// request parser, in memory, and on to where the named file would lie. Besides memory
// errors it checks the record's own rules: a text without CR LF gives the empty record, and
// every parsed record has a known method and language, a folder that ends in "/", a file
// name without "/" or "?", and the extension that belongs to that file name. And wherever
// the request points, plainly or in its language folder, the location it is given lies in
// the install folder (a small one made once, with a secret beside it).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "server/common/Globals.h"
#include "server/pages/PageFiles.h"
#include "server/pages/SignIn.h"
#include "server/pages/modParsers.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/support/TempFolder.h"

namespace {

using pelmora::fuzzing::EndsWith;
using pelmora::fuzzing::Require;

bool IsKnownLanguage(const std::string& code) {
    return code == "en-US" || code == "de-DE" || code == "fr-FR" || code == "it-IT" ||
           code == "es-ES";
}

struct Site {
    pelmora::testing::TempFolder beside;
    pelmora::testing::TempInstallFolder site;
    std::string root; // without a trailing separator

    Site() {
        beside.Write("secret.txt", "secret");
        site.Write("a.txt", "a");
        site.Write("Help/Index.htm", "help");
        site.Write("help/de-DE/index.htm", "hilfe");
        site.Write("de-DE/a.txt", "german a");
        root = site.path();
    }

    // The folder holds no links, so a location stays inside when its written form does once
    // ".." segments are taken into account. Judged without a system call, so that a name
    // too long for the system is judged too.
    bool Inside(const std::optional<std::string>& location) const {
        if (!location) return true;
        const std::string normal = std::filesystem::path(*location).lexically_normal().string();
        return normal == root || normal.rfind(root + "/", 0) == 0;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Site site;
    if (size > 32000) return 0;
    const std::string text = pelmora::fuzzing::Text(data, size);
    const pelmora::PageRequest r = pelmora::ParseRequest(text);

    if (text.find("\r\n") == std::string::npos) {
        Require(r.Method.empty() && r.Language.empty() && r.Path.empty() && r.FileName.empty() &&
                    r.Extension.empty() && r.Query.empty() && r.RequestLine.empty() &&
                    r.RawData.empty() && r.SocketIndex == 0,
                "a text without CR LF gives the empty record");
        return 0;
    }
    Require(r.RequestLine == text.substr(0, text.find("\r\n")), "request line up to CR LF");
    Require(r.Method == "Get" || r.Method == "Post", "method is Get or Post");
    Require(IsKnownLanguage(r.Language), "language is one of the five codes");
    Require(r.Path.empty() || r.Path.back() == '/', "folder ends in /");
    Require(r.FileName.find_first_of("/?") == std::string::npos, "file name holds no / or ?");
    Require(r.Query.empty() || r.RequestLine.find(r.Query) != std::string::npos,
            "query comes from the request line");
    const size_t dot = r.FileName.find('.');
    if (r.FileName.empty())
        Require(r.Extension == "/", "a folder's extension is /");
    else if (dot == std::string::npos)
        Require(r.Extension.empty(), "no dot, no extension");
    else
        Require(r.Extension == r.FileName.substr(dot + 1), "extension after the first dot");
    Require(EndsWith(r.RawData, r.Language + "<br>"), "raw data ends with the language");
    Require(r.SocketIndex == 0, "the parser leaves the socket index 0");

    Require(site.Inside(pelmora::RequestedLocation(r.Path, r.FileName)) &&
                site.Inside(pelmora::RequestedLocation(r.Path, r.Language + "\\" + r.FileName)),
            "a request's file lies in the install folder");

    // The header fields sign-in reads, the body a form sends, and where a sign-in returns.
    const pelmora::RequestHeaders h = pelmora::HeadersOf(text);
    Require(h.session.find_first_of(";\r\n") == std::string::npos,
            "a cookie value ends at ; or the line");
    Require(h.fetchSite.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos,
            "Sec-Fetch-Site in small letters");
    const std::string_view body = pelmora::BodyOf(text);
    Require(body.empty() || text.ends_with(body), "the body is the end of the request");
    const std::string next = pelmora::signin::SafeNext(pelmora::FormValue(body, "next"));
    Require(next.front() == '/' && (next.size() == 1 || (next[1] != '/' && next[1] != '\\')) &&
                next.find_first_of("\r\n\\") == std::string::npos,
            "a sign-in returns to a path of this server only");

    const std::string escaped = pelmora::HtmlEscape(text);
    Require(escaped.find_first_of("+!@$%*=\\/<>?'\"") == std::string::npos,
            "escaped text holds none of the escaped characters");
    return 0;
}
