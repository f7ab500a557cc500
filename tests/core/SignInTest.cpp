// The rules of sign-in that need no server: where a sign-in may send the browser back to,
// which header fields mark a request of another site, which clients ALLOW= lets in, and how
// the header fields are read.
#include <gtest/gtest.h>

#include "platform/net/Tls.h"
#include "server/common/Globals.h"
#include "server/config/ClientFilter.h"
#include "server/pages/SignIn.h"
#include "server/pages/modParsers.h"
#include "server/store/Accounts.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TlsClient.h"

namespace pelmora {
namespace {

// SafeNext either returns the target unchanged or falls back to "/"; it never repairs one.
TEST(SignIn, ReturnsOnlyToAPathOfThisServer) {
    struct Case {
        std::string_view next, kept;
    };
    // The kept targets start with exactly one slash. "//host" is an address without a scheme, and
    // browsers read "/\host" the same way, so both would leave the server. A line break would
    // start a header field of its own in the redirect.
    constexpr Case kCases[] = {
        {"/journal.htm?day=2026-12-18", "/journal.htm?day=2026-12-18"},
        {"/de-DE/journal.htm", "/de-DE/journal.htm"},
        {"", "/"},
        {"journal.htm", "/"},
        {"//elsewhere.example/", "/"},
        {"/\\elsewhere.example/", "/"},
        {"http://elsewhere.example/", "/"},
        {"/a\r\nSet-Cookie: x=1", "/"},
        {"/a\\b", "/"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(signin::SafeNext(c.next), c.kept) << c.next;
    // The 601 characters form a proper path, so length alone sends this one to "/".
    EXPECT_EQ(signin::SafeNext("/" + std::string(600, 'a')), "/");
}

TEST(SignIn, TellsRequestsOfOtherSitesByTheirHeaders) {
    struct Case {
        std::string_view fetchSite, origin, host;
        bool crossSite;
        bool tls = false; // the port speaks TLS
    };
    constexpr Case kCases[] = {
        {"", "https://ward:8443", "ward:8443", false, true},
        {"", "http://ward:8443", "ward:8443", true, true},
        {"", "https://ward:8443", "ward:8443", true, false},
        {"", "", "ward:8080", false},
        {"same-origin", "http://ward:8080", "ward:8080", false},
        {"none", "", "ward:8080", false},
        {"cross-site", "", "ward:8080", true},
        {"same-site", "", "ward:8080", true},
        {"", "http://elsewhere.example", "ward:8080", true},
        {"", "http://ward:8081", "ward:8080", true},
        {"", "null", "ward:8080", true},
        {"", "http://ward:8080", "", true},
        {"", "HTTP://WARD:8080", "ward:8080", false},
    };
    // A port that speaks TLS has a certificate and its key.
    testing::TempFolder dir;
    ASSERT_TRUE(testing::MakeTestCertificate(dir / "cert.pem", dir / "key.pem"));
    ServerSettings plain, tls;
    Result<std::shared_ptr<TlsContext>> context =
        TlsContext::Load(dir / "cert.pem", dir / "key.pem");
    ASSERT_TRUE(context.ok()) << context.failure().description;
    tls.tls = *context;
    for (const Case& c : kCases) {
        PageRequest r;
        // The two settings differ only in the TLS context, so that alone tells CrossSite which
        // scheme to expect. The request holds a pointer, which is why both are declared outside
        // the loop.
        r.Settings = c.tls ? &tls : &plain;
        r.Headers = {.verb = "POST",
                     .session = "",
                     .origin = std::string(c.origin),
                     .fetchSite = std::string(c.fetchSite),
                     .host = std::string(c.host),
                     .contentType = ""};
        EXPECT_EQ(signin::CrossSite(r), c.crossSite) << c.fetchSite << " " << c.origin;
    }
}

TEST(SignIn, ReadsTheHeaderFieldsItNeedsOnce) {
    // The text mixes the forms a client may send: names in any case, blanks around a value, two
    // Cookie lines and a cookie whose name merely begins like the session's. The last Cookie line
    // stands behind the blank line, so it is body and must not replace "tok en".
    const RequestHeaders h = HeadersOf(
        "post /signin HTTP/1.1\r\nHOST: ward:8080\r\ncookie: a=1; pelmora_session=tok en\r\n"
        "Cookie: pelmora_sessionx=no\r\nSec-Fetch-Site: Same-Origin\r\nOrigin:  http://ward:8080 "
        "\r\ncontent-type: application/x-www-form-urlencoded\r\n\r\nCookie: pelmora_session=body");
    EXPECT_EQ(h.verb, "POST");
    EXPECT_EQ(h.host, "ward:8080");
    EXPECT_EQ(h.session, "tok en");
    EXPECT_EQ(h.fetchSite, "same-origin");
    EXPECT_EQ(h.origin, "http://ward:8080");
    EXPECT_EQ(h.contentType, "application/x-www-form-urlencoded");
    // Bare line feeds end the header as well as CR LF pairs do.
    EXPECT_EQ(BodyOf("GET / HTTP/1.1\nHost: x\n\nname=a"), "name=a");
    // A name has to match from its start, so "xname" is passed over. The plus becomes a space and
    // %FC the single byte 0xFC, not a UTF-8 pair.
    EXPECT_EQ(FormValue("xname=no&name=Greta+L%FC&password=a%26b", "name"), "Greta L\xFC");
    // Fields are split before they are decoded; the other way round, %26 would cut the password to
    // "a".
    EXPECT_EQ(FormValue("name=a&password=a%26b", "password"), "a&b");
    EXPECT_EQ(FormValue("corrects=", "corrects"), "");
}

TEST(SignIn, LetsInOnlyTheClientsAllowNames) {
    // Entries may be separated by a comma or by a space alone, and an entry without a prefix names
    // one address.
    Result<ClientFilter> filter = ClientFilter::Parse("192.168.10.0/24, 127.0.0.1 10.0.0.0/8");
    ASSERT_TRUE(filter.ok());
    for (auto [address, allowed] : {std::pair{"192.168.10.7", true},
                                    {"192.168.11.7", false},
                                    {"127.0.0.1", true},
                                    {"127.0.0.2", false},
                                    {"10.200.1.1", true},
                                    {"not an address", false}})
        EXPECT_EQ(filter->Allows(address), allowed) << address;
    // With no entries there is no restriction; a prefix of 0 bits compares nothing and comes to
    // the same.
    EXPECT_TRUE(ClientFilter::Parse("")->Allows("203.0.113.9"));
    EXPECT_TRUE(ClientFilter::Parse("0.0.0.0/0")->Allows("203.0.113.9"));
    // A mistyped entry fails the whole list, so it cannot quietly become a wider or narrower
    // filter.
    for (std::string_view bad : {"192.168.10.0/33", "192.168.10", "ward", "10.0.0.0/", "1.2.3.4/x"})
        EXPECT_FALSE(ClientFilter::Parse(bad).ok()) << bad;
}

TEST(SignIn, HashesPasswordsWithArgon2idAndChecksThem) {
    Result<std::string> hash = accounts::HashPassword("correct horse 42");
    ASSERT_TRUE(hash.ok());
    EXPECT_TRUE(hash->starts_with("$argon2id$"));
    EXPECT_EQ(hash->find("correct horse"), std::string::npos);
    EXPECT_TRUE(accounts::PasswordMatches(&*hash, "correct horse 42"));
    EXPECT_FALSE(accounts::PasswordMatches(&*hash, "correct horse 43"));
    // The hash is passed by pointer so that a missing one can be null, and null matches no
    // password.
    EXPECT_FALSE(accounts::PasswordMatches(nullptr, "correct horse 42"));
    EXPECT_FALSE(accounts::HashPassword("short").ok());
    EXPECT_NE(accounts::NewToken(), accounts::NewToken());
    EXPECT_EQ(accounts::NewToken().size(), 43u);
}

} // namespace
} // namespace pelmora
