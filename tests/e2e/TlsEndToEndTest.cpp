// The real server program with TLSCERT= and TLSKEY=, on a certificate made for the test: the
// same replies as a plain framed server, byte for byte; old versions, plain HTTP and clients
// that never finish a handshake get no page, and do not stop the service; a certificate or
// key that cannot be used ends the start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

#include "ManyClients.h"
#include "ServerProcess.h"
#include "tests/support/FramedSite.h"
#include "tests/support/HttpReply.h"
#include "tests/support/RequestText.h"
#include "tests/support/TlsClient.h"

namespace pelmora {
namespace {

using namespace std::chrono_literals;
using testing::Get;
using testing::HttpReply;
using testing::ParseHttpReply;
using testing::ServerOptions;
using testing::ServerProcess;
using testing::TempFolder;
using testing::TlsClient;
using testing::TlsClientOptions;

// The names are those WriteSecureSite gives its files, and the lines end in CR LF so that they can
// be joined to another configuration line.
constexpr char kTlsLines[] = "TLSCERT=cert.pem\r\nTLSKEY=key.pem\r\n";

// A picture just below the largest one served, of bytes that show any piece out of place.
std::string WardPicture() {
    std::string picture(499000, '\0');
    // 31 is odd, so the first term runs through all 256 byte values before it repeats, and the
    // second shifts that pattern by one every 997 bytes. Byte 256 is 0 like byte 0, but byte 1024
    // is 1, so a block sent twice, left out or swapped with another shows up in a comparison.
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<char>((i * 31 + i / 997) % 256);
    return picture;
}

// The framed test site with that picture, whose time is the site's own.
void WriteSite(const TempFolder& folder) {
    testing::WriteFramedSite(folder);
    folder.Write("img/ward.jpg", WardPicture());
    // Set after the write, which moves the modification time itself. The two servers' folders are
    // filled at different moments, and a header drawn from the file's time would otherwise differ
    // between their replies.
    const timespec times[2] = {{testing::kFramedSiteFileTime, 0},
                               {testing::kFramedSiteFileTime, 0}};
    ::utimensat(AT_FDCWD, (folder / "img/ward.jpg").c_str(), times, 0);
}

// That site and a certificate for it; false when none could be made.
bool WriteSecureSite(const TempFolder& folder) {
    WriteSite(folder);
    return testing::MakeTestCertificate(folder / "cert.pem", folder / "key.pem");
}

// With maxVersion 0 and no cipher list the connection settles on TLS 1.3, which the resumption
// test relies on; that test changes nothing here but resume.
TlsClientOptions Trusting(const TempFolder& folder) {
    return {.trustedCertificate = folder / "cert.pem",
            .maxVersion = 0,
            .offerHttp11 = true,
            .resume = nullptr,
            .ciphers = {}};
}

// Its headers but the date, which moves between the two servers' replies.
std::vector<std::pair<std::string, std::string>> Undated(const HttpReply& reply) {
    // Order and repeats are kept, so comparing two of these lists also compares the order in which
    // the headers were sent.
    std::vector<std::pair<std::string, std::string>> headers;
    for (const auto& header : reply.headers)
        if (header.first != "Date") headers.push_back(header);
    return headers;
}

// One plain and one TLS server, on folders with the same site, are started once and shared by the
// tests of this suite. A test must therefore leave the secure server able to serve, which TearDown
// checks after each one.
class TlsEndToEnd : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        plainFolder_ = new TempFolder;
        secureFolder_ = new TempFolder;
        // The outcome is kept, not asserted here, so that SetUp can report it as a failure of the
        // test that is about to run.
        certificateMade_ = WriteSecureSite(*secureFolder_);
        WriteSite(*plainFolder_);
        plain_ = new ServerProcess(*plainFolder_, ServerOptions{.config = "HTTPHEADERS=1\r\n"});
        // Framing is not asked for: over TLS it is always on.
        secure_ = new ServerProcess(
            *secureFolder_, ServerOptions{.config = std::string("HTTPHEADERS=0\r\n") + kTlsLines});
    }
    static void TearDownTestSuite() {
        // The servers go before the folders they were started on.
        delete secure_;
        delete plain_;
        delete secureFolder_;
        delete plainFolder_;
    }
    void SetUp() override {
        // Checked before the servers, because a missing certificate is the likely cause when the
        // secure one does not listen. A failure here keeps the test's body from running.
        ASSERT_TRUE(certificateMade_) << "the openssl command made no certificate";
        ASSERT_TRUE(plain_->listening());
        ASSERT_TRUE(secure_->listening()) << secure_->StandardError();
    }
    void TearDown() override { EXPECT_TRUE(AnswersOverTls()); }

