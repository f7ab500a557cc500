#include "ReplyFrame.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdio>
#include <ctime>

#include "common/Result.h"
#include "common/Text.h"
#include "server/common/Globals.h"

namespace pelmora {

namespace {

constexpr std::string_view kVersions[] = {" HTTP/1.0", " HTTP/1.1"};
constexpr std::string_view kPlainType = "text/plain; charset=windows-1252";

// Extensions are written without a dot and compared in any letter case; the first match wins.
struct ContentKind {
    std::string_view extension;
    std::string_view type;
};
// The extensions the dispatcher answers; "/" is a folder's default document.
constexpr ContentKind kContentKinds[] = {
    {"htm", kHtmlType},
    {"asp", kHtmlType},
    {"/", kHtmlType},
    {"txt", kPlainType},
    {"css", "text/css"},
    {"js", "text/javascript"},
    {"gif", "image/gif"},
    {"jpg", "image/jpeg"},
    {"ico", "image/x-icon"},
    {"csv", "text/csv; charset=utf-8"}, // the journal, which is written in UTF-8
    {"", kHtmlType},                    // sign-in and sign-out, the only such names served
};

struct StatusText {
    int16_t status;
    std::string_view reason;
};
constexpr StatusText kStatusTexts[] = {
    {http_status::kOk, "OK"},
    {http_status::kSeeOther, "See Other"},
    {http_status::kNotModified, "Not Modified"},
    {http_status::kUnauthorized, "Unauthorized"},
    {http_status::kBadRequest, "Bad Request"},
    {http_status::kForbidden, "Forbidden"},
    {http_status::kNotFound, "Not Found"},
    {http_status::kContentTooLarge, "Content Too Large"},
    {http_status::kServerError, "Internal Server Error"},
    {http_status::kUnavailable, "Service Unavailable"},
};

// Sunday comes first, as in `tm_wday`, and the months below follow `tm_mon`: HttpDate uses those
// fields as indexes, and the date readers return the same indexes.
constexpr std::array<std::string_view, 7> kDayNames = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 7> kLongDayNames = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A status outside the table keeps its own number in the reply but gets the reason of a server
// error, so new statuses need an entry above.
std::string_view ReasonFor(int16_t status) {
    for (const StatusText& s : kStatusTexts)
        if (s.status == status) return s.reason;
    return "Internal Server Error";
}

// "GET /a.htm HTTP/1.1" is framed; "GET /a.htm" is not and gets an answer without a head.
bool IsFramed(std::string_view requestLine) {
    for (std::string_view version : kVersions)
        if (requestLine.size() >= version.size() &&
            EqualsIgnoreCase(requestLine.substr(requestLine.size() - version.size()), version))
            return true;
    return false;
}

void AppendHeader(std::string& head, std::string_view name, std::string_view value) {
    head.append(name).append(": ").append(value).append("\r\n");
}

void AppendNumber(std::string& out, int64_t n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, static_cast<size_t>(end - digits));
}

void AppendTwoDigits(std::string& out, int n) {
    out += static_cast<char>('0' + n / 10);
    out += static_cast<char>('0' + n % 10);
}

// Every framed reply dates itself, most within the same second as the one before, and a
// file's reply also gives the file's time: the texts of the last two seconds asked for are
// kept (per thread, as replies are made on the loop and in tests elsewhere).
void AppendHttpDate(std::string& out, int64_t secondsSince1970) {
    struct Kept {
        int64_t second = INT64_MIN;
        std::string text;
    };
    thread_local Kept kept[2];
    if (kept[0].second == secondsSince1970) {
        out += kept[0].text;
        return;
    }
    if (kept[1].second == secondsSince1970) {
        out += kept[1].text;
        return;
    }
    const std::time_t t = static_cast<std::time_t>(secondsSince1970);
    std::tm tm{};
    if (!::gmtime_r(&t, &tm)) {
        AppendHttpDate(out, 0);
        return;
    }
    std::string text;
    text.append(kDayNames[static_cast<size_t>(tm.tm_wday)]).append(", ");
    AppendTwoDigits(text, tm.tm_mday);
    text.append(" ").append(kMonthNames[static_cast<size_t>(tm.tm_mon)]).append(" ");
    const int64_t year = int64_t{tm.tm_year} + 1900;
    if (year >= 0 && year < 1000) text.append(year < 10 ? "000" : year < 100 ? "00" : "0");
    AppendNumber(text, year);
    text += ' ';
    AppendTwoDigits(text, tm.tm_hour);
    text += ':';
    AppendTwoDigits(text, tm.tm_min);
    text += ':';
    AppendTwoDigits(text, tm.tm_sec);
    text += " GMT";
    out += text;
    kept[1] = std::move(kept[0]);
    kept[0] = {secondsSince1970, std::move(text)};
}

std::string Head(int16_t status, std::string_view type, int64_t length,
                 std::optional<int64_t> lastModified, const ReplyFrame& frame) {
    const int64_t now = frame.now;
    std::string head;
    head.reserve(192 + frame.location.size() + frame.setCookie.size());
    head.append("HTTP/1.1 ");
    AppendNumber(head, status);
    head.append(" ").append(ReasonFor(status)).append("\r\nDate: ");
    AppendHttpDate(head, now);
    head.append("\r\n");
    if (status != http_status::kNotModified) {
        AppendHeader(head, "Content-Type", type);
        if (length >= 0) {
            head.append("Content-Length: ");
            AppendNumber(head, length);
            head.append("\r\n");
        } else if (frame.http11) {
            AppendHeader(head, "Transfer-Encoding", "chunked");
        }
    }
    if (frame.retryAfter > 0) {
        head.append("Retry-After: ");
        AppendNumber(head, frame.retryAfter);
        head.append("\r\n");
    }
    // A file changed "in the future" (a clock set back) is dated now, never later.
    if (lastModified) {
        head.append("Last-Modified: ");
        AppendHttpDate(head, std::min(*lastModified, now));
        head.append("\r\n");
    } else {
        AppendHeader(head, "Cache-Control", "no-cache");
    }
    if (!frame.location.empty()) AppendHeader(head, "Location", frame.location);
    if (!frame.setCookie.empty()) AppendHeader(head, "Set-Cookie", frame.setCookie);
    head.append("Connection: close\r\n\r\n");
    return head;
}

// --- Dates --------------------------------------------------------------------------

// A small cursor over a date text; every reader fails (false) rather than guess.
class DateReader {
  public:
    explicit DateReader(std::string_view s) : s_(s) {}
    bool AtEnd() const { return s_.empty(); }
    // On a mismatch nothing is consumed, so another form can be tried at the same place. A text
    // shorter than `what` simply fails to match.
    bool Literal(std::string_view what) {
        if (s_.substr(0, what.size()) != what) return false;
        s_.remove_prefix(what.size());
        return true;
    }
    // Takes exactly `count` digits, and moves on only when all are there; `value` may be
    // overwritten even on failure.
    bool Digits(size_t count, int& value) {
        if (s_.size() < count) return false;
        value = 0;
        for (size_t i = 0; i < count; ++i) {
            if (s_[i] < '0' || s_[i] > '9') return false;
            value = value * 10 + (s_[i] - '0');
        }
        s_.remove_prefix(count);
        return true;
    }
    // Gives the position in the table, so a month comes out as 0 to 11. The first match wins,
    // which works because no name in these tables begins with another one.
    template <size_t N> bool Name(const std::array<std::string_view, N>& names, int& index) {
        for (size_t i = 0; i < N; ++i)
            if (Literal(names[i])) {
                index = static_cast<int>(i);
                return true;
            }
        return false;
    }
    // Checks the form only; "99:99:99" passes here and is refused by Valid. A failure may leave
    // part of the time consumed, so the callers give up then.
    bool Time(int& hour, int& minute, int& second) {
        return Digits(2, hour) && Literal(":") && Digits(2, minute) && Literal(":") &&
               Digits(2, second);
    }

