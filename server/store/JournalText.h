#pragma once
// The journal's texts as pages show them: escaped for HTML, and the browser's character
// references of a form's Windows-1252 text.

#include <string>
#include <string_view>

namespace pelmora::journal {

// & < > " ' as character references.
std::string EscapeHtml(std::string_view text);

// EscapeHtml, but the browser's references kept, so that they show as the characters that
// were typed, as they do in the transaction report.
std::string EscapeHtmlKeepingReferences(std::string_view text);

// UTF-8 of a Windows-1252 text, the browser's references as the characters they stand for.
std::string Utf8WithReferences(std::string_view text);

} // namespace pelmora::journal
