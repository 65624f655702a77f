// The PDF invoice's text rules. The transliteration table is our own: it covers exactly the
// Latin-1 and Latin Extended-A letters the invoice has always mapped, and nothing else.
#include "retainer/documents/pdf_texts.h"

#include <array>

#include "retainer/documents/money_text.h"
#include "support/scalar_walk.h"
#include "support/text.h"

namespace tv {

namespace {

// Replacements of U+00A0 .. U+017F, in code point order; "" stands for "?".
constexpr char32_t kTableStart = 0x00A0;
constexpr std::array<std::string_view, 0x0180 - 0x00A0> kLatinTable = {
    // U+00A0 .. U+00AF
    " ", "", "", "GBP", "", "JPY", "", "", "", "", "", "", "", "", "", "",
    // U+00B0 .. U+00BF
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    // U+00C0 .. U+00CF
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    // U+00D0 .. U+00DF
    "D", "N", "O", "O", "O", "O", "O", "", "O", "U", "U", "U", "U", "Y", "", "ss",
    // U+00E0 .. U+00EF
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    // U+00F0 .. U+00FF
    "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "", "y",
    // U+0100 .. U+010F
    "A", "a", "A", "a", "A", "a", "C", "c", "C", "c", "C", "c", "C", "c", "D", "d",
    // U+0110 .. U+011F
    "D", "d", "E", "e", "E", "e", "E", "e", "E", "e", "E", "e", "G", "g", "G", "g",
    // U+0120 .. U+012F
    "G", "g", "G", "g", "H", "h", "H", "h", "I", "i", "I", "i", "I", "i", "I", "i",
    // U+0130 .. U+013F
    "I", "i", "", "", "J", "j", "K", "k", "k", "L", "l", "L", "l", "L", "l", "L",
    // U+0140 .. U+014F
    "l", "L", "l", "N", "n", "N", "n", "N", "n", "n", "", "", "O", "o", "O", "o",
    // U+0150 .. U+015F
    "O", "o", "OE", "oe", "R", "r", "R", "r", "R", "r", "S", "s", "S", "s", "S", "s",
    // U+0160 .. U+016F
    "S", "s", "T", "t", "T", "t", "T", "t", "U", "u", "U", "u", "U", "u", "U", "u",
    // U+0170 .. U+017F
    "U", "u", "U", "u", "W", "w", "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z", "",
};

std::string_view replacement_of(UChar32 c) {
  if (c >= static_cast<UChar32>(kTableStart) && c < static_cast<UChar32>(kTableStart + kLatinTable.size())) {
    const std::string_view r = kLatinTable[static_cast<std::size_t>(c) - kTableStart];
    return r.empty() ? std::string_view("?") : r;
  }
  switch (c) {
    case 0x20AC: return "EUR";
    case 0x2013:
    case 0x2014: return "-";
    case 0x2018:
    case 0x2019: return "'";
    case 0x201C:
    case 0x201D: return "\"";
    default: return "?";
  }
}

void replace_all(std::string& s, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(s.size());
  std::size_t start = 0;
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, start)) {
    out.append(s, start, at - start);
    out += to;
    start = at + from.size();
  }
  out.append(s, start, std::string::npos);
  s = std::move(out);
}

bool all_ascii(std::string_view s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

constexpr std::array<std::string_view, 12> kMonthAbbreviations = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

std::string pdf_safe_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for_each_scalar(text, [&](UChar32 c, std::string_view) {
    if (c == '\n' || c == '\r') {
      out.push_back(' ');
    } else if (c >= 0 && c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out += replacement_of(c);
    }
  });
  return out;
}

std::vector<std::string> html_to_plain_lines(std::string_view text) {
  std::string s(text);
  replace_all(s, "<br />", "\n");
  replace_all(s, "<br>", "\n");
  replace_all(s, "&lt;", "<");
  replace_all(s, "&gt;", ">");
  replace_all(s, "&quot;", "\"");
  replace_all(s, "&amp;", "&");
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < s.size()) {
    const std::size_t end = s.find('\n', start);
    std::string_view line(s.data() + start, (end == std::string::npos ? s.size() : end) - start);
    if (end != std::string::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!is_blank(line)) lines.emplace_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

namespace {

std::string pdf_money_prefix(const InvoiceCurrency& currency, bool added_font_in_use) {
  if (added_font_in_use || all_ascii(currency.symbol)) return invoice_money_prefix(currency);
  return currency.code + " ";
}

}  // namespace

std::string format_invoice_money_pdf(const InvoiceCurrency& currency, Money amount, bool added_font_in_use) {
  return pdf_money_prefix(currency, added_font_in_use) + format_grouped_decimal(amount);
}

std::string format_invoice_rate_pdf(const InvoiceCurrency& currency, double rate, bool added_font_in_use) {
  return pdf_money_prefix(currency, added_font_in_use) + format_grouped_rate(rate);
}

std::string_view pdf_month_abbreviation(Date date) {
  const std::chrono::year_month_day ymd{date};
  return kMonthAbbreviations[static_cast<unsigned>(ymd.month()) - 1];
}

std::string pdf_short_date(Date date) {
  const std::chrono::year_month_day ymd{date};
  return std::to_string(static_cast<unsigned>(ymd.day())) + " " + std::string(pdf_month_abbreviation(date));
}

}  // namespace tv