  private:
    std::string_view s_;
};

// `month` counts from 0 and `year` is the full year.
struct CivilTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Negative times need no check, as the fields are read from digits alone. The month is tested
// before it is used as an index. Second 60 is let through for leap seconds, which Seconds then
// folds into 59.
bool Valid(const CivilTime& t) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.year < 1970 || t.month < 0 || t.month > 11 || t.day < 1) return false;
    const int days = kDays[t.month] + (t.month == 1 && IsLeap(t.year) ? 1 : 0);
    return t.day <= days && t.hour <= 23 && t.minute <= 59 && t.second <= 60;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (month 0 to 11).
int64_t DaysSince1970(int year, int month, int day) {
    // The year is taken to begin in March, so that a leap day falls at its end and shifts no later
    // month. 6 November 1994 stays in 1994, while January and February belong to the year before.
    // The plain division needs a year that is not negative, which Valid ensures.
    const int y = year - (month < 2 ? 1 : 0);
    const int64_t era = y / 400;
    const int64_t yearOfEra = y - era * 400;
    const int64_t shifted = (month + 10) % 12; // March is 0
    // The fraction gives the days before a month: 0 for March, 31 for April, 61 for May. For 6
    // November, `shifted` is 8, which gives 245 + 5 = 250.
    const int64_t dayOfYear = (153 * shifted + 2) / 5 + day - 1;
    // For 1994 the year of the era is 394: 143810 + 98 - 3 + 250 = 144155.
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days, and 719468 is the day number of 1970-01-01 in this
    // count. For 6 November 1994: 4 * 146097 + 144155 - 719468 = 9075.
    return era * 146097 + dayOfEra - 719468;
}

