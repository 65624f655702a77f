// The PDF invoice: the layout of the export view as pages of drawing operations, and the
// document written from them with the embedded fonts and the logo.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "retainer/documents/invoice_export_view.h"
#include "retainer/documents/pdf_drawing.h"
#include "retainer/documents/pdf_writer.h"
#include "support/result.h"

namespace tv {

// The PDF bytes, every text in the built-in DejaVu Sans and DejaVu Sans Bold. Should the
// regular font not load, the invoice is written in the standard Helvetica pair with its texts
// folded to ASCII and currency codes for symbols outside it (a bold font that does not load
// leaves bold texts in the regular one). Such a font and a logo that cannot be read or decoded
// are dropped silently; any other failure of the writer is an error text. With `undrawable`,
// every character of the invoice's texts that its fonts cannot draw is noted there.
Result<std::string> render_invoice_pdf(const InvoiceExportView& view, UndrawableCharacters* undrawable = nullptr);
// The same with other font bytes in place of the built-in fonts (for damaged-font cases).
Result<std::string> render_invoice_pdf(const InvoiceExportView& view, std::string_view regular_font,
                                       std::string_view bold_font, UndrawableCharacters* undrawable = nullptr);

// The pages of the invoice in the given faces, with the pixel size of the logo when one was
// added. Pages of an invoice of more than one page carry its number and "Page n of m".
PdfPages layout_invoice_pdf(const InvoiceExportView& view, const PdfFonts& fonts, std::optional<PdfImageSize> logo);

// The rows of an hourly invoice with work lines: one per week start (by week_start_day),
// trimmed project ("General" when blank) and trimmed notes, in the order first met.
std::vector<PdfInvoiceRow> grouped_hourly_pdf_rows(const InvoiceExportView& view, bool added_font_in_use);

// "3, 4, 5 Mar" within one month, "30 Jan, 2 Feb" across months, "" for none; sorted, once each.
std::string compact_pdf_worked_dates(std::vector<Date> dates);

}  // namespace tv
