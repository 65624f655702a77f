// Plain text made HTML: the one escape every user text passes on its way into an invoice
// document, and multi-line settings and client texts as HTML lines.
#pragma once

#include <string>
#include <string_view>

namespace tv {

// "&" first, then "<", ">" and '"'; the apostrophe and everything else pass unchanged, so
// html_escape("&lt;") is "&amp;lt;".
std::string html_escape(std::string_view text);

// Lines split at LF (a CR before it belongs to the break), each trimmed and escaped, empty
// ones dropped, joined by "<br />".
std::string html_multiline(std::string_view text);

}  // namespace tv