// With 9075 days, 08:49:37 gives 784080000 + 31777 = 784111777.
std::optional<int64_t> Seconds(const CivilTime& t) {
    if (!Valid(t)) return std::nullopt;
    const int second = t.second == 60 ? 59 : t.second; // a leap second is its minute's last
    return DaysSince1970(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + second;
}

// "Sun, 06 Nov 1994 08:49:37 GMT"
std::optional<int64_t> FixDate(std::string_view s) {
    DateReader r(s);
    CivilTime t;
    // The weekday must be a known name but is not compared with the date.
    int weekday = 0;
    if (r.Name(kDayNames, weekday) && r.Literal(", ") && r.Digits(2, t.day) && r.Literal(" ") &&
        r.Name(kMonthNames, t.month) && r.Literal(" ") && r.Digits(4, t.year) && r.Literal(" ") &&
        r.Time(t.hour, t.minute, t.second) && r.Literal(" GMT") && r.AtEnd())
        return Seconds(t);
    return std::nullopt;
}

// "Sunday, 06-Nov-94 08:49:37 GMT": a two-digit year is the most recent one that is not
// more than 50 years ahead.
std::optional<int64_t> Rfc850Date(std::string_view s, int64_t now) {
    DateReader r(s);
    CivilTime t;
    int weekday = 0;
    if (!(r.Name(kLongDayNames, weekday) && r.Literal(", ") && r.Digits(2, t.day) &&
          r.Literal("-") && r.Name(kMonthNames, t.month) && r.Literal("-") && r.Digits(2, t.year) &&
          r.Literal(" ") && r.Time(t.hour, t.minute, t.second) && r.Literal(" GMT") && r.AtEnd()))
        return std::nullopt;
    const std::time_t nowTime = static_cast<std::time_t>(now);
    std::tm today{};
    if (!::gmtime_r(&nowTime, &today)) return std::nullopt;
    const int currentYear = today.tm_year + 1900;
    // The two digits are first put into the century of `now`. With 2024 as the current year, 94
    // becomes 2094, which is past 2074 and so drops to 1994; 30 stays 2030.
    int year = currentYear - currentYear % 100 + t.year;
    if (year > currentYear + 50) year -= 100;
    t.year = year;
    return Seconds(t);
}

// "Sun Nov  6 08:49:37 1994"
std::optional<int64_t> AscDate(std::string_view s) {
    DateReader r(s);
    CivilTime t;
    int weekday = 0;
    if (!(r.Name(kDayNames, weekday) && r.Literal(" ") && r.Name(kMonthNames, t.month) &&
          r.Literal(" ")))
        return std::nullopt;
    // A one-digit day is padded with a blank. For " 6" the two-digit read fails without consuming
    // anything, then the blank and the single digit are read.
    if (!r.Digits(2, t.day) && !(r.Literal(" ") && r.Digits(1, t.day))) return std::nullopt;
    if (r.Literal(" ") && r.Time(t.hour, t.minute, t.second) && r.Literal(" ") &&
        r.Digits(4, t.year) && r.AtEnd())
        return Seconds(t);
    return std::nullopt;
}

// The order does not affect the result: what follows the weekday ("Sun,", "Sunday," or "Sun ")
// lets at most one form match.
std::optional<int64_t> ParseDate(std::string_view text, int64_t now) {
    if (auto t = FixDate(text)) return t;
    if (auto t = Rfc850Date(text, now)) return t;
    return AscDate(text);
}

} // namespace

