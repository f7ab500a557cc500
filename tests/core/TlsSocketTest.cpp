/*
 * Runs a TLS listener and one connection element over loopback against clients that speak TLS 1.3,
 * TLS 1.1 or no TLS at all. The fixture makes a certificate and gives its context to the listener;
 * the accepted element then decrypts what arrives and encrypts what it sends, with the same events
 * as a plain socket. Server and client share one thread, so each wait has to drive both:
 * RunEventsUntil runs the element's side and the client's Pump or ReadAvailable the other. The
 * last test needs no sockets and checks which certificate and key files load.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/net/Tls.h"
#include "platform/net/Winsock.h"
#include "tests/support/LoopbackSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TlsClient.h"

namespace pelmora {
namespace {

using namespace testing;
namespace st = socket_state;

// Every event as a letter (D data, S send complete, E error, C close), and what arrived.
class Recorder : public WinsockEvents {
  public:
    // Keeps a reference to the caller's pointer, not a copy, so the pointer variable has to
    // outlive the recorder.
    explicit Recorder(Winsock*& connection) : connection_(connection) {}
    std::string kinds;
    std::string data;
    void OnConnectionRequest(int16_t, int32_t id) override {
        ASSERT_TRUE(connection_->Accept(id).ok());
    }
    void OnDataArrival(int16_t, int64_t bytes) override {
        kinds += 'D';
        // Takes everything announced, as bytes left behind would turn a later Close into a reset.
        Result<std::string> got = connection_->GetData(bytes);
        ASSERT_TRUE(got.ok());
        data += *got;
    }
    void OnSendComplete(int16_t) override { kinds += 'S'; }
    void OnError(int16_t, int32_t, const std::string&) override { kinds += 'E'; }
    void OnClose(int16_t) override { kinds += 'C'; }

  private:
    Winsock*& connection_;
};

class TlsSocketTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(MakeTestCertificate(folder / "cert.pem", folder / "key.pem"));
        Result<std::shared_ptr<TlsContext>> context =
            TlsContext::Load(folder / "cert.pem", folder / "key.pem");
        ASSERT_TRUE(context.ok()) << context.failure().description;
        // The context is set before Listen, so no client can be accepted without TLS. The
        // connection element gets none of its own and still reports Secure once a client is in.
        listener.SetTls(*context);
        ASSERT_TRUE(listener.Listen().ok());
    }

    TempFolder folder;
    LoopPump loopPump;
    // The order of these members matters: the pointer may take the address of a connection not yet
    // built, the recorder refers to the pointer, and both sockets refer to the recorder. They are
    // destroyed in reverse, so no socket outlives the recorder it reports to.
    Winsock* connectionPointer = &connection;
    Recorder recorder{connectionPointer};
    Winsock listener{0, recorder, SocketLoop()};
    Winsock connection{1, recorder, SocketLoop()};
};

TEST_F(TlsSocketTest, ARequestArrivesDecryptedAndAReplyWithAFileGoesOutWhole) {
    std::string content(1000000, '\0');
    // The pattern repeats every 251 bytes, a prime, so a block of a power of two that is lost,
    // doubled or moved shows up in the comparison.
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 13 % 251);
    folder.Write("picture.bin", content);
    const int fd = ::open((folder / "picture.bin").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);

    TlsClientOptions trusting;
    // The certificate was made for this test, so the client has to be told to trust it.
    trusting.trustedCertificate = folder / "cert.pem";
    TlsClient client(listener.LocalPort(), trusting);
    ASSERT_TRUE(client.Connected());
    const std::string request = "GET /img/a.gif HTTP/1.1\r\nHost: localhost\r\n\r\n";
    client.Send(request);
    // Pump carries the client through its handshake as well, and the request can only arrive after
    // that. A failed client ends the wait at once instead of at the time limit.
    ASSERT_TRUE(RunEventsUntil([&] {
        client.Pump();
        return recorder.data.size() >= request.size() || client.Failed();
    }));
    EXPECT_EQ(recorder.data, request);
    EXPECT_EQ(recorder.kinds, "D") << "the handshake raises no event of its own";
    EXPECT_TRUE(connection.Secure());
    EXPECT_EQ(client.NegotiatedProtocol(), "http/1.1");
    EXPECT_EQ(client.Version(), "TLSv1.3");

    ASSERT_TRUE(connection.SendData("head\r\n\r\n").ok());
    // The UniqueFd takes the descriptor over; the test keeps the bare number only to see later
    // that it was closed.
    ASSERT_TRUE(connection.SendFile(UniqueFd(fd), static_cast<int64_t>(content.size())).ok());
    ASSERT_TRUE(RunEventsUntil([&] {
        client.Pump();
        return recorder.kinds.find('S') != std::string::npos;
    }));
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the element closes the file when done";
    // The 8 bytes of "head\r\n\r\n" and the 1000000 of the file: the count is of the reply's own
    // bytes, without what TLS adds.
    EXPECT_EQ(connection.BytesHanded(), static_cast<int64_t>(8 + content.size()));
    connection.Close();
    ASSERT_TRUE(RunEventsUntil([&] {
        client.Pump();
        // Without close_notify a client cannot tell a finished reply from one that was cut, so the
        // end is awaited before CutOff is asked.
        return client.AtEnd() || client.Failed();
    }));
    EXPECT_FALSE(client.CutOff()) << "a whole reply ends with close_notify";
    EXPECT_TRUE(client.Received() == "head\r\n\r\n" + content);
}

TEST_F(TlsSocketTest, ClientsThatDoNotSpeakTlsAreClosedWithoutAnArrival) {
    struct Case {
        const char* what;
        std::string bytes;      // sent over plain TCP; empty: a TLS 1.1 client
        std::string replyHolds; // what the plain reply must contain
    };
    // Plain HTTP gets a redirect to the https address, built from the Host line if that is a host
    // name and otherwise from the address the client reached. The third case is a record header
    // (handshake, version 3.1, length 5) followed by five bytes that are no handshake; its length
    // of 10 is given because the text holds a zero byte.
    const std::vector<Case> cases = {
        {"plain HTTP", "GET /report.asp?cmt=fall HTTP/1.1\r\nHost: ward-pc:8443\r\n\r\n",
         "https://ward-pc:8443/"},
        {"plain HTTP with a Host line that is no host name",
         "GET / HTTP/1.1\r\nHost: <script>\r\n\r\n", "https://127.0.0.1:"},
        {"garbage that looks like a record", std::string("\x16\x03\x01\x00\x05hello", 10), ""},
        {"a TLS 1.1 client", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.kinds.clear();
        recorder.data.clear();
        if (c.bytes.empty()) {
            TlsClientOptions old;
            // The client offers nothing above TLS 1.1, and the refusal reaches it as an alert
            // about the protocol version.
            old.maxVersion = TLS1_1_VERSION;
            TlsClient client(listener.LocalPort(), old);
            ASSERT_TRUE(RunEventsUntil([&] {
                client.Pump();
                // The client's failure and the element's close come at different moments, so both
                // are awaited; exactly "C" also rules out a data event.
                return client.Failed() && recorder.kinds == "C";
            }));
            EXPECT_NE(client.FailureReason().find("protocol version"), std::string::npos)
                << client.FailureReason();
        } else {
            LoopbackClient client(listener.LocalPort());
            ASSERT_TRUE(client.Connected());
            client.Send(c.bytes);
            ASSERT_TRUE(RunEventsUntil([&] {
                client.ReadAvailable();
                return client.AtEnd() && recorder.kinds == "C";
            }));
            if (!c.replyHolds.empty()) {
                EXPECT_TRUE(client.Received().starts_with("HTTP/1.1 302 Found\r\n"));
                EXPECT_NE(client.Received().find(c.replyHolds), std::string::npos)
                    << client.Received();
                EXPECT_EQ(client.Received().find("fall"), std::string::npos)
                    << "what the request carried never goes back";
                EXPECT_EQ(client.Received().find("<script>"), std::string::npos);
            }
        }
        EXPECT_TRUE(recorder.data.empty());
        EXPECT_NE(connection.State(), st::kConnected);
        // Returns the element to the closed state, ready to accept the client of the next case.
        connection.Close();
    }
}

TEST(TlsContextLoad, RefusesKeysOthersMayReadAndKeysOfAnotherCertificate) {
    const TempFolder folder;
    ASSERT_TRUE(MakeTestCertificate(folder / "cert.pem", folder / "key.pem"));
    ASSERT_TRUE(MakeTestCertificate(folder / "other.pem", folder / "other-key.pem"));
    // The same key as the one that loads, so only its mode, readable by others, can be the reason
    // for the refusal.
    folder.Write("open-key.pem", folder.Read("key.pem"));
    ::chmod((folder / "open-key.pem").c_str(), 0644);
    // This file gets mode 0600, so that it is judged by its content and not by its permissions.
    folder.Write("not-a-certificate.pem", "hello");
    ::chmod((folder / "not-a-certificate.pem").c_str(), 0600);
    struct Case {
        std::string certificate, key, says;
    };
    const std::vector<Case> cases = {
        {"cert.pem", "open-key.pem", "others than its owner"},
        {"cert.pem", "other-key.pem", "not the one of the certificate"},
        {"cert.pem", "missing.pem", "No such file"},
        {"missing.pem", "key.pem", "TLSCERT"},
        {"cert.pem", "not-a-certificate.pem", "no private key"},
        {"not-a-certificate.pem", "key.pem", "no certificate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.certificate + " with " + c.key);
        Result<std::shared_ptr<TlsContext>> loaded =
            TlsContext::Load(folder / c.certificate, folder / c.key);
        ASSERT_FALSE(loaded.ok());
        EXPECT_NE(loaded.failure().description.find(c.says), std::string::npos)
            << loaded.failure().description;
    }
    // The untouched pair loads, so each refusal above comes from the one file that was exchanged.
    EXPECT_TRUE(TlsContext::Load(folder / "cert.pem", folder / "key.pem").ok());
}

} // namespace
} // namespace pelmora