    // Opens a new connection with a full handshake for the one request, so calls share no TLS
    // state.
    static std::string Secure(const std::string& request) {
        TlsClient client(secure_->port(), Trusting(*secureFolder_));
        return client.Exchange(request);
    }
    static ::testing::AssertionResult AnswersOverTls() {
        // Asked first, so that a server that died is reported with its exit status and not as a
        // style sheet that failed to come.
        if (std::optional<int> status = secure_->ExitStatus())
            return ::testing::AssertionFailure() << "the server ended, status " << *status;
        const HttpReply reply = ParseHttpReply(Secure(Get("/style.css")));
        // The message gives the status alone: a failure that reads 200 means the body was wrong.
        if (reply.status != 200 || reply.body != "body { color: #123; }\r\n")
            return ::testing::AssertionFailure() << "style sheet answered with " << reply.status;
        return ::testing::AssertionSuccess();
    }

    static TempFolder* plainFolder_;
    static TempFolder* secureFolder_;
    static ServerProcess* plain_;
    static ServerProcess* secure_;
    static bool certificateMade_;
};

TempFolder* TlsEndToEnd::plainFolder_ = nullptr;
TempFolder* TlsEndToEnd::secureFolder_ = nullptr;
ServerProcess* TlsEndToEnd::plain_ = nullptr;
ServerProcess* TlsEndToEnd::secure_ = nullptr;
bool TlsEndToEnd::certificateMade_ = false;

TEST_F(TlsEndToEnd, RepliesAreThoseOfAPlainFramedServerByteForByte) {
    const std::string picture = WardPicture();
    const std::string requests[] = {
        Get("/index.htm"),
        Get("/style.css"),
        Get("/img/ward.jpg"),
        Get("/img/photo.jpg"),
        Get("/img/missing.gif"),
        Get("/carelog.csv"),
        Get("/missing.css"),
        "GET /style.css HTTP/1.0\r\n\r\n",
        "HEAD /img/ward.jpg HTTP/1.1\r\nHost: x\r\n\r\n",
    };
    for (const std::string& request : requests) {
        SCOPED_TRACE(request);
        const HttpReply overTls = ParseHttpReply(Secure(request));
        const HttpReply plain = ParseHttpReply(plain_->Request(request).bytes);
        // Stops the test here, since two replies that could not be parsed might compare as equal.
        ASSERT_TRUE(overTls.wellFormed);
        EXPECT_EQ(overTls.status, plain.status);
        EXPECT_EQ(Undated(overTls), Undated(plain));
        // Compared inside EXPECT_TRUE so that a mismatch prints a size and not up to 499000 bytes
        // of picture.
        EXPECT_TRUE(overTls.body == plain.body) << overTls.body.size() << " bytes";
    }
    // The loop shows that the two servers agree; this compares with the bytes written to disk,
    // which catches a mistake both would make.
    const HttpReply ward = ParseHttpReply(Secure(Get("/img/ward.jpg")));
    EXPECT_EQ(ward.Header("Content-Type"), "image/jpeg");
    EXPECT_TRUE(ward.body == picture) << ward.body.size() << " bytes";
    EXPECT_NE(ParseHttpReply(Secure(Get("/index.htm"))).body.find("<p>H</p>"), std::string::npos)
        << "an active page has its includes";
}

