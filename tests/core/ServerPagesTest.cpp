#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "server/localization/Languages.h"
#include "server/pages/ServerPages.h"
#include "server/pages/modAspServer.h"
#include "tests/support/FakeSockets.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/TempFolder.h"

namespace pelmora {
namespace {

constexpr int16_t kSocket = 2;
// The length of 1 matters: a string built from the literal "\0" alone would end at the NUL and be
// empty.
const std::string kZero(1, '\0');

// Builds the expected listing straight from the process entries. An empty entry is skipped without
// renumbering the rest, so if entry 2 is empty the list runs 1, 3, 4.
std::string Environment() {
    std::string html;
    for (int n = 1; n <= 255; ++n)
        if (std::string e = process::EnvironmentEntry(n); !e.empty())
            html += std::to_string(n) + ": " + e + "<br>";
    // The cast gives %X the unsigned argument it requires, so a serial of -1 would print as
    // FFFFFFFF, which fits easily in 16 bytes.
    char serial[16];
    std::snprintf(serial, sizeof serial, "%X", static_cast<unsigned>(fs::VolumeSerial()));
    return html + "System ID: " + serial + "<br>";
}

const std::string kFooter =
    "<P><FONT SIZE=1>Copyright (c) 2026 Mirenvale Care Systems. All rights "
    "reserved.<br>Mirenvale Care Systems, 14 Linden Row, Harwick, ME 04011<br>"
    "<A HREF='mailto:support@mirenvale.example'>support@mirenvale.example</A>"
    "</FONT></P>";

// Only the heading and the advice follow the language code; the title stays English in each case.
// Codes 1 and 2 share their texts, as do 20 and 21.
TEST(ErrorPage, WrapsTheMessageInTheLocalizedPage) {
    struct Case {
        int16_t language;
        std::string heading, advice; // texts 316 and 319, Windows-1252
    };
    // The literals are split after \xFC because a hex escape takes in every hex digit that
    // follows. Without the split, the b or f of the next letters would become part of the escape.
    const Case cases[] = {
        {1, "Error on page",
         "Ask your administrator to check the 'Current Directory' of the server program."},
        {2, "Error on page",
         "Ask your administrator to check the 'Current Directory' of the server program."},
        {10, "St\xF6rung auf Seite",
         "Bitten Sie Ihren Verwalter, das ' aktuelle Verzeichnis ' des Bedienerprogramms zu "
         "\xFC"
         "berpr\xFC"
         "fen."},
        {20, "Erreur \xE0 la page",
         "Demandez \xE0 votre administrateur de v\xE9rifier 'l'annuaire courant 'du programme "
         "de serveur."},
        {21, "Erreur \xE0 la page",
         "Demandez \xE0 votre administrateur de v\xE9rifier 'l'annuaire courant 'du programme "
         "de serveur."},
        {35, "Errore alla pagina",
         "Chieda al vostro coordinatore di controllare \"l'indice corrente\" del programma "
         "dell'assistente."},
        {40, "Error en la p\xE1gina",
         "Pida que su administrador compruebe el ' directorio actual ' del programa del "
         "servidor"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorPage("Unable to locate the requested page.", c.language),
                  "<HTML> <HEAD> <TITLE> Error on page </TITLE> </HEAD>"
                  "<BODY BGCOLOR='#DDDDDD' TEXT='#000000'><H2>" +
                      c.heading + "</H2> <HR>\r\nUnable to locate the requested page.\r\n" +
                      c.advice + "<HR>" + kFooter + "</BODY> </HTML>" + kZero)
            << c.language;
    }
}

TEST(HTMLCopyrightFooter, NamesTheMakerAndItsAddress) {
    EXPECT_EQ(HTMLCopyrightFooter(), kFooter);
}

TEST(SocketInfoHTML, ListsTheNinePropertiesInOrder) {
    testing::FakeSockets sockets;
    sockets.Connect(kSocket);
    EXPECT_EQ(*SocketInfoHTML(sockets, kSocket),
              "BytesReceived = 0<br>LocalHostName = carehost<br>LocalIP = 10.0.0.1<br>"
              "LocalPort = 8080<br>Protocol = 0<br>RemoteHost = <br>"
              "RemoteHostIP = 10.0.0.7<br>RemotePort = 50123<br>State = 7<br>");
    // Socket 9 was not connected, so the result is a failure and not a listing with blanks.
    EXPECT_FALSE(SocketInfoHTML(sockets, 9).ok());
}

TEST(EnvironmentInfoHTML, NumbersTheEntriesByPosition) {
    ::setenv("PELMORA_TEST_ENTRY", "<x>", 1);
    const std::string html = EnvironmentInfoHTML(0);
    EXPECT_EQ(html, Environment());
    // Both sides must agree: the listing begins with the system ID exactly when there is no first
    // entry to come before it.
    EXPECT_EQ(html.rfind("System ID: ", 0) == 0, process::EnvironmentEntry(1).empty());
    // The entry's number depends on the environment the test runs in, so the search starts at the
    // colon.
    EXPECT_NE(html.find(": PELMORA_TEST_ENTRY=<x><br>"), std::string::npos);
    ::unsetenv("PELMORA_TEST_ENTRY");
}

class DiagnosticPageTest : public ::testing::Test {
  protected:
    std::string Page() const {
        HandleRequest(sockets, kSocket, kRequest);
        return sockets.Reply(kSocket);
    }
    // Dereferences the result of SocketInfoHTML, so the socket must be connected before this is
    // called. An empty environment argument stands for a page without that block, heading
    // included.
    std::string Expected(const std::string& environment) const {
        PageRequest r = ParseRequest(kRequest);
        return "<HTML> <HEAD> <TITLE> Testing ZIZOva </TITLE> </HEAD>"
               "<BODY BGCOLOR='#DDDDDD' TEXT='#000000'><H1> Testing QvoNet </H1> <HR>\r\n" +
               environment + "<H2> Socket Info </H2>\r\n" + *SocketInfoHTML(sockets, kSocket) +
               "\r\n<H2> Raw Data </H2>\r\n" + r.RawData + "<HR>" + HTMLCopyrightFooter() +
               "</BODY> </HTML>" + kZero;
    }

