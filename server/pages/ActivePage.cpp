// Active pages: the include directives are expanded first, then each method block is
// replaced by what its server method returns. Both steps are bounded (kMaxIncludes, kPageLimit,
// kMaxNonGrowingResults), so no page text can keep the server in a loop.
#include "ActivePage.h"

#include <unistd.h>

#include <array>

#include "common/Limits.h"
#include "common/Log.h"
#include "common/Splice.h"
#include "common/Text.h"
#include "platform/FileCache.h"
#include "platform/FileSystem.h"
#include "server/pages/PageFiles.h"
#include "server/pages/ReplyFrame.h"
#include "server/pages/modAspServer.h"

namespace pelmora {

namespace {

// At most this many include directives are expanded in one page, those of included texts
// counted with the rest; later ones stay in the page as written. It is what ends a file
// that includes itself, and keeps one request from reading more than a few files.
constexpr int kMaxIncludes = 10;
// A method result may contain its own block again. One that makes the page grow ends at the
// size limit with its marker; one no longer than its block never would, so those results
// are counted and their expansion stops after this many. No page below kPageLimit holds
// anywhere near this many blocks, so the bound only ever stops such a loop.
constexpr int kMaxNonGrowingResults = 2000;
// Positions in a page are 16-bit.
constexpr size_t kMaxPosition = limits::kHighestSmallNumber;

constexpr std::string_view kIncludeStart = "<!--#include ";
constexpr std::string_view kIncludeEnd = "-->";
constexpr std::string_view kFileAttribute = "file=\"";
constexpr std::string_view kBlockStart = "<div ";
constexpr std::string_view kBlockEnd = "</div>";
constexpr std::string_view kMethodAttribute = "method=";
constexpr std::array<std::string_view, 2> kMethodPrefixes = {"qvo", "hdx"};
constexpr std::array<std::string_view, 2> kProbedDefaults = {"default.asp", "default.htm"};
constexpr std::string_view kLastDefault = "index.htm";

Result<int16_t> Position(size_t position) {
    if (position > kMaxPosition) return OverflowFailure();
    return static_cast<int16_t>(position);
}

// Only the request's folder is probed, not its language folders; a probe that fails for
// any reason but a missing file keeps its name, so its failure is what gets answered.
std::string DefaultDocument(const PageRequest& request) {
    for (std::string_view name : kProbedDefaults) {
        const Result<UniqueFd> fd = OpenRequested(request.Path, name);
        if (fd || fd.failure().number != failure::kFileNotFound) return std::string(name);
    }
    return std::string(kLastDefault);
}

// Include names are the page author's, not the request's: they are taken as written,
// relative to the server's current folder.
Status ExpandIncludes(std::string& page) {
    int16_t start = 1, end = 0;
    Result<std::string> name = FindInclude(page, start, end);
    for (int count = 1; name && start > 0 && count <= kMaxIncludes; ++count) {
        // Anything this long is refused by the splice anyway, so more is never read.
        Result<std::string> text = fs::ReadTextFileCached(*name, kPageLimit);
        if (!text) return text.failure();
        Result<bool> spliced = SpliceText(page, *text, start, end, kPageLimit);
        if (!spliced) return spliced.failure();
        if (*spliced)
            name = FindInclude(page, start, end); // from the start of the inserted text
        else
            start = 0;
    }
    if (!name) return name.failure();
    return Ok{};
}

bool IsMethodPrefix(std::string_view prefix) {
    for (std::string_view accepted : kMethodPrefixes)
        if (EqualsIgnoreCase(prefix, accepted)) return true;
    return false;
}

Status ExpandMethods(std::string& page, const MethodRunner& runMethod) {
    int16_t start = 1, end = 0;
    for (int nonGrowing = 0; nonGrowing < kMaxNonGrowingResults;) {
        std::string prefix, name;
        Result<bool> found = FindMethodBlock(page, start, end, prefix, name);
        if (!found) return found.failure();
        if (!*found || !IsMethodPrefix(prefix)) break;
        const std::string result = runMethod(name);
        if (result.size() <= static_cast<size_t>(end - start + 1)) ++nonGrowing;
        Result<bool> spliced = SpliceText(page, result, start, end, kPageLimit);
        if (!spliced) return spliced.failure();
        if (!*spliced) break;
    }
    return Ok{};
}

// The table the layer above hands over at start-up.
std::span<const ServerMethodEntry>& Methods() {
    static std::span<const ServerMethodEntry> methods;
    return methods;
}

} // namespace

PageAnswer GetActivePage(SocketArray& sockets, std::string& fileName, const PageRequest& request) {
    if (fileName.empty()) fileName = DefaultDocument(request);
    ApplyLanguageFolder(fileName, request);
    PageFile file = ReadPageFile(request, fileName, "GetActivePage");
    if (!file.read) return {std::move(file.text), file.outcome};
    if (SocketUnusable(sockets, request)) return {{}, file.outcome};
    ReplyOutcome outcome = file.outcome;
    // The page is made anew for every request, so its file's time says nothing about it.
    outcome.Undate();

    std::string& page = file.text;
    Status expanded = ExpandPage(page, [&](std::string_view name) {
        PageAnswer inserted = RunMethod(sockets, name, page, request);
        outcome.Then(inserted.outcome);
        return std::move(inserted.text);
    });
    if (!expanded) {
        ReportError(expanded.failure().number, "GetActivePage");
        outcome.Fail(http_status::kServerError);
        return {{}, outcome};
    }
    return {std::move(page), outcome};
}

Status ExpandPage(std::string& page, const MethodRunner& runMethod) {
    Status expanded = ExpandIncludes(page);
    if (!expanded) return expanded;
    return ExpandMethods(page, runMethod);
}

Result<std::string> FindInclude(std::string_view page, int16_t& start, int16_t& end) {
    const size_t open = InStr(page, kIncludeStart, start > 0 ? static_cast<size_t>(start) : 1);
    Result<int16_t> first = Position(open);
    if (!first) return first.failure();
    // The end marker is looked for from the blank that ends the start marker on.
    const size_t close = open ? InStr(page, kIncludeEnd, open + kIncludeStart.size() - 1) : 0;
    if (close == 0) {
        start = 0;
        return std::string();
    }
    Result<int16_t> last = Position(close + kIncludeEnd.size() - 1);
    if (!last) return last.failure();
    end = *last;

    const size_t inner = open + kIncludeStart.size();
    const std::string between = Mid(page, inner, close - inner);
    const size_t attribute = InStr(between, kFileAttribute);
    const size_t nameStart = attribute ? attribute + kFileAttribute.size() : 0;
    const size_t quote = attribute ? InStrExact(between, "\"", nameStart) : 0;
    if (quote == 0) {
        start = 0; // malformed: include expansion ends here
        return std::string();
    }
    start = *first;
    return Mid(between, nameStart, quote - nameStart);
}

Result<bool> FindMethodBlock(std::string_view page, int16_t& start, int16_t& end,
                             std::string& prefix, std::string& name) {
    const size_t div = InStr(page, kBlockStart, start > 0 ? static_cast<size_t>(start) : 1);
    if (div == 0) return false;
    Result<int16_t> first = Position(div);
    if (!first) return first.failure();
    start = *first;
    const size_t close = InStr(page, ">", div + kBlockStart.size());
    if (close == 0) return false;
    if (Result<int16_t> tagEnd = Position(close); !tagEnd) return tagEnd.failure();

    const std::string tag = Mid(page, div + kBlockStart.size(), close - div - kBlockStart.size());
    const size_t method = InStr(tag, kMethodAttribute);
    if (method == 0) return false;
    size_t valueStart = method + kMethodAttribute.size();
    std::string terminator = " ";
    if (valueStart <= tag.size() && (tag[valueStart - 1] == '\'' || tag[valueStart - 1] == '"')) {
        terminator = tag.substr(valueStart - 1, 1);
        ++valueStart;
    }

    // Whatever stands between the parentheses is ignored, and a "(" anywhere later in the
    // tag counts.
    size_t nameEnd = InStrExact(tag, "(", valueStart);
    if (nameEnd != 0) {
        if (InStrExact(tag, ")", valueStart) == 0) return false;
    } else {
        nameEnd = InStrExact(tag, terminator, valueStart);
        if (nameEnd == 0) return false;
    }
    const size_t dot = InStrExact(tag, ".", valueStart);
    if (dot == 0) return false;
    if (dot > nameEnd) return MakeFailure(failure::kInvalidCall);

    const size_t blockEnd = InStr(page, kBlockEnd, div + kBlockStart.size());
    if (blockEnd == 0) return false;
    Result<int16_t> last = Position(blockEnd + kBlockEnd.size() - 1);
    if (!last) return last.failure();
    prefix = Mid(tag, valueStart, dot - valueStart);
    name = Mid(tag, dot + 1, nameEnd - dot - 1);
    end = *last;
    return true;
}

PageAnswer RunMethod(SocketArray& sockets, std::string_view name, const std::string& page,
                     const PageRequest& request) {
    for (const ServerMethodEntry& method : Methods())
        if (EqualsIgnoreCase(method.name, name)) return method.run(sockets, page, request);
    return {};
}

void UseServerMethods(std::span<const ServerMethodEntry> methods) {
    Methods() = methods;
}

size_t RoomLeft(const std::string& page) {
    const size_t limit = static_cast<size_t>(kPageLimit), used = page.size() + 1;
    return used < limit ? limit - used : 0;
}

} // namespace pelmora
