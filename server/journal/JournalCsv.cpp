// carelog.csv: the journal for spreadsheet programs, written while it is sent.
#include <memory>
#include <optional>

#include "common/Pause.h"
#include "common/Text.h"
#include "server/journal/Journal.h"
#include "server/journal/JournalState.h"
#include "server/pages/ReplyFrame.h"
#include "server/pages/SignIn.h"
#include "server/store/Accounts.h"
#include "server/transactions/modLookup.h"

namespace pelmora::journal {

void AppendCsvCell(std::string& out, std::string_view utf8);

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kCsvFileName = "carelog.csv";
// Rows read and written at a time: large enough that the store's call and the send are
// few, small enough that an export holds a megabyte or two whatever the journal's size.
constexpr int64_t kRowsPerBatch = 2000;
// Exports that run at once; each holds a store's thread for its batches, and the pages
// and reports of the ward come first.
constexpr int kMostExports = 2;
constexpr int kRetrySeconds = 10;

int& ExportsRunning() {
    static int running = 0;
    return running;
}

// Counts an export as running for as long as it lives.
class ExportSlot {
  public:
    ExportSlot() { ++ExportsRunning(); }
    ~ExportSlot() { --ExportsRunning(); }
    ExportSlot(const ExportSlot&) = delete;
    ExportSlot& operator=(const ExportSlot&) = delete;
};

// Why there is no spreadsheet, in the language of the page the link was on: the language
// folder its address names (a journal page's own link is relative to it), else the
// browser's. The store's own words are in the log. Letters beyond ASCII as references,
// whatever the charset the browser takes the page for.
enum class Refusal { kBadDay, kUnreadable };

std::string RefusalPage(const PageRequest& request, Refusal why) {
    struct Words {
        std::string_view language, html, badDay, unreadable;
    };
    static constexpr Words kWords[] = {
        {"en-US", "en",
         "The spreadsheet file cannot be made: the day must be written YYYY-MM-DD and be a day "
         "of the calendar.",
         "The care journal cannot be read just now. What is recorded is safe. Try again in a "
         "few minutes; tell the administrator if this goes on."},
        {"de-DE", "de",
         "Die Tabellendatei kann nicht erstellt werden: Ein Tag wird JJJJ-MM-TT geschrieben "
         "und muss ein Tag des Kalenders sein.",
         "Das Journal kann gerade nicht gelesen werden. Was eingetragen ist, bleibt erhalten. "
         "Versuchen Sie es in einigen Minuten erneut und sagen Sie der Verwaltung Bescheid, "
         "wenn das anh&#228;lt."},
        {"fr-FR", "fr",
         "Le fichier de tableur ne peut pas &#234;tre cr&#233;&#233;&#160;: un jour s'&#233;crit "
         "AAAA-MM-JJ et doit &#234;tre un jour du calendrier.",
         "Le journal ne peut pas &#234;tre lu pour le moment. Ce qui est enregistr&#233; est "
         "conserv&#233;. R&#233;essayez dans quelques minutes et pr&#233;venez "
         "l'administrateur si cela continue."},
        {"it-IT", "it",
         "Il file per il foglio di calcolo non pu&#242; essere creato: un giorno si scrive "
         "AAAA-MM-GG e deve essere un giorno del calendario.",
         "Al momento il diario non pu&#242; essere letto. Ci&#242; che &#232; registrato "
         "&#232; al sicuro. Riprovate fra qualche minuto e avvisate l'amministratore se il "
         "problema continua."},
        {"es-ES", "es",
         "No se puede crear el archivo de hoja de c&#225;lculo: un d&#237;a se escribe "
         "AAAA-MM-DD y debe ser un d&#237;a del calendario.",
         "Ahora no se puede leer el diario. Lo registrado est&#225; a salvo. Int&#233;ntelo de "
         "nuevo en unos minutos y avise al administrador si contin&#250;a."},
    };
    std::string_view folder = request.Path;
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.remove_suffix(1);
    const Words* words = &kWords[0];
    for (const Words& w : kWords)
        if (EqualsIgnoreCase(request.Language, w.language)) words = &w;
    for (const Words& w : kWords)
        if (EqualsIgnoreCase(folder, w.language)) words = &w;
    const bool unreadable = why == Refusal::kUnreadable;
    return "<html lang=\"" + std::string(words->html) +
           "\"><head><title>carelog.csv</title></head><body><p class=\"" +
           (unreadable ? "JournalUnreadable" : "JournalBadDay") + "\">" +
           std::string(unreadable ? words->unreadable : words->badDay) + "</p></body></html>";
}

// Text that is the same in Windows-1252 and UTF-8, with no character reference to decode.
bool IsAsciiText(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '&') return false;
    return true;
}

