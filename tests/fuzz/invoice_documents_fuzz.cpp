// The invoice documents from outside text: the settings (names, address, terms, tax label and
// rate, payment instructions, currency symbol and code, first day of the week), a client, one
// invoice record with numbers at the bounds, and a week of rows with their notes and hours texts
// go through the invoice export view into the HTML and the PDF invoice. A view is built or
// refused with a message; a view that is built always gives both documents, the HTML escaping
// every text it was given and the PDF a whole file.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_fields.h"
#include "retainer/documents/html_invoice.h"
#include "retainer/documents/invoice_export_view.h"
#include "retainer/documents/pdf_invoice.h"
#include "retainer/settings/config_defaults.h"
#include "support/text.h"

using tv::fuzz_testing::check;

namespace {

tv::Config settings_of(tv::fuzz_testing::FuzzFields& in) {
  tv::Config c;
  c.consultant_name = in.text();
  c.consultant_address = in.text();
  c.invoice_terms = in.text();
  c.tax_label = in.text();
  c.tax_rate = in.number();
  c.payment_instructions = in.text();
  c.currency_symbol = in.text();
  c.currency_code = in.text();
  c.week_start_day = static_cast<std::uint8_t>(in.small());
  // The documents read the settings as loading leaves them; a logo would be a file of the machine.
  c = tv::normalize_config(c);
  c.consultant_invoice_logo_path.clear();
  return c;
}

tv::StoreData ledger_of(tv::fuzz_testing::FuzzFields& in) {
  tv::StoreData data;
  tv::Client& client = data.clients.emplace_back();
  client.id = in.text();
  client.name = in.text();
  client.billingContact = in.text();
  client.billingAddress = in.text();
  client.invoiceTo = in.text();
  client.purchaseOrder = in.text();
  client.hourlyRate = in.number();
  tv::InvoiceRecord& record = data.invoices.emplace_back();
  record.clientId = client.id;
  record.clientName = client.name;
  record.month = in.text();
  record.invoiceNumber = in.text();
  record.billingModel = in.text();
  record.usedHours = in.number();
  record.hourlyRate = in.number();
  record.retainerFee = in.number();
  record.includedHours = in.number();
  record.overageHours = in.number();
  record.amountDue = in.number();
  record.amountPaid = in.number();
  // The rest: weeks of rows, each a week key and rows of project, notes and seven hours texts.
  while (!in.done() && data.weeks.size() < 6) {
    tv::WeekRows& rows = data.weeks[in.text()];
    for (int r = 0; r < 3 && !in.done(); ++r) {
      tv::RowData& row = rows.emplace_back();
      row.clientId = in.flag() ? std::string("someone else") : client.id;
      row.clientName = client.name;
      row.project = in.text();
      row.notes = in.text();
      for (std::string& day : row.days) day = in.text();
    }
  }
  return data;
}

// Whether a text the view made of numbers (hours, "12.0h used of 20.0h included") shows one
// that is not finite.
bool shows_no_number(const std::string& text) {
  for (std::string_view word : {"inf", "nan", "NaN"}) {
    if (text.find(word) != std::string::npos) return true;
  }
  return false;
}

bool has_script(std::string html) {
  std::transform(html.begin(), html.end(), html.begin(), [](unsigned char c) { return std::tolower(c); });
  return html.find("<script") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tv::fuzz_testing::FuzzFields in(std::string_view(reinterpret_cast<const char*>(data), size));
  const tv::Config settings = settings_of(in);
  const tv::StoreData ledger = ledger_of(in);
  const tv::InvoiceRecord& record = ledger.invoices.front();
  auto view = tv::build_invoice_export_view(ledger, settings, record.clientId, record.month);
  tv::fuzz_testing::check_refusal_has_text(view, "a refused invoice view has an empty message");
  if (!view) return 0;

  for (const tv::InvoiceItemRow& row : view->rows) {
    check(!shows_no_number(row.hours) && !shows_no_number(row.detail), "an invoice row shows hours that are no number");
  }
  for (const tv::PdfInvoiceRow& row : tv::grouped_hourly_pdf_rows(*view, true)) {
    check(!shows_no_number(row.hours), "a PDF invoice row shows hours that are no number");
  }

  for (const bool auto_print : {false, true}) {
    auto html = tv::render_invoice_html(*view, auto_print);
    check(html.ok(), "an invoice without a logo gave no HTML");
    check(tv::is_valid_utf8(*html), "the HTML invoice is not UTF-8");
    // Only the document's own print call is a script: every text it was given is escaped.
    check(has_script(*html) == auto_print, "the HTML invoice holds a script it did not write");
    check(html->ends_with("</html>\n"), "the HTML invoice is cut short");
  }

  tv::UndrawableCharacters undrawable;
  auto pdf = tv::render_invoice_pdf(*view, &undrawable);
  check(pdf.ok(), "an invoice without a logo gave no PDF");
  check(pdf->starts_with("%PDF-1.") && pdf->find("%%EOF", pdf->size() - 16) != std::string::npos,
        "the PDF invoice is not a whole file");
  return 0;
}
