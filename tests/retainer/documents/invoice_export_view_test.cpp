// The invoice export view: the order of its failures, the stand-ins for empty texts, the
// totals from the stored record, the table's rows by billing model, the normalised currency, and
// which recorded cells become work lines.
#include "retainer/documents/invoice_export_view.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

Client acme() {
  Client c;
  c.id = "c1";
  c.name = "Acme Corp.";
  c.billingContact = "  Jane Roe ";
  c.billingAddress = "Acme Ltd\r\n\r\n  12 Main St & Co  ";
  c.invoiceTo = " ap@acme.test ";
  c.purchaseOrder = " PO-7 ";
  c.hourlyRate = 100;
  c.active = true;
  return c;
}

InvoiceRecord march_record() {
  InvoiceRecord r;
  r.clientId = "c1";
  r.clientName = " Acme ";
  r.month = "2025-03-01";
  r.usedHours = 10;
  r.hourlyRate = 100;
  r.billingModel = "hourly";
  r.amountDue = 1075;
  r.amountPaid = 75;
  r.invoiceNumber = "  INV-007 ";
  return r;
}

RowData row(std::string client_id, std::string project, std::string notes, std::array<std::string, 7> days) {
  RowData r;
  r.clientId = std::move(client_id);
  r.clientName = "Acme";
  r.project = std::move(project);
  r.notes = std::move(notes);
  r.days = std::move(days);
  return r;
}

Config settings() {
  Config c;
  c.consultant_name = " Sam Smith ";
  c.consultant_address = "1 Road\nTown <North>";
  c.payment_instructions = "IBAN DE00\n\nRef: invoice";
  c.invoice_terms = " Net 14 ";
  c.tax_rate = 7.5;
  return c;
}

TEST(InvoiceExportView, FailuresInTheirOrder) {
  StoreData data;
  data.clients = {acme()};
  InvoiceRecord orphan = march_record();
  orphan.clientId = "gone";
  InvoiceRecord bad_month = march_record();
  bad_month.month = "2025-13-01";
  InvoiceRecord orphan_bad_month = bad_month;
  orphan_bad_month.clientId = "gone";
  data.invoices = {march_record(), orphan, bad_month};
  data.weeks["2025-03-03"] = {row("gone", "P", "", {"1", "", "", "", "", "", ""})};
  struct Case {
    const char* client_id;
    const char* month;
    const char* want;
  };
  const Case cases[] = {
      {"c1", "2025-04-01", "Invoice not found"},
      {"C1", "2025-03-01", "Invoice not found"},    // ids are compared exactly
      {"c1", " 2025-03-01", "Invoice not found"},   // and so are months
      {"gone", "2025-03-01", "Client not found"},   // rows of the id do not make a client
      {"c1", "2025-13-01", "Invalid invoice month"},
  };
  for (const Case& c : cases) {
    const auto view = build_invoice_export_view(data, settings(), c.client_id, c.month);
    ASSERT_FALSE(view.ok()) << c.client_id << " " << c.month;
    EXPECT_EQ(view.error(), c.want);
  }
  data.invoices = {orphan_bad_month};
  EXPECT_EQ(build_invoice_export_view(data, settings(), "gone", "2025-13-01").error(), "Client not found");
}