TEST_F(TlsEndToEnd, TheConnectionSpeaksHttp11OverTls13EndsWithCloseNotifyAndResumes) {
    TlsClient client(secure_->port(), Trusting(*secureFolder_));
    // Has to come before the session is taken: in TLS 1.3 the server sends its tickets after the
    // handshake, and the client picks them up while it reads.
    client.Exchange(Get("/style.css"));
    EXPECT_EQ(client.NegotiatedProtocol(), "http/1.1");
    EXPECT_EQ(client.Version(), "TLSv1.3");
    // The stream must end with the TLS closing alert. A bare end of the TCP connection could not
    // be told from a reply cut off on its way.
    EXPECT_TRUE(client.AtEnd());
    EXPECT_FALSE(client.CutOff());
    EXPECT_FALSE(client.Resumed());

    // A browser opens a connection for every request here: the next one resumes the session
    // from its ticket instead of a full handshake.
    SSL_SESSION* session = client.Session();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(SSL_SESSION_is_resumable(session), 1);
    TlsClientOptions resuming = Trusting(*secureFolder_);
    resuming.resume = session;
    TlsClient next(secure_->port(), resuming);
    EXPECT_EQ(ParseHttpReply(next.Exchange(Get("/style.css"))).status, 200);
    EXPECT_TRUE(next.Resumed());
    // The test gives up its reference once the second connection has finished with the session.
    SSL_SESSION_free(session);
}

TEST_F(TlsEndToEnd, OldVersionsWeakCiphersAndPlainHttpGetNoPage) {
    struct Case {
        const char* what;
        int maxVersion;
        std::string ciphers;
        const char* refusal; // the client library's reason; empty: the page comes
    };
    // The cipher cases are held to TLS 1.2 because TLS 1.3 has its own suites and would be agreed
    // on regardless of this list. The last two share that limit and succeed, so the refusals
    // before them come from the cipher and not from the version.
    const Case cases[] = {
        {"TLS 1.0", TLS1_VERSION, "", "protocol version"},
        {"TLS 1.1", TLS1_1_VERSION, "", "protocol version"},
        {"TLS 1.2 without forward secrecy", TLS1_2_VERSION, "AES128-GCM-SHA256:AES256-SHA",
         "handshake failure"},
        {"TLS 1.2 with a CBC cipher", TLS1_2_VERSION, "ECDHE-ECDSA-AES128-SHA",
         "handshake failure"},
        {"TLS 1.2 with ECDHE and AES-GCM", TLS1_2_VERSION, "ECDHE-ECDSA-AES128-GCM-SHA256", ""},
        {"TLS 1.2 with ECDHE and ChaCha20", TLS1_2_VERSION, "ECDHE-ECDSA-CHACHA20-POLY1305", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TlsClient client(secure_->port(), {.trustedCertificate = {},
                                           .maxVersion = c.maxVersion,
                                           .offerHttp11 = true,
                                           .resume = nullptr,
                                           .ciphers = c.ciphers});
        const HttpReply reply = ParseHttpReply(client.Exchange(Get("/style.css")));
        if (*c.refusal != '\0') {
            EXPECT_TRUE(client.Failed());
            EXPECT_NE(client.FailureReason().find(c.refusal), std::string::npos)
                << client.FailureReason();
            EXPECT_TRUE(client.Received().empty());
        } else {
            EXPECT_EQ(reply.status, 200) << client.FailureReason();
            EXPECT_EQ(client.Version(), "TLSv1.2");
            // Holds because the accepted cases name a single cipher; with a longer list the agreed
            // one would be just a part of the string.
            EXPECT_EQ(client.Cipher(), c.ciphers);
        }
    }
    // Plain HTTP sent to the TLS port. The answer is a redirect to the root on the same port, with
    // the path and query dropped: /index.htm?cmt=fall leads to / alone.
    const testing::Reply plain = secure_->Request(Get("/index.htm?cmt=fall"));
    EXPECT_TRUE(plain.closedByServer);
    const HttpReply pointer = ParseHttpReply(plain.bytes);
    EXPECT_EQ(pointer.status, 302);
    EXPECT_EQ(pointer.Header("Location"),
              "https://carehost:" + std::to_string(secure_->port()) + "/");
    EXPECT_EQ(plain.bytes.find("Care"), std::string::npos) << "no page goes out in plain text";
    EXPECT_EQ(plain.bytes.find("fall"), std::string::npos) << "nor what the request carried";
}

TEST_F(TlsEndToEnd, IdleGarbageAndHalfHandshakesDoNotStopTheService) {
    constexpr int kEach = 100; // three kinds: 300 connections held open at once
    // Asks for 600 descriptors: 300 for the connections held below and as many to spare.
    if (!testing::AllowDescriptors(4 * kEach + 200))
        GTEST_SKIP() << "this process may not open " << 3 * kEach << " connections";
    // The cut hello is built with its length, 11, because it contains zero bytes; taken as a plain
    // C string it would end after 4.
    const std::string kinds[] = {
        "",                                          // connects and says nothing
        "\x01\x02garbage that is no TLS record\r\n", // neither TLS nor HTTP
        std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11), // a hello cut short
    };
    // Owning the clients here keeps their connections open until the test's body ends, so the
    // requests below compete with all 300.
    std::vector<std::unique_ptr<testing::LoopbackClient>> hostile;
    for (int i = 0; i < kEach; ++i)
        for (const std::string& bytes : kinds) {
            hostile.push_back(std::make_unique<testing::LoopbackClient>(secure_->port()));
            if (!bytes.empty()) hostile.back()->Send(bytes);
        }
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(AnswersOverTls()) << "while " << hostile.size() << " connections are held";
    for (const auto& client : hostile)
        EXPECT_TRUE(client->Connected());
}

