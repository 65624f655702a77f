// The names of the exported files and the stem rule they share: names are made only of ASCII
// letters, digits, "-" and "_", so no name taken from an invoice number or a client can reach
// outside the export folder.
#pragma once

#include <string>
#include <string_view>

#include "support/dates.h"

namespace tv {

// Every character other than an ASCII letter, digit, "-" or "_" becomes one "-" (runs are not
// merged), hyphens are trimmed at both ends, then ASCII lower case: "  Müller & Söhne GmbH"
// gives "m-ller---s-hne-gmbh".
std::string safe_filename(std::string_view text);

// "tallyvane-<first>-<last>.csv" for the month's first and last day.
std::string period_csv_file_name(Date first, Date last);

enum class InvoiceFileKind { Pdf, Html, PrintHtml };

// "tallyvane-invoice-" + safe_filename(invoice_number) + ".pdf", ".html" or "-print.html".
std::string invoice_file_name(std::string_view invoice_number, InvoiceFileKind kind);

}  // namespace tv
