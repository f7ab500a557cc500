#pragma once
// What the server reads of a request's text, taken in one pass: the connection server
// reads on as its arrivals come, decides by it when the request is whole, and hands it on
// with the text, so that framing, the parser, sign-in and the diagnostic page read these
// fields instead of walking the text again.
//
// The text is walked by two kinds of line, as each reader of it always has: lines ended by
// a line feed, with or without a carriage return before it (the header fields, where the
// header block ends, Content-Length), and lines ended by CR LF alone (the request line,
// Accept-Language, If-Modified-Since, the lines of the diagnostic page). Names are read in
// any letter case; of several lines of one name the last wins, but Content-Length is the
// first one's, the session is the last Cookie line's that names it, and Sec-Fetch-Site
// lines add up.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// The few header fields that sign-in reads, each empty when the request does not carry it.
struct RequestHeaders {
    std::string verb;      // the method word as received, in capitals
    std::string session;   // the value of the pelmora_session cookie
    std::string origin;    // Origin
    std::string fetchSite; // Sec-Fetch-Site, in small letters
    std::string host;      // Host
    std::string contentType;
};

class RequestHead {
  public:
    static constexpr size_t kNoEnd = std::string_view::npos;

    // The head of a whole text.
    static RequestHead Of(std::string_view text);

    // Reads on: `text` is everything received so far, of which what was read before is the
    // unchanged start. Only the new part is walked.
    void Extend(std::string_view text);

    // The bytes read.
    size_t Size() const { return size_; }

    // The request line: the text up to the first CR LF; empty without one.
    bool HasRequestLine() const { return hasRequestLine_; }
    const std::string& RequestLine() const { return requestLine_; }
    // The request line's first word: up to its first blank, all of it without one.
    std::string_view MethodWord() const;
    // The text up to its first blank, CR or LF, in capitals.
    const std::string& Verb() const { return headers_.verb; }

    // The value after "Accept-Language: " of the last line ended by CR LF that starts with
    // it, anywhere in the text; empty without one. OnRequestLine: that line is the first.
    const std::string& AcceptLanguage() const { return language_; }
    bool AcceptLanguageOnRequestLine() const { return languageOnRequestLine_; }

    // The value of the last If-Modified-Since line between the request line and the first
    // empty line, both ended by CR LF; absent without one.
    const std::optional<std::string>& IfModifiedSince() const { return condition_; }

    // Cookie, Origin, Sec-Fetch-Site, Host and Content-Type of the header block: the lines
    // after the first line feed up to the first empty one, the last line read too while no
    // empty line has come.
    const RequestHeaders& Headers() const { return headers_; }

    // Whether the first line has ended (a line feed has come).
    bool FirstLineEnded() const { return lfLines_ > 0; }
    // Whether that line names no protocol version (" HTTP/"): the oldest form of request,
    // which is whole at the end of its line.
    bool OldestForm() const { return oldestForm_; }
    // Where the header block ends, after its empty line (a bare line feed too); kNoEnd
    // while it has not come.
    size_t HeadEnd() const { return headEnd_; }
    bool HeadComplete() const { return headEnd_ != kNoEnd; }
    // The digits of the first Content-Length line of the header block (blanks between them
    // skipped, capped at the largest 32-bit number), for a request starting "POST "; 0 for
    // any other.
    size_t BodyLength() const { return post_ ? contentLength_ : 0; }

    // Where each line ended by CR LF ends (the position of its CR), in order.
    const std::vector<size_t>& CrLfEnds() const { return crlfEnds_; }

  private:
    void EndLine(std::string_view text, size_t lineFeed);
    void EndCrLfLine(std::string_view text, size_t carriageReturn);

    size_t size_ = 0;
    bool verbEnded_ = false;

    size_t lineStart_ = 0; // of the line feed's line being read
    size_t lfLines_ = 0;
    bool oldestForm_ = false;
    bool post_ = false;
    size_t headEnd_ = kNoEnd;
    bool lengthRead_ = false;
    size_t contentLength_ = 0;
    RequestHeaders settled_; // of the ended lines; headers_ adds the last one
    RequestHeaders headers_;

    size_t crlfStart_ = 0; // of the CR LF line being read
    std::vector<size_t> crlfEnds_;
    bool hasRequestLine_ = false;
    std::string requestLine_;
    std::string language_;
    bool languageOnRequestLine_ = false;
    bool conditionsEnded_ = false;
    std::optional<std::string> condition_;
};

// What follows the header block of `text`, whose head `head` is; empty when there is none.
std::string_view BodyOf(const RequestHead& head, std::string_view text);

} // namespace pelmora
