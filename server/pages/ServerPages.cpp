/*
 * Builds two complete HTML pages as strings, one for errors and one that shows connection,
 * environment and request data, and leaves sending them to the caller. Both wrap their content in
 * the same body tag, end with the footer and go through the same closing step. Only the diagnostic
 * page reads the socket, so only it can fail; the HTML fragments it is made of can also be called
 * on their own.
 */
#include "ServerPages.h"

#include <cstdio>

#include "common/Text.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "server/common/Settings.h"
#include "server/localization/Languages.h"

namespace pelmora {

namespace {

constexpr std::string_view kPageBody = "<BODY BGCOLOR='#DDDDDD' TEXT='#000000'>";
constexpr std::string_view kPageEnd = "</BODY> </HTML>";
constexpr int kEnvironmentEntriesShown = 255;

// Writes upper-case hex without leading zeros, so 255 gives "FF" and 0 gives "0". A 32-bit value
// needs at most 8 digits and the terminator, which 16 bytes hold.
std::string Hex(uint32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(value));
    return buf;
}

// The closing markup, then the final character of code 0.
std::string& EndPage(std::string& page) {
    page += kPageEnd;
    // Appended as a char, the zero counts in the string's length; a caller that took the page as a
    // C string would lose it.
    page += '\0';
    return page;
}

} // namespace

std::string ErrorPage(std::string_view message, int16_t language) {
    std::string page = "<HTML> <HEAD> <TITLE> Error on page </TITLE> </HEAD>";
    page += kPageBody;
    page += "<H2>";
    page += LoadText("Error on page.", "", 316, language);
    page += "</H2> <HR>";
    page += kCrLf;
    page += message;
    page += kCrLf;
    page +=
        LoadText("Ask your administrator to check the 'Current Directory' of the server program.",
                 "", 319, language);
    page += "<HR>";
    page += HTMLCopyrightFooter();
    return EndPage(page);
}

Result<std::string> DiagnosticPage(const SocketArray& sockets, const PageRequest& request) {
    // Both socket reads come before any markup is built, so a failure returns its own error and
    // never half a page.
    Result<SocketProperties> socket = sockets.Properties(request.SocketIndex);
    if (!socket) return socket.failure();
    Result<std::string> socketInfo = SocketInfoHTML(sockets, request.SocketIndex);
    if (!socketInfo) return socketInfo.failure();

    std::string page = "<HTML> <HEAD> <TITLE> Testing ZIZOva </TITLE> </HEAD>";
    page += kPageBody;
    page += "<H1> Testing QvoNet </H1> <HR>";
    page += kCrLf;
    // The environment is shown only to a browser on the server's own machine.
    if (EqualsIgnoreCase(socket->localIP, socket->remoteHostIP))
        page += "<H2> Current Environment </H2>" + kCrLf +
                EnvironmentInfoHTML(request.SocketIndex) + kCrLf;
    page += "<H2> Socket Info </H2>" + kCrLf + *socketInfo + kCrLf;
    page += "<H2> Raw Data </H2>" + kCrLf;
    page += request.RawData;
    page += "<HR>";
    page += HTMLCopyrightFooter();
    return EndPage(page);
}

Result<std::string> SocketInfoHTML(const SocketArray& sockets, int16_t socketIndex) {
    Result<SocketProperties> p = sockets.Properties(socketIndex);
    if (!p) return p.failure();
    // The labels are views of literals, while the values are owned strings, so the texts made by
    // to_string live as long as the array.
    const std::pair<std::string_view, std::string> lines[] = {
        {"BytesReceived = ", std::to_string(p->bytesReceived)},
        {"LocalHostName = ", p->localHostName},
        {"LocalIP = ", p->localIP},
        {"LocalPort = ", std::to_string(p->localPort)},
        {"Protocol = ", std::to_string(p->protocol)},
        {"RemoteHost = ", p->remoteHost},
        {"RemoteHostIP = ", p->remoteHostIP},
        {"RemotePort = ", std::to_string(p->remotePort)},
        {"State = ", std::to_string(p->state)},
    };
    std::string html;
    for (const auto& [label, value] : lines)
        html.append(label).append(value).append("<br>");
    return html;
}

std::string EnvironmentInfoHTML(int16_t /*socketIndex*/) {
    std::string html;
    // Positions start at 1, and empty ones are skipped without renumbering: if 1 and 3 are filled
    // and 2 is empty, the lines begin "1: " and "3: ".
    for (int n = 1; n <= kEnvironmentEntriesShown; ++n) {
        const std::string entry = process::EnvironmentEntry(n);
        if (!entry.empty()) html += std::to_string(n) + ": " + entry + "<br>";
    }
    html += "System ID: " + Hex(fs::VolumeSerial()) + "<br>";
    return html;
}

std::string HTMLCopyrightFooter() {
    std::string html = "<P><FONT SIZE=1>";
    html.append(settings::kRightsNotice).append("<br>");
    html.append(settings::kMakerName).append(", ").append(settings::kMakerAddress);
    html.append(", ").append(settings::kMakerCityZip).append("<br>");
    html.append("<A HREF='mailto:").append(settings::kMakerEmail).append("'>");
    html.append(settings::kMakerEmail).append("</A></FONT></P>");
    return html;
}

} // namespace pelmora
