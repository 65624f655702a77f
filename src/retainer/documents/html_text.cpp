// Escaping and line-breaking of plain text for the HTML invoice.
#include "retainer/documents/html_text.h"

#include "support/text.h"

namespace tv {

std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // One pass replaces each character once, which gives the same text as replacing "&" first:
  // no entity produced here is ever looked at again.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string html_multiline(std::string_view text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view line = text.substr(start, (end == std::string_view::npos ? text.size() : end) - start);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string kept = trim(line);
    if (!kept.empty()) {
      if (!out.empty()) out += "<br />";
      out += html_escape(kept);
    }
    start = next;
  }
  return out;
}

}  // namespace tv
