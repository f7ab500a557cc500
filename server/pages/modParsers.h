#pragma once
// The request parser: one arrival of request text becomes the record that every page
// routine of the request reads. Only the request line and the Accept-Language header are
// looked at; a body only shows in the raw data of the diagnostic page.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/config/ServerSettings.h"
#include "server/pages/Session.h"
#include "server/transactions/modLookup.h" // FormValue

namespace pelmora {

struct ReplyFrame;

// The few header fields that sign-in reads, each empty when the request does not carry it.
struct RequestHeaders {
    std::string verb;      // the method word as received, in capitals
    std::string session;   // the value of the pelmora_session cookie
    std::string origin;    // Origin
    std::string fetchSite; // Sec-Fetch-Site, in small letters
    std::string host;      // Host
    std::string contentType;
};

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
    // Set by the dispatcher for a reply with status line and header (HTTPHEADERS); the
    // routines that answer report their outcome through it. Null for a bare reply.
    ReplyFrame* Frame = nullptr;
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

// The header fields of a request text: the lines after the request line up to the empty
// line, names in any letter case, the last of each name winning.
RequestHeaders HeadersOf(std::string_view requestText);
// Only the method word, in capitals: what a request needs when nothing else is read.
std::string VerbOf(std::string_view requestText);
// Where the header block of a request ends (after its blank line), or npos. Lines may end
// in a bare line feed, as some tools send them.
size_t HeaderEnd(std::string_view requestText);
// What follows the header block; empty when there is none.
std::string_view BodyOf(std::string_view requestText);

// Parses one request text. Never fails to its caller: a text it cannot parse (no CR LF,
// or longer than 16-bit positions can count) is reported under "Winsck_DataArrival" and
// gives the empty record.
// Only the diagnostic page shows the raw data; without `withRawData` it stays empty.
PageRequest ParseRequest(std::string_view requestText, bool withRawData = true);

// A form value as a query carries it: letters, digits and -_.~ as they are, a blank as
// "+", every other byte as %XX.
std::string FormEncode(std::string_view value);

// Replaces each of + ! @ # $ % & * = \ / < > ? ' " by "&#" + its code + ";".
std::string HtmlEscape(std::string_view text);

} // namespace pelmora
