#include "modAspServer.h"

#include <unistd.h>

#include <ctime>
#include <optional>

#include "common/Log.h"
#include "common/Text.h"
#include "server/pages/ActivePage.h"
#include "server/pages/PageFiles.h"
#include "server/pages/ReplyFrame.h"
#include "server/pages/ServerPages.h"
#include "server/pages/SignIn.h"

namespace pelmora {

namespace {

// The routes added by the layer above.
std::span<const PageRoute>& AddedRoutes() {
    static std::span<const PageRoute> routes;
    return routes;
}

bool IsSignInName(const PageRequest& request) {
    return signin::On(request) && EqualsIgnoreCase(request.FileName, "signin");
}
bool IsSignOutName(const PageRequest& request) {
    return signin::On(request) && EqualsIgnoreCase(request.FileName, "signout");
}

constexpr PageRoute kRoutes[] = {
    {"htm", GetActivePage, false},
    {"asp", GetActivePage, false},
    {"/", GetActivePage, false},
    {"txt", GetPassivePage, false},
    {"css", GetPassivePage, false},
    {"js", GetPassivePage, false},
    {"gif", GetPicture, true},
    {"jpg", GetPicture, true},
    {"ico", GetPicture, true},
    {"", signin::SignInPage, false, IsSignInName},
    {"", signin::SignOutPage, false, IsSignOutName},
};

bool Serves(const PageRoute& route, const PageRequest& request) {
    return EqualsIgnoreCase(route.extension, request.Extension) &&
           (!route.serves || route.serves(request));
}

const PageRoute* RouteFor(const PageRequest& request) {
    for (const PageRoute& route : kRoutes)
        if (Serves(route, request)) return &route;
    for (const PageRoute& route : AddedRoutes())
        if (Serves(route, request)) return &route;
    return nullptr;
}

// A POST's form fields are read as the query, so that a form need not put them in its
// address (where history, proxies and the activity log would keep them).
void ReadFormBody(PageRequest& request, const RequestHead& head, std::string_view requestText) {
    if (request.Method != "Post" ||
        !StartsWithIgnoreCase(request.Headers.contentType, "application/x-www-form-urlencoded"))
        return;
    const std::string_view body = BodyOf(head, requestText);
    if (body.empty()) return;
    if (!request.Query.empty()) request.Query += "&";
    request.Query.append(body);
}

// A one-time sign-in link is a secret until it is used: the log shows that one was given,
// not which.
std::string WithoutSecrets(std::string line) {
    for (size_t at = InStr(line, "link="); at != 0; at = InStr(line, "link=", at + 1)) {
        const size_t from = at - 1 + 5;
        const size_t to = line.find_first_of("& ", from);
        line.replace(from, (to == std::string::npos ? line.size() : to) - from, "***");
    }
    return line;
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

void HandleRequest(SocketArray& sockets, int16_t socketIndex, const std::string& requestText,
                   const RequestHead& head, const ServerSettings& settings) {
    std::optional<ReplyFrame> frame = FrameOf(head, std::time(nullptr), settings.httpHeaders);
    PageRequest request = frame ? ParseFramedRequest(head, requestText, false)
                                : ParseRequest(head, requestText, false);
    request.SocketIndex = socketIndex;
    request.SocketSerial = sockets.Serial(socketIndex);
    request.RemoteAddress = sockets.RemoteHostIP(socketIndex);
    request.Settings = &settings;
    // The header fields are given only where sign-in or a form's body needs them, not for
    // every style sheet and picture.
    if (frame && (signin::On(request) || request.Method == "Post"))
        request.Headers = head.Headers();
    else
        request.Headers.verb = head.Verb();
    if (frame) {
        request.Framing = frame;
        ReadFormBody(request, head, requestText);
        signin::Resolve(request, frame->now);
    }
    if (LogKeeps(priority::kConnection))
        AddToLog(Peer(sockets, socketIndex) + "Command...<" +
                     ForLog(WithoutSecrets(request.RequestLine)) + ">",
                 priority::kConnection);

    if (EqualsIgnoreCase(request.FileName, "echo")) {
        // The page shows the request as received, but a page's script must not read the
        // session's token through it, which its cookie keeps from scripts.
        // The masked text is another text, with a head of its own.
        request.RawData =
            request.Headers.session.empty()
                ? ParseRequest(head, requestText).RawData
                : ParseRequest(ReplaceAll(requestText, request.Headers.session, "********"))
                      .RawData;
        Result<std::string> page = DiagnosticPage(sockets, request);
        if (!page) {
            ReportError(page.failure().number, "Winsck_DataArrival");
            if (frame) Send(sockets, request, ShortReply(*frame, http_status::kServerError));
            return;
        }
        Send(sockets, request, Framed(frame, kHtmlType, std::move(*page)));
        return;
    }
    const PageRoute* route = RouteFor(request);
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
    PageAnswer answer = route->routine(sockets, fileName, request);
    if (frame) Apply(*frame, answer.outcome);
    if (!route->sendsItself || !answer.text.empty())
        Send(sockets, request,
             Framed(frame, ContentTypeFor(request.Extension), std::move(answer.text)));
    else if (frame && frame->status != http_status::kOk)
        Send(sockets, request, ShortReply(*frame, frame->status));
}

void HandleRequest(SocketArray& sockets, int16_t socketIndex, const std::string& requestText,
                   const ServerSettings& settings) {
    HandleRequest(sockets, socketIndex, requestText, RequestHead::Of(requestText), settings);
}

bool RequestMayPause(const std::string& requestText, const RequestHead& head) {
    const PageRoute* route = RouteFor(ParseRequest(head, requestText, false));
    return route && route->routine != GetPassivePage && route->routine != GetPicture;
}

void UseAddedRoutes(std::span<const PageRoute> routes) {
    AddedRoutes() = routes;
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
    if (OpenRequested(request.Path, variant)) fileName = std::move(variant);
}

PageAnswer GetPassivePage(SocketArray& sockets, std::string& fileName, const PageRequest& request) {
    if (fileName.empty()) return {};
    ApplyLanguageFolder(fileName, request);
    PageFile file = ReadPageFile(request, fileName, "GetPassivePage");
    if (file.read && SocketUnusable(sockets, request)) return {{}, file.outcome};
    return {std::move(file.text), file.outcome};
}

} // namespace pelmora