TEST(InvoiceExportView, TextsAndTheirStandIns) {
  StoreData data;
  data.clients = {acme()};
  data.invoices = {march_record()};
  auto view = build_invoice_export_view(data, settings(), "c1", "2025-03-01");
  ASSERT_TRUE(view.ok()) << view.error();
  EXPECT_EQ(view->month_label, "March 2025");
  EXPECT_EQ(view->invoice_number, "INV-007");
  EXPECT_EQ(view->billing_model, "hourly");
  EXPECT_EQ(view->terms, "Net 14");
  EXPECT_EQ(view->sender_name, "Sam Smith");
  EXPECT_EQ(view->sender_address_html, "1 Road<br />Town &lt;North&gt;");
  EXPECT_EQ(view->recipient_name, "Jane Roe");
  EXPECT_EQ(view->recipient_address_html, "Acme Ltd<br />12 Main St &amp; Co");
  EXPECT_EQ(view->invoice_to, "ap@acme.test");
  EXPECT_EQ(view->purchase_order, "PO-7");
  EXPECT_EQ(view->payment_instructions_html, "IBAN DE00<br />Ref: invoice");
  EXPECT_EQ(view->invoice, march_record());

  // Blank texts take their stand-ins; the record's client name is kept with its spaces.
  Client bare = acme();
  bare.name = "!!!";
  bare.billingContact = "   ";
  bare.billingAddress = "";
  bare.invoiceTo = " ";
  bare.purchaseOrder = "";
  InvoiceRecord unnumbered = march_record();
  unnumbered.invoiceNumber = "   ";
  unnumbered.month = "2025-03";  // a month key without its day
  data.clients = {bare};
  data.invoices = {unnumbered};
  Config blank;
  view = build_invoice_export_view(data, blank, "c1", "2025-03");
  ASSERT_TRUE(view.ok()) << view.error();
  EXPECT_EQ(view->invoice_number, "202503-");
  EXPECT_EQ(view->month_label, "March 2025");
  EXPECT_EQ(view->recipient_name, " Acme ");
  EXPECT_EQ(view->terms, "Due on receipt");
  EXPECT_EQ(view->sender_name, "Tallyvane");
  EXPECT_EQ(view->sender_address_html, "");
  EXPECT_EQ(view->recipient_address_html, "");
  EXPECT_EQ(view->invoice_to, "");

  data.clients[0].name = "Acme Corp.";
  view = build_invoice_export_view(data, blank, "c1", "2025-03");
  ASSERT_TRUE(view.ok());
  EXPECT_EQ(view->invoice_number, "202503-acme-corp");
}

TEST(InvoiceExportView, TotalsFromTheStoredRecord) {
  struct Case {
    const char* name;
    const char* model;
    double used, rate, fee, overage, due, paid, tax_rate;
    const char* want_model;
    double subtotal, tax, total, balance;
  };
  const Case cases[] = {
      {"hourly", "hourly", 10, 100, 500, 2, 1075, 75, 7.5, "hourly", 1000, 75, 1075, 1000},
      {"plus overage", "retainerPlusOverage", 10, 100, 500, 2, 0, 0, 0, "retainerPlusOverage", 700, 0, 700, 0},
      {"negative overage", "retainerPlusOverage", 10, 100, 500, -3, 0, 0, 0, "retainerPlusOverage", 500, 0, 500, 0},
      {"flat ignores overage", "retainer_flat", 10, 100, 500, 4, 0, 0, 0, "retainerFlat", 500, 0, 500, 0},
      {"negative rate", "hourly", 10, -5, 0, 0, 0, 0, 0, "hourly", 0, 0, 0, 0},
      {"unknown model bills hours", "weekly", 2, 50, 900, 0, 0, 0, 0, "hourly", 100, 0, 100, 0},
      {"tax above 100", "retainerFlat", 0, 0, 200, 0, 0, 0, 150, "retainerFlat", 200, 200, 400, 0},
      {"negative tax", "retainerFlat", 0, 0, 200, 0, 0, 0, -10, "retainerFlat", 200, 0, 200, 0},
      {"paid above due", "hourly", 1, 100, 0, 0, 100, 150, 0, "hourly", 100, 0, 100, 0},
      {"stored due, not recomputed", "hourly", 1, 100, 0, 0, 321, 21, 50, "hourly", 100, 50, 150, 300},
  };
  for (const Case& c : cases) {
    StoreData data;
    data.clients = {acme()};
    InvoiceRecord r = march_record();
    r.billingModel = c.model;
    r.usedHours = c.used;
    r.hourlyRate = c.rate;
    r.retainerFee = c.fee;
    r.overageHours = c.overage;
    r.amountDue = c.due;
    r.amountPaid = c.paid;
    data.invoices = {r};
    Config config;
    config.tax_rate = c.tax_rate;
    const auto view = build_invoice_export_view(data, config, "c1", "2025-03-01");
    ASSERT_TRUE(view.ok()) << c.name;
    EXPECT_EQ(view->billing_model, c.want_model) << c.name;
    EXPECT_EQ(to_double(view->subtotal), c.subtotal) << c.name;
    EXPECT_EQ(to_double(view->tax_amount), c.tax) << c.name;
    EXPECT_EQ(to_double(view->total), c.total) << c.name;
    EXPECT_EQ(to_double(view->balance_due), c.balance) << c.name;
  }
}

