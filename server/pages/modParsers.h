#pragma once
// The request parser: one arrival of request text becomes the record that every page
// routine of the request reads. Only the request line and the Accept-Language header are
// looked at; a body only shows in the raw data of the diagnostic page.

#include <cstdint>
#include <string>
#include <string_view>

namespace pelmora {

struct ReplyFrame;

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
};

// Parses one request text. Never fails to its caller: a text it cannot parse (no CR LF,
// or longer than 16-bit positions can count) is reported under "Winsck_DataArrival" and
// gives the empty record.
// Only the diagnostic page shows the raw data; without `withRawData` it stays empty.
PageRequest ParseRequest(std::string_view requestText, bool withRawData = true);

// Replaces each of + ! @ # $ % & * = \ / < > ? ' " by "&#" + its code + ";".
std::string HtmlEscape(std::string_view text);

} // namespace pelmora
