// The files the user takes away: the CSV of a month's work lines and the HTML and PDF invoices
// (each counted on its invoice record). Every file is written through a temporary file and a
// rename, so a failed export never leaves a partial file under the final name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "retainer/documents/pdf_fonts.h"
#include "retainer/ledger/data_store.h"
#include "retainer/settings/config.h"
#include "support/clock.h"
#include "support/result.h"

namespace tv {

inline constexpr std::string_view kInvalidReferenceDateText = "Invalid reference date";
// The file name, then the other invoice's number, client name and month ("February 2026").
inline constexpr std::string_view kInvoiceFileOfAnotherText =
    "{} is also the file name of invoice {} of {} for {}: give one of the two invoices a new number";

// One CSV cell: quoted (inner quotes doubled) when it holds a comma, a quote, a line feed or a
// carriage return; otherwise as it is.
std::string csv_escape(std::string_view text);

// The CSV text of the month holding `reference` ("%Y-%m-%d"): header, then one line per day
// cell with hours above 0, sorted by date (stable). Nothing when the reference is no date.
std::optional<std::string> period_csv_text(const StoreData& data, std::string_view reference);

// Writes the month's CSV into the export folder (export_dir of `settings` and `folder`) as
// "tallyvane-<first>-<last>.csv" and answers its path.
Result<std::string> export_period_csv(const DataStore& store, const Config& settings, std::string_view reference,
                                      const std::optional<std::string>& folder);

// Renders the record's HTML invoice under `settings` (build_invoice_export_view), writes it as
// "tallyvane-invoice-<stem>[-print].html", counts the export on the record (mark_invoice_exported)
// and answers the path; the file and the count are written side by side. An error answer leaves
// the folder and the ledger as they were: a count that cannot be saved takes the new file out
// again (an earlier file of that name is put back), a file that cannot be drawn or written takes
// its count back. When another record's invoice would be written under the same file name,
// nothing is written and the text names that invoice.
Result<std::string> export_invoice_html(DataStore& store, const Config& settings, std::string_view client_id,
                                        std::string_view month, const std::optional<std::string>& folder,
                                        bool auto_print, const Clock& clock);

// The same with the PDF invoice, "tallyvane-invoice-<stem>.pdf". With `undrawable`, the
// characters of the invoice that the PDF's fonts cannot draw (printed as "?") are noted there.
Result<std::string> export_invoice_pdf(DataStore& store, const Config& settings, std::string_view client_id,
                                       std::string_view month, const std::optional<std::string>& folder,
                                       const Clock& clock, UndrawableCharacters* undrawable = nullptr);

}  // namespace tv