std::optional<ReplyFrame> FrameOf(const RequestHead& head, int64_t now, bool httpHeaders) {
    if (!httpHeaders) return std::nullopt;
    const std::string_view line = head.RequestLine();
    if (!IsFramed(line)) return std::nullopt;
    ReplyFrame frame;
    frame.now = now;
    const std::string_view method = head.MethodWord();
    frame.head = EqualsIgnoreCase(method, "HEAD");
    frame.http11 = EqualsIgnoreCase(line.substr(line.size() - kVersions[1].size()), kVersions[1]);
    // Conditions apply to reading only; a POST is answered whole.
    if (frame.head || EqualsIgnoreCase(method, "GET"))
        if (const std::optional<std::string>& value = head.IfModifiedSince())
            if (std::optional<int64_t> since = ParseDate(*value, now); since && *since <= now)
                frame.ifModifiedSince = since;
    return frame;
}

std::optional<ReplyFrame> FrameOf(std::string_view requestText, int64_t now, bool httpHeaders) {
    return FrameOf(RequestHead::Of(requestText), now, httpHeaders);
}

namespace {

// The opening of `outcome`'s file: `fd` open, or -1 for a failure numbered `failed`.
bool OpenedFile(ReplyOutcome& outcome, int fd, const fs::FileFacts* facts, int32_t failed) {
    if (outcome.fileDecided) return false;
    outcome.fileDecided = true;
    if (fd >= 0 && facts) {
        outcome.lastModified = facts->modified;
        return true;
    }
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0) outcome.lastModified = st.st_mtime;
        return true;
    }
    const bool missing = failed == failure::kFileNotFound || failed == failure::kPathNotFound;
    outcome.fileStatus = missing ? http_status::kNotFound : http_status::kServerError;
    return true;
}

} // namespace

bool ReplyOutcome::Opened(const Result<UniqueFd>& fd, const fs::FileFacts* facts) {
    return fd ? OpenedFile(*this, fd->Get(), facts, 0)
              : OpenedFile(*this, -1, nullptr, fd.failure().number);
}

bool ReplyOutcome::Opened(const Result<SharedFd>& fd, const fs::FileFacts* facts) {
    return fd ? OpenedFile(*this, fd->Get(), facts, 0)
              : OpenedFile(*this, -1, nullptr, fd.failure().number);
}

bool ReplyOutcome::Kept(int64_t modified) {
    if (fileDecided) return false;
    fileDecided = true;
    lastModified = modified;
    return true;
}

void ReplyOutcome::FileFailed(int16_t failed) {
    if (fileDecided) fileStatus = failed;
}

void ReplyOutcome::SeeOther(std::string where) {
    status = http_status::kSeeOther;
    location = std::move(where);
}

void ReplyOutcome::Then(const ReplyOutcome& later) {
    if (later.fileDecided && !fileDecided) {
        fileDecided = true;
        lastModified = later.lastModified;
        // Its failure comes after what this one said.
        if (later.fileStatus != http_status::kOk) status = later.fileStatus;
    }
    if (later.undated) Undate();
    if (later.status != http_status::kOk) status = later.status;
    if (!later.location.empty()) location = later.location;
    if (!later.setCookie.empty()) setCookie = later.setCookie;
    if (later.retryAfter > 0) retryAfter = later.retryAfter;
}

void Apply(ReplyFrame& frame, const ReplyOutcome& outcome) {
    if (outcome.fileDecided && !frame.fileDecided) {
        frame.fileDecided = true;
        frame.lastModified = outcome.lastModified;
        if (outcome.fileStatus != http_status::kOk) frame.status = outcome.fileStatus;
    }
    if (outcome.undated) frame.lastModified.reset();
    if (outcome.status != http_status::kOk) frame.status = outcome.status;
    if (!outcome.location.empty()) frame.location = outcome.location;
    if (!outcome.setCookie.empty()) frame.setCookie = outcome.setCookie;
    if (outcome.retryAfter > 0) frame.retryAfter = outcome.retryAfter;
}

