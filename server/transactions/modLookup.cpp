#include "modLookup.h"

#include <array>

#include "common/Pause.h"
#include "common/Text.h"

namespace pelmora {

namespace {

// Long enough that a browser's other requests are answered while a transaction waits.
constexpr int16_t kPauseCount = 32700;
constexpr int kPauses = 3;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The hexadecimal number the (up to two) characters begin with; 0 when they begin with none.
int HexValue(std::string_view digits) {
    int value = 0;
    for (char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0) break;
        value = value * 16 + digit;
    }
    return value;
}

// A field of the table by its key; the keys the code names are in it.
std::string TransactionFields::*Member(std::string_view key) {
    return FieldOf(key)->member;
}

std::string AsPlainText(std::string_view value) {
    return ReplaceAll(ReplaceAll(value, "<", "&lt;"), ">", "&gt;");
}

} // namespace

void ApplyYearRule(std::string& time) {
    if (time.size() > 2 && time.front() == '1') time.replace(0, 1, "20");
}

std::string GetFormField(std::string_view query, std::string_view name) {
    const std::string key = std::string(name) + "=";
    const size_t found = InStr(query, key);
    if (found == 0) return {};
    const size_t valueStart = found + key.size();
    const size_t amp = InStrExact(query, "&", valueStart);
    const std::string raw =
        amp == 0 ? Mid(query, valueStart) : Mid(query, valueStart, amp - valueStart);
    return DecodeFormValue(raw);
}

std::string FormValue(std::string_view query, std::string_view name) {
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const size_t equals = pair.find('=');
        if (equals != std::string_view::npos && EqualsIgnoreCase(pair.substr(0, equals), name))
            return DecodeFormValue(pair.substr(equals + 1));
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return {};
}

std::string DecodeFormValue(std::string_view raw) {
    std::string text(raw);
    for (char& c : text)
        if (c == '+') c = ' ';
    // Written into a second text in one pass: replacing each escape in place moved the rest
    // of the value every time, so a long value of escapes took time by the square of its length.
    // A decoded character is never looked at again, as the scan after it starts behind it.
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '%') {
            const std::string_view digits = std::string_view(text).substr(i + 1, 2);
            if (const int code = HexValue(digits); code != 0) {
                decoded += static_cast<char>(code);
                i += 1 + digits.size();
                continue;
            }
        }
        decoded += text[i++];
    }
    return decoded;
}

std::optional<int> MetricUnits(const MetricAmount& amount, std::string_view value) {
    if (value.empty()) return std::nullopt;
    int units = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        units = units * 10 + (c - '0');
        if (units > amount.most) return std::nullopt;
    }
    if (units < amount.least) return std::nullopt;
    return units;
}

std::string OuncesOf(const MetricAmount& amount, int units) {
    // In whole numbers, so that a half rounds the same way on every machine.
    const int64_t tenths =
        (int64_t{units} * 100000 * 2 + amount.unitsIn10000Ounces) / (2 * amount.unitsIn10000Ounces);
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
    return text;
}

TransactionFields ReadFields(std::string_view query) {
    TransactionFields fields;
    for (const TransactionField& f : kTransactionFields)
        fields.*f.member = f.search == FieldSearch::kWholeName ? FormValue(query, f.key)
                                                               : GetFormField(query, f.key);
    return fields;
}

TransactionFields ShownFields(const TransactionFields& decoded) {
    TransactionFields t = decoded;
    ApplyYearRule(t.time);
    for (const TransactionField& f : kTransactionFields)
        if (f.reported) t.*f.member = AsPlainText(t.*f.member);
    for (const MetricAmount& m : kMetricAmounts) {
        std::string& metric = t.*Member(m.field);
        const std::optional<int> units = MetricUnits(m, metric);
        if (!units) {
            metric.clear();
            continue;
        }
        metric = std::to_string(*units);
        t.*Member(m.ounceField) =
            OuncesOf(m, *units) + " (" + metric + " " + std::string(m.unit) + ")";
    }
    t.byCodes = NurseNames(t.byCodes);
    t.forCodes = PatientNames(t.forCodes);
    t.svcCodes = ServiceTexts(t.svcCodes, t);
    return t;
}

TransactionFields ReadTransaction(std::string_view query) {
    return ShownFields(ReadFields(query));
}

PostedTransaction PostTransaction(std::string_view query) {
    // Other requests run inside these pauses; this one reads nothing before they end, and
    // its fields live only in this call, so another report made meanwhile cannot touch them.
    for (int i = 0; i < kPauses; ++i)
        Pause(kPauseCount);

    PostedTransaction posted{ReadFields(query), {}};
    const TransactionFields t = ShownFields(posted.fields);
    posted.report = "Time of transaction: <FONT class=Data>" + t.time + "</FONT><br>" + kCrLf +
                    "Service provided by: <FONT class=Data>" + t.byCodes + "</FONT><br>" + kCrLf +
                    "Service provided for: <FONT class=Data>" + t.forCodes + "</FONT><br>" + kCrLf +
                    "Services: <FONT class=Data>" + t.svcCodes + "</FONT>" + kCrLf;
    return posted;
}

std::string PostTrans(std::string_view query) {
    return PostTransaction(query).report;
}

} // namespace pelmora
