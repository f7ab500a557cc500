// Feeds arbitrary request texts (up to the 32000 bytes the connection layer hands on) to
// the request parser and to the whole page server, over a small install folder that has
// every kind of page: includes, method blocks, language variants, a picture, the report.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/pages/modAspServer.h"
#include "server/pages/modParsers.h"
#include "tests/core/PageTestSupport.h"

namespace {

using pelmora::testing::FakeSockets;
using pelmora::testing::TempInstallFolder;

const TempInstallFolder& Site() {
    static const TempInstallFolder* site = [] {
        auto* s = new TempInstallFolder;
        s->Write("index.htm", "<html><!--#include file=\"inc/head.htm\"-->"
                              "<div method=\"qvo.welcome\"></div><div method=qvo.Other() x>y</div>"
                              "</html>");
        s->Write("inc/head.htm", "<head><!--#include file=\"inc/title.htm\"--></head>");
        s->Write("inc/title.htm", "<title>t</title>");
        s->Write("welcome.htm", "<p>welcome <div method='hdx.PostUpdates()'></div></p>");
        s->Write("de-DE/welcome.htm", "<p>willkommen</p>");
        s->Write("report.asp", "<div method=\"qvo.PostTrans()\">x</div>");
        s->Write("a.txt", "plain");
        s->Write("help/default.htm", "help");
        s->Write("img/a.gif", std::string(1000, 'g'));
        return s;
    }();
    return *site;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Site();
    if (size > 32000) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    pelmora::ParseRequest(text);
    FakeSockets sockets;
    sockets.Connect(1);
    pelmora::HandleRequest(sockets, 1, text);
    return 0;
}
