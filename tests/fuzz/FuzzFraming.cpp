// Arbitrary request texts through the framing of replies (HTTPHEADERS on): whether a request
// is framed, the date of its condition, and the header of every kind of reply built for it.
// Every header built is well formed (status line, "Name: value" lines of visible characters,
// the empty line) and names the length of the body that follows; and a date read from the
// text is written back as the same instant.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "server/common/Globals.h"
#include "server/pages/ReplyFrame.h"
#include "server/pages/modParsers.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/support/HttpReply.h"

namespace {

using pelmora::fuzzing::Require;

constexpr int64_t kNow = 1767225600 + 86400 * 30;

void RequireWellFormed(const std::string& reply, const pelmora::ReplyFrame& frame) {
    const pelmora::testing::HttpReply r = pelmora::testing::ParseHttpReply(reply);
    Require(r.wellFormed, "every reply header is well formed");
    Require(r.Header("Connection") == "close", "every reply closes");
    Require(pelmora::ParseHttpDate(r.Header("Date")).has_value(), "the Date is a date");
    if (r.status == 304 || frame.head)
        Require(r.body.empty(), "a 304 and a HEAD carry no body");
    else
        Require(r.Header("Content-Length") == std::to_string(r.body.size()),
                "the length is the body's");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 33000) return 0;
    const std::string text = pelmora::fuzzing::Text(data, size);
    if (std::optional<int64_t> seconds = pelmora::ParseHttpDate(text))
        Require(pelmora::ParseHttpDate(pelmora::HttpDate(*seconds)) == seconds,
                "a date read is written back as the same instant");

    std::optional<pelmora::ReplyFrame> frame = pelmora::FrameOf(text, kNow, true);
    if (!frame) return 0;
    Require(text.find("\r\n") != std::string::npos, "a framed request has a request line");
    Require(!frame->ifModifiedSince || *frame->ifModifiedSince <= kNow,
            "a condition is never later than now");
    const pelmora::PageRequest request = pelmora::ParseFramedRequest(text, false);
    const std::string_view type = pelmora::ContentTypeFor(request.Extension);
    namespace http = pelmora::http_status;
    for (const int16_t status : {http::kOk, http::kNotFound, http::kServerError}) {
        frame->status = status;
        for (const std::optional<int64_t> modified :
             {std::optional<int64_t>(), std::optional<int64_t>(kNow - 60)}) {
            frame->lastModified = modified;
            RequireWellFormed(pelmora::FramedReply(*frame, type, "<p>page</p>"), *frame);
            RequireWellFormed(pelmora::FramedReply(*frame, type, ""), *frame);
        }
    }
    for (const int16_t status :
         {http::kForbidden, http::kNotFound, http::kContentTooLarge, http::kServerError})
        RequireWellFormed(pelmora::ShortReply(*frame, status), *frame);
    RequireWellFormed(pelmora::OversizeReply(text, kNow, true), *frame);
    return 0;
}
