/*
 * Turns the bytes of a request, as they arrive, into fields that later readers can use without
 * parsing them again. Extend walks the new bytes and gives each line feed to EndLine, which reads
 * the header fields and passes a line ended by CR LF on to EndCrLfLine. Progress is kept as
 * offsets and the fields as copies, not as views, so the caller's buffer may move between two
 * calls.
 */
#include "RequestHead.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "common/Text.h"

namespace pelmora {

namespace {

constexpr std::string_view kLanguageHeader = "Accept-Language: ";
constexpr std::string_view kConditionHeader = "If-Modified-Since:";
constexpr std::string_view kLengthHeader = "content-length:";
constexpr std::string_view kSessionCookie = "pelmora_session";

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The value of cookie `name` in a Cookie header's value ("a=1; b=2").
std::string_view CookieValue(std::string_view cookies, std::string_view name) {
    // The last pair of that name wins, and only the first equals sign splits a pair: "a=x=y" gives
    // "x=y" for a. Unlike header names, cookie names must match in letter case.
    std::string_view found;
    while (!cookies.empty()) {
        const size_t semicolon = cookies.find(';');
        const std::string_view pair = TrimBlanks(cookies.substr(0, semicolon));
        const size_t equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == name)
            found = pair.substr(equals + 1);
        if (semicolon == std::string_view::npos) break;
        cookies.remove_prefix(semicolon + 1);
    }
    return found;
}

// One line of the header block, without its line end.
void ReadField(RequestHeaders& h, std::string_view line) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = TrimBlanks(line.substr(colon + 1));
    if (EqualsIgnoreCase(name, "Cookie")) {
        // A second Cookie line adds its cookies; the session's is looked for in each.
        if (const std::string_view s = CookieValue(value, kSessionCookie); !s.empty())
            h.session = std::string(s);
    } else if (EqualsIgnoreCase(name, "Origin")) {
        h.origin = value;
    } else if (EqualsIgnoreCase(name, "Sec-Fetch-Site")) {
        // A second line adds its letters to the first's, which no site's value then is.
        for (char c : value)
            h.fetchSite += FoldCase(c);
    } else if (EqualsIgnoreCase(name, "Host")) {
        h.host = value;
    } else if (EqualsIgnoreCase(name, "Content-Type")) {
        h.contentType = value;
    }
}

// The digits after "content-length:", blanks among them skipped, up to anything else.
size_t LengthOf(std::string_view line) {
    size_t length = 0;
    for (char c : line.substr(kLengthHeader.size())) {
        if (c == ' ' || c == '\t') continue;
        if (c < '0' || c > '9') break;
        // Capping at each digit, not at the end, keeps a long row of digits from wrapping a 64-bit
        // size_t. " 1 2x3" gives 12, and "99999999999" gives 2147483647.
        length = std::min<size_t>(length * 10 + static_cast<size_t>(c - '0'),
                                  std::numeric_limits<int32_t>::max());
    }
    return length;
}

std::string_view WithoutCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

} // namespace

RequestHead RequestHead::Of(std::string_view text) {
    RequestHead head;
    head.Extend(text);
    return head;
}

void RequestHead::Extend(std::string_view text) {
    // The verb may be split between arrivals: "PO" and then "ST " still gives "POST", since the
    // letters gather in settled_ until a blank or line end comes.
    for (size_t i = size_; !verbEnded_ && i < text.size(); ++i) {
        if (text[i] == ' ' || text[i] == '\r' || text[i] == '\n')
            verbEnded_ = true;
        else
            settled_.verb += UpperCase(text[i]);
    }
    for (size_t lineFeed = text.find('\n', size_); lineFeed != std::string_view::npos;
         lineFeed = text.find('\n', lineFeed + 1))
        EndLine(text, lineFeed);
    size_ = text.size();

    // Built anew from the ended lines on each call, because the unfinished line is read again as
    // it grows. Reading it into settled_ would add a Sec-Fetch-Site value once for each arrival.
    headers_ = settled_;
    // A header block without its end is read to its last byte.
    if (FirstLineEnded() && !HeadComplete())
        if (const std::string_view last = WithoutCarriageReturn(text.substr(lineStart_));
            !last.empty())
            ReadField(headers_, last);
}

// Example: in "GET / HTTP/1.1\r\nHost: a\r\n\r\n" the line feeds are at 15, 24 and 26. The first
// line is never taken as a header field, the second gives the host, and the empty third sets
// headEnd_ to 27.
void RequestHead::EndLine(std::string_view text, size_t lineFeed) {
    const std::string_view line = text.substr(lineStart_, lineFeed - lineStart_);
    if (lfLines_ == 0) {
        oldestForm_ = line.find(" HTTP/") == std::string_view::npos;
        post_ = StartsWithIgnoreCase(text.substr(0, lineFeed + 1), "POST ");
    } else if (!HeadComplete()) {
        if (const std::string_view field = WithoutCarriageReturn(line); field.empty()) {
            headEnd_ = lineFeed + 1;
        } else {
            ReadField(settled_, field);
            if (!lengthRead_ && StartsWithIgnoreCase(line, kLengthHeader)) {
                lengthRead_ = true;
                contentLength_ = LengthOf(line);
            }
        }
    }
    ++lfLines_;
    lineStart_ = lineFeed + 1;
    // The CR is looked up in the whole text, so a pair split between two arrivals is still found.
    // This runs after the header block has ended too, as the CR LF lines are counted through the
    // body.
    if (lineFeed > 0 && text[lineFeed - 1] == '\r') EndCrLfLine(text, lineFeed - 1);
}

void RequestHead::EndCrLfLine(std::string_view text, size_t carriageReturn) {
    // A bare line feed does not end this kind of line, so the text here may span several lines of
    // EndLine.
    const std::string_view line = text.substr(crlfStart_, carriageReturn - crlfStart_);
    const bool first = crlfEnds_.empty();
    crlfEnds_.push_back(carriageReturn);
    crlfStart_ = carriageReturn + 2;
    if (StartsWithIgnoreCase(line, kLanguageHeader)) {
        language_ = line.substr(kLanguageHeader.size());
        languageOnRequestLine_ = first;
    }
    // Returning here keeps an empty first line from ending the search for If-Modified-Since. Such
    // a line still counts as a request line, with empty text.
    if (first) {
        hasRequestLine_ = true;
        requestLine_ = line;
        return;
    }
    if (conditionsEnded_) return;
    if (line.empty())
        conditionsEnded_ = true;
    else if (StartsWithIgnoreCase(line, kConditionHeader))
        condition_ = std::string(TrimBlanks(line.substr(kConditionHeader.size())));
}

// The view points into requestLine_, so it must not outlive this head.
std::string_view RequestHead::MethodWord() const {
    return std::string_view(requestLine_).substr(0, requestLine_.find(' '));
}

// The head must have been read from this same text: HeadEnd is an offset into it, and substr
// throws when the text is shorter than that.
std::string_view BodyOf(const RequestHead& head, std::string_view text) {
    return head.HeadComplete() ? text.substr(head.HeadEnd()) : std::string_view();
}

} // namespace pelmora