TEST(InvoiceExportView, RowsByBillingModel) {
  using L = InvoiceWorkListing;
  struct Case {
    const char* model;
    double overage;
    bool lines;
    std::vector<InvoiceItemRow> want;
    InvoiceWorkListing listing;
  };
  const InvoiceItemRow fee{"Monthly retainer fee for March 2025", "10.0h used of 20.0h included", "20.00", true,
                           Money{50000}};
  const InvoiceItemRow overage{"Overage hours", "", "2.50", false, Money{25000}};
  const Case cases[] = {
      {"hourly", 0, false, {{"Consulting services for March 2025", "", "10.00", false, Money{100000}}}, L::None},
      {"hourly", 0, true, {}, L::Billed},
      {"weekly", 0, true, {}, L::Billed},  // an unknown model bills hours
      {"retainerFlat", 2.5, false, {fee}, L::None},
      {"retainer_flat", 2.5, true, {fee}, L::Breakdown},
      {"retainerPlusOverage", 0, true, {fee}, L::BreakdownAndDays},
      {"retainerPlusOverage", 2.5, false, {fee, overage}, L::None},
      {"retainerPlusOverage", 2.5, true, {fee, overage}, L::BreakdownAndDays},
  };
  for (const Case& c : cases) {
    StoreData data;
    data.clients = {acme()};
    InvoiceRecord r = march_record();
    r.billingModel = c.model;
    r.retainerFee = 500;
    r.includedHours = 20;
    r.overageHours = c.overage;
    data.invoices = {r};
    if (c.lines) data.weeks["2025-03-03"] = {row("c1", "Site", "", {"1", "", "", "", "", "", ""})};
    const auto view = build_invoice_export_view(data, Config{}, "c1", "2025-03-01");
    ASSERT_TRUE(view.ok()) << view.error();
    EXPECT_EQ(view->rows, c.want) << c.model << " " << c.overage << " " << c.lines;
    EXPECT_EQ(view->work_listing, c.listing) << c.model << " " << c.overage << " " << c.lines;
  }
}

TEST(InvoiceExportView, SettingsTextsNormalisedOnce) {
  StoreData data;
  data.clients = {acme()};
  data.invoices = {march_record()};
  Config config = settings();
  config.currency_symbol = "ab c d";  // cut to four characters, not trimmed again
  config.currency_code = " chf ";
  config.tax_label = "  ";
  config.consultant_invoice_logo_path = " /logos/mark.png\n";
  const auto view = build_invoice_export_view(data, config, "c1", "2025-03-01");
  ASSERT_TRUE(view.ok()) << view.error();
  EXPECT_EQ(view->currency, (InvoiceCurrency{"ab c", "CHF"}));
  EXPECT_EQ(view->tax_label, "Tax (7.50%)");
  EXPECT_EQ(view->logo_path, "/logos/mark.png");
  EXPECT_EQ(view->config, config);
}

TEST(InvoiceExportView, WorkLinesOfTheMonth) {
  StoreData data;
  data.clients = {acme()};
  data.invoices = {march_record()};
  // Runs into April: only 30 and 31 March count.
  data.weeks["2025-03-30"] = {row("c1", "Late", "", {"1", "2", "3", "", "", "", ""})};
  // Starts in February: only 1 and 2 March count.
  data.weeks["2025-02-24"] = {row("c1", "Early", "n", {"9", "", "", "", "", "0.5", "0.25"})};
  RowData other_name = row("c1", "Site", "renamed", {"", "", "", "", "", "", ""});
  other_name.clientName = "Old Acme";
  other_name.days[1] = "1h 30m";
  RowData other_id = row("c2", "Site", "", {"5", "5", "5", "5", "5", "5", "5"});
  data.weeks["2025-03-10"] = {
      row("c1", "Site", "a", {"0", "", "-1", "abc", "2", "", ""}),
      other_name,
      other_id,
      row("c1", "Site", "b", {"", "1", "", "", "", "", ""}),
  };
  data.weeks["not-a-date"] = {row("c1", "Ghost", "", {"8", "8", "8", "8", "8", "8", "8"})};
  const auto view = build_invoice_export_view(data, settings(), "c1", "2025-03-01");
  ASSERT_TRUE(view.ok()) << view.error();
  const std::vector<InvoiceWorkLine> want = {
      {"Early", "n", 0.5, make_date(2025, 3, 1)},
      {"Early", "n", 0.25, make_date(2025, 3, 2)},
      {"Site", "renamed", 1.5, make_date(2025, 3, 11)},  // equal dates keep row order
      {"Site", "b", 1.0, make_date(2025, 3, 11)},
      {"Site", "a", 2.0, make_date(2025, 3, 14)},
      {"Late", "", 1.0, make_date(2025, 3, 30)},
      {"Late", "", 2.0, make_date(2025, 3, 31)},
  };
  EXPECT_EQ(view->work_lines, want);
}

}  // namespace
}  // namespace tv