// The text of the rows, each as a line of cells.
std::string CsvRows(const std::vector<JournalStore::Numbered>& rows) {
    std::string csv;
    csv.reserve(rows.size() * 400);
    for (const JournalStore::Numbered& row : rows) {
        bool first = true;
        for (const JournalColumn& column : kJournalColumns) {
            if (!first) csv += ',';
            first = false;
            const std::string& value = row.entry.*column.field;
            if (column.field == &JournalEntry::time) {
                // The time as the report and the journal page show it.
                std::string time = value;
                ApplyYearRule(time);
                AppendCsvCell(csv, Utf8WithReferences(time));
            } else if (IsAsciiText(value)) {
                AppendCsvCell(csv, value); // the same in UTF-8, most values of a journal
            } else {
                AppendCsvCell(csv, Utf8WithReferences(value));
            }
        }
        csv += kCrLf;
    }
    return csv;
}

std::string HeaderLine() {
    std::string line(kByteOrderMark);
    for (const JournalColumn& column : kJournalColumns)
        line += (&column == kJournalColumns.data() ? "" : ",") + CsvCell(column.name);
    return line + kCrLf;
}

// One export: the store reads the next batch on its own thread while the one before goes
// out, so there is at most one batch in the making and one waiting to be sent. Newest
// first, as the journal page shows them, going down from the newest id there was when the
// export began: entries recorded meanwhile have greater ids and are left out.
class CsvExport final : public ReplySource, public std::enable_shared_from_this<CsvExport> {
  public:
    // The headers alone (HEAD): no export.
    explicit CsvExport(ReplyFrame frame) : frame_(std::move(frame)), framed_(true) {
        ready_ = StreamHead(frame_, ContentTypeFor("csv"));
        finished_ = true;
    }
    // An export whose first batch, `first`, has been read already.
    CsvExport(std::optional<ReplyFrame> frame, JournalFilter filter,
              const std::vector<JournalStore::Numbered>& first, std::unique_ptr<ExportSlot> slot)
        : frame_(frame.value_or(ReplyFrame{})), framed_(frame.has_value()),
          filter_(std::move(filter)), slot_(std::move(slot)) {
        if (framed_) ready_ = StreamHead(frame_, ContentTypeFor("csv"));
        ready_ += Framed(HeaderLine() + CsvRows(first));
        Went(first);
    }
    CsvExport(const CsvExport&) = delete;
    CsvExport& operator=(const CsvExport&) = delete;

    void Start(std::function<void()> ready) override {
        readyToGoOn_ = std::move(ready);
        if (!finished_) Fetch();
    }

    Piece Next() override {
        if (failed_) return {{}, End::kBroken};
        Piece piece{std::move(ready_), End::kNotYet};
        ready_.clear();
        if (finished_ && !fetching_) {
            if (framed_ && slot_) piece.bytes += LastChunk(frame_);
            piece.end = End::kDone;
        } else if (!fetching_) {
            Fetch();
        }
        return piece;
    }

  private:
    std::string Framed(std::string bytes) const {
        return framed_ ? Chunk(frame_, std::move(bytes)) : std::move(bytes);
    }

    void Fetch() {
        fetching_ = true;
        JournalStore* store = CurrentStore();
        const Status queued =
            store ? store->RunLater([weak = weak_from_this(), filter = filter_, below = below_,
                                     frame = frame_, framed = framed_](JournalStore& inner) {
                Result<std::vector<JournalStore::Numbered>> rows =
                    inner.ListBelow(filter, below, kRowsPerBatch);
                // Written here, off the loop, which only sends the text.
                std::optional<Failure> failure;
                std::string text;
                int64_t last = 0;
                size_t count = 0;
                if (rows) {
                    count = rows->size();
                    if (!rows->empty()) last = rows->back().id;
                    text = CsvRows(*rows);
                    if (framed) text = Chunk(frame, std::move(text));
                } else {
                    failure = rows.failure();
                }
                RunOnLoop([weak, text = std::move(text), last, count, failure]() mutable {
                    if (const std::shared_ptr<CsvExport> self = weak.lock())
                        self->Arrived(std::move(text), last, count, failure);
                });
                EventWake();
            })
                  : Status(Failure{0, "the journal is off"});
        if (!queued) Fail(queued.failure());
    }

    void Went(const std::vector<JournalStore::Numbered>& batch) {
        if (!batch.empty()) below_ = batch.back().id;
        finished_ = batch.size() < static_cast<size_t>(kRowsPerBatch);
    }

    void Arrived(std::string text, int64_t last, size_t count,
                 const std::optional<Failure>& failure) {
        fetching_ = false;
        if (failure) {
            Fail(*failure);
        } else {
            ready_ += text;
            if (count > 0) below_ = last;
            finished_ = count < static_cast<size_t>(kRowsPerBatch);
        }
        if (readyToGoOn_) readyToGoOn_();
    }

