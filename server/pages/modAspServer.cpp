#include "modAspServer.h"

#include <unistd.h>

#include <ctime>
#include <optional>

#include "common/Log.h"
#include "common/Text.h"
#include "server/journal/Journal.h"
#include "server/pages/PageFiles.h"
#include "server/pages/ReplyFrame.h"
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

// A request's own text in a log entry: its control characters written as \xHH, so that it
// stays on its one line (the log box starts a line at a bare CR or LF too) and cannot pass for
// entries of its own.
std::string ForLog(std::string_view outside) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(outside.size());
    for (char c : outside) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b != 0x7F) {
            out += c;
            continue;
        }
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

std::string Peer(const SocketArray& sockets, int16_t socketIndex) {
    return kCrLf + "[" + sockets.RemoteHostIP(socketIndex) + "]: ";
}

// The answer as the bare mode sends it, or with its status line and header.
std::string Framed(const std::optional<ReplyFrame>& frame, std::string_view contentType,
                   std::string answer) {
    return frame ? FramedReply(*frame, contentType, std::move(answer)) : std::move(answer);
}

} // namespace

void HandleRequest(SocketArray& sockets, int16_t socketIndex, const std::string& requestText) {
    std::optional<ReplyFrame> frame = FrameOf(requestText, std::time(nullptr));
    PageRequest request =
        frame ? ParseFramedRequest(requestText, false) : ParseRequest(requestText, false);
    request.SocketIndex = socketIndex;
    request.SocketSerial = sockets.Serial(socketIndex);
    if (frame) request.Frame = &*frame;
    if (LogKeeps(priority::kConnection))
        AddToLog(Peer(sockets, socketIndex) + "Command...<" + ForLog(request.RequestLine) + ">",
                 priority::kConnection);

    if (EqualsIgnoreCase(request.FileName, "echo")) {
        request.RawData = ParseRequest(requestText).RawData;
        Result<std::string> page = DiagnosticPage(sockets, request);
        if (!page) {
            ReportError(page.failure().number, "Winsck_DataArrival");
            if (frame) Send(sockets, request, ShortReply(*frame, http_status::kServerError));
            return;
        }
        Send(sockets, request, Framed(frame, kHtmlType, std::move(*page)));
        return;
    }
    const Route* route = RouteFor(request);
    if (!route) {
        AddToLog(Peer(sockets, socketIndex) + "Bad file type: " + ForLog(request.Extension),
                 priority::kRefused);
        if (frame)
            Send(sockets, request, ShortReply(*frame, http_status::kForbidden));
        else
            sockets.Close(socketIndex);
        return;
    }
    std::string fileName = request.FileName;
    std::string answer = route->routine(sockets, fileName, request);
    if (!route->sendsItself)
        Send(sockets, request, Framed(frame, ContentTypeFor(request.Extension), std::move(answer)));
    else if (frame && frame->status != http_status::kOk)
        Send(sockets, request, ShortReply(*frame, frame->status));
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
