#pragma once
// Real HTTP/1.1 replies, switched on by HTTPHEADERS. Today's browsers and tools accept a
// reply without status line and header only on port 80, which only root may use; with the
// key on, a request whose request line ends in " HTTP/1.0" or " HTTP/1.1" gets a status
// line and a header in front of exactly the bytes the bare reply carries. Every other
// request, and every request while the key is off, keeps the bare reply byte for byte.
//
// This piece only builds texts; the dispatcher and the picture routine send them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/Result.h"
#include "platform/FileSystem.h"
#include "platform/UniqueFd.h"
#include "server/pages/RequestHead.h"

namespace pelmora {

namespace http_status {
inline constexpr int16_t kOk = 200;
inline constexpr int16_t kSeeOther = 303;
inline constexpr int16_t kNotModified = 304;
inline constexpr int16_t kBadRequest = 400;
inline constexpr int16_t kUnauthorized = 401;
inline constexpr int16_t kForbidden = 403;
inline constexpr int16_t kNotFound = 404;
inline constexpr int16_t kContentTooLarge = 413;
inline constexpr int16_t kServerError = 500;
inline constexpr int16_t kUnavailable = 503;
} // namespace http_status

// What the framing knows of one request, and what it makes of the answer: the status of
// the answer and the time of the file it served.
struct ReplyFrame {
    bool head = false;   // HEAD: the headers of the GET, without the body
    bool http11 = false; // the request named HTTP/1.1, so a body may come in chunks
    // If-Modified-Since of a GET or HEAD, when it is a valid date not later than now.
    std::optional<int64_t> ifModifiedSince;
    int64_t now = 0; // seconds since 1970, the reply's Date

    int16_t status = http_status::kOk;
    // The served file's last change, for plain files and pictures only.
    std::optional<int64_t> lastModified;
    bool fileDecided = false; // the request's own file decides, not one a method inserts
    std::string location{};   // where a 303 sends the client
    std::string setCookie{};  // a cookie the reply sets (sign-in, sign-out)
    int retryAfter = 0;       // seconds after which a 503 may be asked again; 0: not said
};

// What a routine that answers a request says of its answer besides the text: each says
// only what it changes, so that the outcomes of the steps of one answer are taken in turn.
// The dispatcher frames the reply by it, and a bare reply leaves it aside.
struct ReplyOutcome {
    int16_t status = http_status::kOk; // kOk: not changed
    // The page file or picture opened first by the answer: its time, or the status of its
    // failure. A file opened later (a server method inserts one) changes nothing.
    bool fileDecided = false;
    std::optional<int64_t> lastModified;
    int16_t fileStatus = http_status::kOk;
    bool undated = false; // the answer is made anew: no file's time says anything of it
    std::string location{};
    std::string setCookie{};
    int retryAfter = 0;

    // The opening of the answer's file: its time when it opened (from `facts` when the
    // opening read them, else from the file), else 404 for a missing file or folder and 500
    // for any other failure. True when this file decides.
    bool Opened(const Result<UniqueFd>& fd, const fs::FileFacts* facts = nullptr);
    bool Opened(const Result<SharedFd>& fd, const fs::FileFacts* facts = nullptr);
    // The same for a file answered from a kept copy, with the file's time.
    bool Kept(int64_t modified);
    // A failure of that file after it opened.
    void FileFailed(int16_t failed);
    // A failure of the answer, or a refusal.
    void Fail(int16_t failed) { status = failed; }
    static ReplyOutcome Failed(int16_t failed) {
        ReplyOutcome outcome;
        outcome.Fail(failed);
        return outcome;
    }
    // The answer is made anew.
    void Undate() {
        undated = true;
        lastModified.reset();
    }
    // A 303 to `where`.
    void SeeOther(std::string where);
    // Takes what `later` changes after what this one has: its file counts only while this
    // one has none.
    void Then(const ReplyOutcome& later);
};

// The frame of a request with what its answer changed.
void Apply(ReplyFrame& frame, const ReplyOutcome& outcome);

// What a routine answers: the text to send (empty: nothing, or the routine sent its bytes
// itself) and what the framing makes of it.
// A text alone changes nothing.
struct PageAnswer {
    PageAnswer() = default;
    PageAnswer(std::string answerText, ReplyOutcome answerOutcome = {})
        : text(std::move(answerText)), outcome(std::move(answerOutcome)) {}

    std::string text;
    ReplyOutcome outcome;
};

// The frame of a request when HTTPHEADERS is on (`httpHeaders`) and its request line (up to
// the first CR LF) ends in " HTTP/1.0" or " HTTP/1.1", letter case ignored; nothing otherwise.
std::optional<ReplyFrame> FrameOf(const RequestHead& head, int64_t now, bool httpHeaders);
std::optional<ReplyFrame> FrameOf(std::string_view requestText, int64_t now, bool httpHeaders);

// True when the answer's file is not newer than If-Modified-Since.
bool NotModified(const ReplyFrame& frame);

// The Content-Type of a reply to a request with `extension` (letter case ignored). The pages
// the server builds itself, the error and the diagnostic page, are kHtmlType.
std::string_view ContentTypeFor(std::string_view extension);
inline constexpr std::string_view kHtmlType = "text/html; charset=windows-1252";

// The status line and header block, through the empty line, of a reply with a body of
// `length` bytes. Replies without a file time are marked not to be cached.
std::string ReplyHead(const ReplyFrame& frame, std::string_view contentType, int64_t length);

// The same for a body whose length is not known when it starts: in chunks (RFC 9112 7.1)
// to a request that named HTTP/1.1, so that a reply cut short is told from a whole one;
// else it ends with the connection.
std::string StreamHead(const ReplyFrame& frame, std::string_view contentType);
// One chunk of such a body, and the end of it; nothing and the connection's end when the
// request named HTTP/1.0.
std::string Chunk(const ReplyFrame& frame, std::string bytes);
std::string LastChunk(const ReplyFrame& frame);

// The whole reply for a text answer of a route: the status and file time come from the
// frame; an error status with an empty answer gets a short body naming the status; a
// 304 and a HEAD carry no body.
std::string FramedReply(const ReplyFrame& frame, std::string_view contentType, std::string answer);

// A status line, header and short body for a reply that the bare mode leaves empty.
std::string ShortReply(const ReplyFrame& frame, int16_t status);

// The refusal of a request of more than 32000 bytes: the 413 reply when HTTPHEADERS is on
// (`httpHeaders`) and the received start of the request is framed, else an empty text
// (nothing is sent).
std::string OversizeReply(const RequestHead& received, int64_t now, bool httpHeaders);
std::string OversizeReply(std::string_view received, int64_t now, bool httpHeaders);

// HTTP dates (IMF-fixdate, "Sun, 06 Nov 1994 08:49:37 GMT"): seconds since 1970 to text,
// and text to seconds; the obsolete RFC 850 and asctime forms are read too.
std::string HttpDate(int64_t secondsSince1970);
std::optional<int64_t> ParseHttpDate(std::string_view text);

} // namespace pelmora
