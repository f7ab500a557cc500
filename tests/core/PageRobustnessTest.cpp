/*
 * Sends 400 random requests through HandleRequest and checks what the fake socket recorded.
 * RandomText joins pieces from a fixed list, once for request targets and once for page markup, so
 * the input is often close to valid. Requests for the random page alternate with requests for
 * random targets, and both pages with random markup are rewritten before each request.
 */
#include <gtest/gtest.h>

#include <random>

#include "server/pages/modAspServer.h"
#include "tests/support/FakeSockets.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/TempFolder.h"

namespace pelmora {
namespace {

// Adds whole pieces until the length is reached, so the result can overshoot by part of the last
// piece; a length of 0 gives an empty text. The list must not be empty, as its size is the
// divisor.
std::string RandomText(std::mt19937& random, const std::vector<std::string>& alphabet,
                       size_t length) {
    std::string text;
    while (text.size() < length)
        text += alphabet[random() % alphabet.size()];
    return text;
}

// Random request targets and random page markup against a small install folder: nothing
// crashes or hangs, every request gets at most one reply, and no reply ever holds the
// secret that lies beside the install folder.
TEST(PageEngine, SurvivesRandomRequestsAndMarkup) {
    testing::TempFolder outside;
    // The three extensions cover the three ways of serving a file: as plain text, as an expanded
    // page and as a picture.
    outside.Write("secret.txt", "SECRET");
    outside.Write("secret.htm", "SECRET");
    outside.Write("secret.gif", "SECRET");
    testing::TempInstallFolder site;
    // The folder's name is one of the target pieces, because without it no random path could spell
    // the way to the secret.
    const std::string sibling = outside.Name();
    site.Write("in/a.txt", "a");
    site.Write("in/de-DE/a.txt", "german a");
    site.Write("p.gif", "GIF89a");
    site.Write("head.htm", "<b>head</b>");

    // Besides path separators and dots, the pieces hold escapes, a drive, a NUL byte and a
    // 300-character run. The NUL is built as a std::string because a plain literal would end at
    // it.
    const std::vector<std::string> targetParts = {"/",
                                                  "\\",
                                                  "..",
                                                  ".",
                                                  "in",
                                                  "de-DE",
                                                  sibling,
                                                  "secret",
                                                  ".txt",
                                                  ".htm",
                                                  ".gif",
                                                  "echo",
                                                  "?",
                                                  "%2e",
                                                  "%2F",
                                                  "C:",
                                                  std::string(1, '\0'),
                                                  "a",
                                                  "p",
                                                  "page",
                                                  std::string(300, 'x'),
                                                  "http://",
                                                  ":80",
                                                  " "};
    // These are fragments of include directives and method blocks, so unclosed, nested and
    // misordered markup turns up along with whole blocks.
    const std::vector<std::string> markupParts = {
        "<!--#include ", "file=\"",     "head.htm", "\"",   "-->",
        "<div ",         "method=",     "'",        "qvo.", "hdx.",
        "welcome",       "PostUpdates", "(",        ")",    ">",
        "</div>",        "<div>",       "a",        " ",    "."};
    const std::string languages[] = {"", "de-DE", "fr", "en-US;q=1", "it-IT,en"};

    testing::FakeSockets sockets;
    testing::LogRecorder log;
    // The seed is fixed, so the same pieces are drawn in each run and a failing round can be
    // repeated.
    std::mt19937 random(1812);
    for (int round = 0; round < 400; ++round) {
        site.Write("page.htm", RandomText(random, markupParts, random() % 600));
        // The welcome method inserts this file, so the text it brings into a page is random markup
        // as well.
        site.Write("welcome.htm", RandomText(random, markupParts, random() % 100));
        // Every other request asks for the random page itself, so its markup is expanded.
        const std::string target = round % 2 ? RandomText(random, targetParts, 1 + random() % 40)
                                             : "/page.htm?" + std::to_string(round);
        std::string text = "GET " + target +
                           " HTTP/1.1\r\nAccept-Language: " + languages[random() % 5] + "\r\n\r\n";
        // Rounds divisible by 50 are even, so the long body goes with a request for the random
        // page.
        if (round % 50 == 0) text += std::string(31000, 'y'); // a long body line
        // Connects again each round, since a refused file type closes the socket.
        sockets.Connect(1);
        // Sends add up on the socket, so the count before the request tells whether this round
        // brought a reply.
        const size_t before = sockets.Sends(1).size();
        HandleRequest(sockets, 1, text);
        const std::vector<std::string>& sends = sockets.Sends(1);
        ASSERT_LE(sends.size(), before + 1) << text;
        // A round without a reply is allowed, as refused types and missing pictures get none.
        if (sends.size() > before) {
            EXPECT_EQ(sends.back().find("SECRET"), std::string::npos) << text;
        }
    }
}

} // namespace
} // namespace pelmora
