// The print-ready HTML invoice: one self-contained document (inline style sheet, the logo as a
// data URL) drawn from the invoice export view.
#pragma once

#include <string>

#include "retainer/documents/invoice_export_view.h"
#include "support/result.h"

namespace tv {

// The whole document. With `auto_print` it opens the print dialog once loaded. Fails only
// with the file system's text when the logo file exists but cannot be read.
Result<std::string> render_invoice_html(const InvoiceExportView& view, bool auto_print);

}  // namespace tv