// The handshake is part of the time a connection has for its request: a client that stops
// in the middle of it is closed.
TEST(TlsWithATimeLimit, AClientThatStopsMidHandshakeIsClosedInTime) {
    TempFolder folder;
    ASSERT_TRUE(WriteSecureSite(folder));
    // A server of its own, since the shared one is started without REQUESTTIMEOUT.
    ServerProcess server(folder,
                         ServerOptions{.config = std::string("REQUESTTIMEOUT=1\r\n") + kTlsLines});
    ASSERT_TRUE(server.listening()) << server.StandardError();
    const std::string partials[] = {
        std::string(), std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11)};
    for (const std::string& partial : partials) {
        testing::LoopbackClient client(server.port());
        ASSERT_TRUE(client.Connected());
        client.Send(partial);
        // Ten seconds is the test's patience, set well above the limit of 1 so that a slow machine
        // does not fail it.
        EXPECT_TRUE(client.ReadUntilEnd(10s)) << partial.size() << " bytes sent";
        EXPECT_EQ(client.Received(), "");
    }
    // This test has no fixture to check the server afterwards, so it makes sure itself that a
    // proper client is still served.
    TlsClient client(server.port(), Trusting(folder));
    EXPECT_EQ(ParseHttpReply(client.Exchange(Get("/style.css"))).status, 200);
}

TEST(TlsStartup, ACertificateOrKeyThatCannotBeUsedEndsTheStart) {
    struct Case {
        const char* name;
        std::string config;
        const char* told; // on standard error
    };
    // Where a case names a file that exists, that file is usable by itself, so the start can fail
    // just for the reason named.
    const Case cases[] = {
        {"a key others may read", "TLSCERT=cert.pem\r\nTLSKEY=open-key.pem\r\n",
         "may be read or written by others than its owner"},
        {"the key of another certificate", "TLSCERT=cert.pem\r\nTLSKEY=other-key.pem\r\n",
         "is not the one of the certificate"},
        {"a certificate that cannot be read", "TLSCERT=missing.pem\r\nTLSKEY=key.pem\r\n",
         "TLSCERT"},
        {"a certificate without its key", "TLSCERT=cert.pem\r\n", "needs TLSKEY="},
        {"a key without its certificate", "TLSKEY=key.pem\r\n", "needs TLSCERT="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ASSERT_TRUE(WriteSecureSite(folder));
        ASSERT_TRUE(testing::MakeTestCertificate(folder / "other.pem", folder / "other-key.pem"));
        // The same key as key.pem, which fits the certificate. Mode 0644 lets group and others
        // read it, and that is the one thing wrong with it.
        folder.Write("open-key.pem", folder.Read("key.pem"));
        ::chmod((folder / "open-key.pem").c_str(), 0644);
        ServerProcess server(folder, ServerOptions{.config = c.config});
        EXPECT_FALSE(server.listening());
        // Waits up to 30 seconds for the program to end by itself; not listening would also be
        // true of one that hangs.
        const std::optional<int> status = server.ExitStatus(30s);
        ASSERT_TRUE(status.has_value()) << "still running";
        EXPECT_EQ(*status, 1);
        EXPECT_NE(server.StandardError().find(c.told), std::string::npos) << server.StandardError();
    }
}

} // namespace
} // namespace pelmora
