#include "modAspServer.h"

#include <unistd.h>

#include "server/common/Log.h"
#include "server/common/Text.h"
#include "server/journal/Journal.h"
#include "server/pages/PageFiles.h"
#include "server/pages/ServerPages.h"

namespace pelmora {

namespace {

using PageRoutine = std::string (*)(SocketArray&, std::string&, const PageRequest&);

struct Route {
    std::string_view extension;
    PageRoutine routine;
    bool sendsItself; // pictures send their bytes; the dispatcher sends nothing after them
    bool (*serves)(const PageRequest&) = nullptr; // when set, only the requests it accepts
};

std::string GetJournalCsv(SocketArray&, std::string&, const PageRequest& request) {
    return journal::JournalCsv(request);
}

constexpr Route kRoutes[] = {
    {"htm", GetActivePage, false},  {"asp", GetActivePage, false},
    {"/", GetActivePage, false},    {"txt", GetPassivePage, false},
    {"css", GetPassivePage, false}, {"js", GetPassivePage, false},
    {"gif", GetPicture, true},      {"jpg", GetPicture, true},
    {"ico", GetPicture, true},      {"csv", GetJournalCsv, false, journal::IsJournalCsv},
};

const Route* RouteFor(const PageRequest& request) {
    for (const Route& route : kRoutes)
        if (EqualsIgnoreCase(route.extension, request.Extension))
            return !route.serves || route.serves(request) ? &route : nullptr;
    return nullptr;
}

// The state is tested just before the send: a pause inside the answer may have let the
// browser go away, and another take its socket.
void Send(SocketArray& sockets, const PageRequest& request, std::string text) {
    if (SocketUnusable(sockets, request)) return;
    if (Status sent = sockets.SendText(request.SocketIndex, std::move(text)); !sent)
        ReportError(sent.failure().number, "Winsck_DataArrival");
}

std::string Peer(const SocketArray& sockets, int16_t socketIndex) {
    return kCrLf + "[" + sockets.RemoteHostIP(socketIndex) + "]: ";
}

} // namespace

void HandleRequest(SocketArray& sockets, int16_t socketIndex, const std::string& requestText) {
    PageRequest request = ParseRequest(requestText, false);
    request.SocketIndex = socketIndex;
    request.SocketSerial = sockets.Serial(socketIndex);
    if (LogKeeps(priority::kConnection))
        AddToLog(Peer(sockets, socketIndex) + "Command...<" + request.RequestLine + ">",
                 priority::kConnection);

    if (EqualsIgnoreCase(request.FileName, "echo")) {
        request.RawData = ParseRequest(requestText).RawData;
        Result<std::string> page = DiagnosticPage(sockets, request);
        if (!page) {
            ReportError(page.failure().number, "Winsck_DataArrival");
            return;
        }
        Send(sockets, request, std::move(*page));
        return;
    }
    const Route* route = RouteFor(request);
    if (!route) {
        AddToLog(Peer(sockets, socketIndex) + "Bad file type: " + request.Extension,
                 priority::kRefused);
        sockets.Close(socketIndex);
        return;
    }
    std::string fileName = request.FileName;
    std::string answer = route->routine(sockets, fileName, request);
    if (!route->sendsItself) Send(sockets, request, std::move(answer));
}

bool SocketUnusable(const SocketArray& sockets, int16_t socketIndex) {
    const int16_t state = sockets.State(socketIndex);
    return state <= socket_state::kClosed || state >= socket_state::kPeerClosing;
}

bool SocketUnusable(const SocketArray& sockets, const PageRequest& request) {
    return SocketUnusable(sockets, request.SocketIndex) ||
           sockets.Serial(request.SocketIndex) != request.SocketSerial;
}

void ApplyLanguageFolder(std::string& fileName, const PageRequest& request) {
    if (!LanguageFolderExists(request)) return;
    std::string variant = request.Language + "\\" + fileName;
    if (Result<int> fd = OpenRequested(request.Path, variant); fd) {
        ::close(*fd);
        fileName = std::move(variant);
    }
}

std::string GetPassivePage(SocketArray& sockets, std::string& fileName,
                           const PageRequest& request) {
    if (fileName.empty()) return {};
    ApplyLanguageFolder(fileName, request);
    PageFile file = ReadPageFile(request, fileName, "GetPassivePage");
    if (file.read && SocketUnusable(sockets, request)) return {};
    return std::move(file.text);
}

} // namespace pelmora
