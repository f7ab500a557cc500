#pragma once
// The request parser: a request's text, with its head as read once (RequestHead.h),
// becomes the record that every page routine of the request reads. Only the request line
// and the Accept-Language header are looked at; a body only shows in the raw data of the
// diagnostic page.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/config/ServerSettings.h"
#include "server/pages/ReplyFrame.h"
#include "server/pages/RequestHead.h"
#include "server/pages/Session.h"
#include "server/transactions/modLookup.h" // FormValue

namespace pelmora {

struct PageRequest {
    std::string Method;    // "Post" or "Get"
    std::string Language;  // "en-US", "de-DE", "fr-FR", "it-IT" or "es-ES"
    std::string Path;      // folder part, no leading "/", ends in "/" unless empty
    std::string FileName;  // last segment of the target; empty for a folder
    std::string Extension; // after the first "." of FileName; "/" for a folder
    std::string Query;     // after the first "?", undecoded
    std::string RequestLine;
    std::string RawData; // the request rendered as HTML for the diagnostic page
    int16_t SocketIndex = 0;
    uint64_t SocketSerial = 0; // the connection that asked, which its index may outlive
    // Set by the dispatcher for a reply with status line and header (HTTPHEADERS): what the
    // framing knows of the request, by which a routine that sends its bytes itself frames
    // them. Absent for a bare reply. The routines report their outcome in their answers.
    std::optional<ReplyFrame> Framing;
    // Set by the dispatcher: the peer's address, the header fields above, and the session of
    // the request's cookie while it is valid (sign-in only).
    std::string RemoteAddress;
    RequestHeaders Headers;
    std::optional<Session> Signed;
    // Set by the dispatcher: the settings of the server that the request came to. Null for
    // a request made up outside it, which is then answered as with none of Config.qvo's keys.
    const ServerSettings* Settings = nullptr;
};

// The settings of the server that the request came to, or those of a Config.qvo without keys.
const ServerSettings& SettingsOf(const PageRequest& request);

// The header fields of a request text (RequestHead::Headers).
RequestHeaders HeadersOf(std::string_view requestText);
// What follows the header block; empty when there is none.
std::string_view BodyOf(std::string_view requestText);

// Parses one request text. Never fails to its caller: a text it cannot parse (no CR LF,
// or longer than 16-bit positions can count) is reported under "Winsck_DataArrival" and
// gives the empty record.
// Only the diagnostic page shows the raw data; without `withRawData` it stays empty.
// `head` is the head of `requestText`.
PageRequest ParseRequest(const RequestHead& head, std::string_view requestText,
                         bool withRawData = true);
PageRequest ParseRequest(std::string_view requestText, bool withRawData = true);
// Parses a framed request. Its method word is read as "GET" unless it is GET or POST, so
// that HEAD (and any other method, which the bare mode serves as a GET) names its target
// instead of losing the target's first characters; the request line stays as received.
PageRequest ParseFramedRequest(const RequestHead& head, std::string_view requestText,
                               bool withRawData = true);
PageRequest ParseFramedRequest(std::string_view requestText, bool withRawData = true);

// A form value as a query carries it: letters, digits and -_.~ as they are, a blank as
// "+", every other byte as %XX.
std::string FormEncode(std::string_view value);

// Replaces each of + ! @ # $ % & * = \ / < > ? ' " by "&#" + its code + ";".
std::string HtmlEscape(std::string_view text);

} // namespace pelmora