    void Fail(const Failure& failure) {
        fetching_ = false;
        failed_ = true;
        ReportFailure(failure);
    }

    ReplyFrame frame_;
    bool framed_;
    JournalFilter filter_;
    std::unique_ptr<ExportSlot> slot_;
    std::function<void()> readyToGoOn_;
    std::string ready_;
    int64_t below_ = INT64_MAX;
    bool fetching_ = false;
    bool finished_ = false;
    bool failed_ = false;
};

} // namespace

bool IsPlainNumber(std::string_view text) {
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view("0") : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return digits(whole) && digits(fraction);
}

void AppendCsvCell(std::string& out, std::string_view utf8) {
    if (utf8.empty() || IsPlainNumber(utf8)) {
        out.append(utf8);
        return;
    }
    // A spreadsheet program runs a cell that begins with = + - or @ as a formula, a tab or a
    // carriage return before them included; every value here was typed on some machine of
    // the ward. One that splits lines at a semicolon or a comma without minding the quotes
    // (or its own separator: many use the semicolon) starts a cell after each of them, and
    // one that splits records at any line break starts one there. An apostrophe in front
    // makes the program show each such start as the text it is.
    const auto isBreak = [](char c) { return c == ';' || c == ',' || c == '\r' || c == '\n'; };
    const auto isFormula = [](char c) {
        return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
    };
    out += '"';
    size_t start = 0;
    for (;;) {
        size_t end = start;
        while (end < utf8.size() && !isBreak(utf8[end]))
            ++end;
        const std::string_view part = utf8.substr(start, end - start);
        // Blanks before the start are skipped by programs that trim cells.
        size_t first = 0;
        while (first < part.size() && part[first] == ' ')
            ++first;
        if (first < part.size() && isFormula(part[first]) && !IsPlainNumber(part.substr(first)))
            out += '\'';
        for (size_t from = 0;;) {
            const size_t quote = part.find('"', from);
            if (quote == std::string_view::npos) {
                out.append(part.substr(from));
                break;
            }
            out.append(part.substr(from, quote + 1 - from)).append(1, '"');
            from = quote + 1;
        }
        if (end == utf8.size()) break;
        out += utf8[end];
        start = end + 1;
    }
    out += '"';
}

std::string CsvCell(std::string_view utf8) {
    std::string cell;
    AppendCsvCell(cell, utf8);
    return cell;
}

bool IsJournalCsv(const PageRequest& request) {
    return IsOn() && EqualsIgnoreCase(request.FileName, kCsvFileName);
}

CsvReply JournalCsv(const PageRequest& request) {
    if (signin::On(request) && !signin::Confirmed(request))
        return {{}, nullptr, signin::SendToSignIn(request, false)};
    Result<JournalFilter> filter = FilterOf(request);
    if (!filter) {
        // The page is no spreadsheet: a framed reply must not call it text/csv and 200.
        return {RefusalPage(request, Refusal::kBadDay), nullptr,
                ReplyOutcome::Failed(http_status::kBadRequest)};
    }
    const std::optional<ReplyFrame>& frame = request.Framing;
    if (frame && frame->head) return {{}, std::make_shared<CsvExport>(*frame)};
    if (ExportsRunning() >= kMostExports) {
        // Without a frame there is no way to say "later": the connection closes with
        // nothing, which no program takes for a journal.
        ReplyOutcome later = ReplyOutcome::Failed(http_status::kUnavailable);
        later.retryAfter = kRetrySeconds;
        return {{}, nullptr, later};
    }
    // Taken before the first batch, whose reading lets other requests run meanwhile.
    auto slot = std::make_unique<ExportSlot>();
    Status open = OpenStore();
    // The first batch is read before the reply starts, so that a journal that cannot be
    // read is answered with a page that says so instead of the start of a spreadsheet.
    Result<std::vector<JournalStore::Numbered>> first =
        open ? CurrentStore()->ListBelow(*filter, INT64_MAX, kRowsPerBatch)
             : Result<std::vector<JournalStore::Numbered>>(open.failure());
    if (!first) {
        ReportFailure(first.failure());
        // A framed reply says so in its status too, so no program takes the page for data.
        return {RefusalPage(request, Refusal::kUnreadable), nullptr,
                ReplyOutcome::Failed(http_status::kServerError)};
    }
    if (signin::On(request))
        signin::Audit(request, accounts::action::kCsvExport,
                      "day=" + filter->day + " for=" + filter->forCode + " by=" + filter->byCode);
    return {{}, std::make_shared<CsvExport>(frame, std::move(*filter), *first, std::move(slot))};
}

} // namespace pelmora::journal