    const std::string kRequest = "GET /any/folder/ECHO?x=<1> HTTP/1.1\r\nHost: h\r\n\r\n";
    // Mutable because Page is const, yet handling a request records the reply here.
    mutable testing::FakeSockets sockets;
    testing::LogRecorder log;
};

TEST_F(DiagnosticPageTest, LeavesTheEnvironmentOutForOtherMachines) {
    // The two addresses differ, so the request counts as coming from another machine.
    sockets.Connect(kSocket, "10.0.0.7", "10.0.0.1");
    EXPECT_EQ(Page(), Expected(""));
}

TEST_F(DiagnosticPageTest, ShowsTheEnvironmentToTheServersOwnMachine) {
    // With equal addresses the environment block appears, ahead of the socket listing.
    sockets.Connect(kSocket, "10.0.0.1", "10.0.0.1");
    EXPECT_EQ(Page(), Expected("<H2> Current Environment </H2>\r\n" + Environment() + "\r\n"));
}

// A name with an extension is looked up as a file, even though it begins with echo. The reply is
// the file's content alone, without the NUL that ends the built pages.
TEST_F(DiagnosticPageTest, EchoNeedsTheBareFileName) {
    sockets.Connect(kSocket);
    testing::TempInstallFolder site;
    site.Write("echo.htm", "page");
    HandleRequest(sockets, kSocket, "GET /echo.htm HTTP/1.0\r\n\r\n");
    EXPECT_EQ(sockets.Reply(kSocket), "page");
}

// The socket's properties cannot be read: the arrival's report, and nothing is sent.
TEST_F(DiagnosticPageTest, AnUnreadableSocketIsReportedAndNothingSent) {
    // There is no Connect call before this, which is what makes the properties unreadable.
    HandleRequest(sockets, kSocket, kRequest);
    EXPECT_TRUE(sockets.Sends(kSocket).empty());
    // Stops the test here if the count is wrong, since the next line reads the second entry.
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[1].first, "\r\nError:5 in Winsck_DataArrival");
}

} // namespace
} // namespace pelmora
