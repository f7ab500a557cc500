// Arbitrary page texts through the page engine, in memory: include directives, then method
// blocks, with the real splicing and limits. Checks that a page without markup stays as it
// is and that no expansion takes a page beyond the size limit. Included files come from a
// small folder made once (the engine resolves include names against the current folder),
// and the "welcome" method reads its page there, so nothing is written per input.
//
// The transaction report waits in three pauses of several milliseconds each before it
// builds its text; its stand-in here has the report's shape and length, and the report's
// own text handling is fuzzed by the form-decoding target.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/Splice.h"
#include "common/Text.h"
#include "server/methods/ServerMethods.h"
#include "server/pages/ActivePage.h"
#include "server/pages/modAspServer.h"
#include "server/pages/modParsers.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/support/FakeSockets.h"
#include "tests/support/TempFolder.h"

namespace {

using pelmora::fuzzing::Require;
using pelmora::testing::FakeSockets;
using pelmora::testing::TempInstallFolder;

constexpr size_t kPageLimit = 32000;
constexpr int16_t kSocket = 1;

const std::string kReportStandIn =
    "Time of transaction: <FONT class=Data>2003/06/15 10:30</FONT><br>\r\n"
    "Service provided by: <FONT class=Data>Petra Quist </FONT><br>\r\n"
    "Service provided for: <FONT class=Data>Room 12 </FONT><br>\r\n"
    "Services: <FONT class=Data>Bath </FONT>\r\n";

struct Surroundings {
    TempInstallFolder site;
    FakeSockets sockets;
    pelmora::PageRequest request;

    Surroundings() {
        // An include may name any file; one that waits for input must not stall a run.
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) ::dup2(null, STDIN_FILENO);

        site.Write("head.htm", "<head><title>Care log</title></head>");
        site.Write("nested.htm", "<p><!--#include file=\"head.htm\"--></p>");
        site.Write("loop.htm", "<!--#include file=\"loop.htm\"-->");
        site.Write("block.htm", "<div method=\"qvo.PostTrans()\">report</div>");
        site.Write("inc/Menu.htm", "<ul><li>menu</li></ul><div method=qvo.welcome></div>");
        site.Write("large.htm", std::string(20000, 'x'));
        site.Write("welcome.htm", "<p>welcome <div method='hdx.PostUpdates()'></div></p>");
        site.Write("de-DE/welcome.htm",
                   "<p>willkommen <div method=qvo.PostTrans>x</div><!--#include "
                   "file=\"head.htm\"--></p>");
        pelmora::RegisterServerMethods();
        sockets.Connect(kSocket);
        request =
            pelmora::ParseRequest("GET /index.htm HTTP/1.1\r\nAccept-Language: de-DE\r\n\r\n");
        request.SocketIndex = kSocket;
    }
};

std::string RunMethod(Surroundings& s, std::string_view name) {
    if (pelmora::EqualsIgnoreCase(name, "PostTrans")) return kReportStandIn;
    return pelmora::RunMethod(s.sockets, name, std::string(), s.request).text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Surroundings surroundings;
    if (size > kPageLimit) return 0;
    const std::string input = pelmora::fuzzing::Text(data, size);
    std::string page = input;
    const pelmora::Status expanded = pelmora::ExpandPage(
        page, [](std::string_view name) { return RunMethod(surroundings, name); });
    if (pelmora::InStr(input, "<!--#include ") == 0 && pelmora::InStr(input, "<div ") == 0)
        Require(expanded.ok() && page == input, "a page without markup stays as it is");
    // A splice is made only while the page stays below the limit, and each kind of
    // expansion stops at its first refusal, so at most two markers can push it beyond.
    Require(page.size() < std::max(size, kPageLimit) + 2 * pelmora::kTooLargeMarker.size(),
            "an expanded page stays within the limit and two markers");
    return 0;
}
