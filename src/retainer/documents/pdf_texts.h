// Texts as the PDF invoice writes them: folded to ASCII for the standard fonts, HTML lines of the
// export view turned back into plain lines, money texts by whether the embedded fonts are in
// use, and short dates. Measuring and wrapping are PdfFonts' (pdf_fonts.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "retainer/billing/money.h"
#include "retainer/documents/money_text.h"
#include "support/dates.h"

namespace tv {

// CR and LF become spaces; ASCII stays (controls included); Latin letters with marks lose
// them ("Straße" -> "Strasse", "Łódź" -> "Lodz"), £ ¥ € become GBP JPY EUR, typographic dashes
// and quotes become plain ones, a no-break space a space; every other character is "?". The
// result is ASCII, and applying it twice changes nothing more. Only a document without the
// embedded fonts needs it.
std::string pdf_safe_text(std::string_view text);

// The plain lines of an html_multiline text: "<br />" and "<br>" become line breaks, the four
// entities are undone ("&amp;" last) and blank lines dropped (kept lines are not trimmed, and
// keep their characters).
std::vector<std::string> html_to_plain_lines(std::string_view text);

// format_invoice_money when the embedded fonts are in use or the symbol is all ASCII; otherwise
// the currency code in place of the symbol: "EUR 1,234.50".
std::string format_invoice_money_pdf(const InvoiceCurrency& currency, Money amount, bool added_font_in_use);

// The same for a rate, with all its decimals (format_invoice_rate): "EUR 123.456".
std::string format_invoice_rate_pdf(const InvoiceCurrency& currency, double rate, bool added_font_in_use);

// "5 May", "30 Jan".
std::string pdf_short_date(Date date);

// The English three-letter month abbreviation of a date ("Mar").
std::string_view pdf_month_abbreviation(Date date);

}  // namespace tv