// The file time is capped at `now` just as in the Last-Modified header, so the comparison uses the
// date a browser would be given. Equal times count as unchanged: a file of time 500 is not sent
// again for condition 500, but is for 499.
bool NotModified(const ReplyFrame& frame) {
    return frame.status == http_status::kOk && frame.lastModified && frame.ifModifiedSince &&
           std::min(*frame.lastModified, frame.now) <= *frame.ifModifiedSince;
}

std::string_view ContentTypeFor(std::string_view extension) {
    for (const ContentKind& kind : kContentKinds)
        if (EqualsIgnoreCase(kind.extension, extension)) return kind.type;
    return "application/octet-stream";
}

// `length` is that of the full content even when only the head will be sent.
std::string ReplyHead(const ReplyFrame& frame, std::string_view contentType, int64_t length) {
    const int16_t status = NotModified(frame) ? http_status::kNotModified : frame.status;
    return Head(status, contentType, length, frame.lastModified, frame);
}

std::string StreamHead(const ReplyFrame& frame, std::string_view contentType) {
    return Head(frame.status, contentType, -1, std::nullopt, frame);
}

std::string Chunk(const ReplyFrame& frame, std::string bytes) {
    if (!frame.http11 || bytes.empty()) return bytes;
    char size[24];
    const int n = std::snprintf(size, sizeof size, "%zX\r\n", bytes.size());
    std::string chunk;
    chunk.reserve(static_cast<size_t>(n) + bytes.size() + 2);
    chunk.append(size, static_cast<size_t>(n)).append(bytes).append("\r\n");
    return chunk;
}

std::string LastChunk(const ReplyFrame& frame) {
    return frame.http11 ? "0\r\n\r\n" : std::string();
}

// Picks among three replies: a short text, the head alone, or head and answer. A failure with an
// empty answer takes the short text, so the client still gets a body that names the status.
std::string FramedReply(const ReplyFrame& frame, std::string_view contentType, std::string answer) {
    // A redirect or a refusal says only that: the page made meanwhile is not for this client.
    if ((frame.status != http_status::kOk && answer.empty()) ||
        frame.status == http_status::kSeeOther || frame.status == http_status::kUnauthorized)
        return ShortReply(frame, frame.status);
    // An error page stands in for whatever was asked for.
    if (frame.status != http_status::kOk) contentType = kHtmlType;
    std::string reply = ReplyHead(frame, contentType, static_cast<int64_t>(answer.size()));
    if (frame.head || NotModified(frame)) return reply;
    reply.reserve(reply.size() + answer.size());
    reply += answer;
    return reply;
}

// `status` stands in for the frame's own. The reply carries no file time, but still takes Location
// and Set-Cookie from the frame, which a redirect depends on. For 404 the body is "404 Not Found"
// with its line end, 15 bytes; a HEAD is told that length without getting the body.
std::string ShortReply(const ReplyFrame& frame, int16_t status) {
    std::string body = std::to_string(status) + " ";
    body.append(ReasonFor(status)).append("\r\n");
    std::string reply =
        Head(status, kPlainType, static_cast<int64_t>(body.size()), std::nullopt, frame);
    if (!frame.head) reply += body;
    return reply;
}

std::string OversizeReply(std::string_view received, int64_t now, bool httpHeaders) {
    return OversizeReply(RequestHead::Of(received), now, httpHeaders);
}

std::string OversizeReply(const RequestHead& received, int64_t now, bool httpHeaders) {
    std::optional<ReplyFrame> frame = FrameOf(received, now, httpHeaders);
    return frame ? ShortReply(*frame, http_status::kContentTooLarge) : std::string();
}

std::string HttpDate(int64_t secondsSince1970) {
    std::string text;
    AppendHttpDate(text, secondsSince1970);
    return text;
}

// The clock matters only for two-digit years. A date in the future is accepted here, while FrameOf
// drops it.
std::optional<int64_t> ParseHttpDate(std::string_view text) {
    return ParseDate(text, static_cast<int64_t>(std::time(nullptr)));
}

} // namespace pelmora
