// The HTML invoice: byte-exact golden documents, which rows each billing model gets, the
// project breakdown's order and sums, escaping of every user text, and the logo cases.
#include "retainer/documents/html_invoice.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "test_support/document_test_support.h"

namespace tv {
namespace {

using namespace documents_testing;

RowData row(std::string project, std::string notes, std::array<std::string, 7> days) {
  RowData r;
  r.clientId = "c1";
  r.clientName = "Acme";
  r.project = std::move(project);
  r.notes = std::move(notes);
  r.days = std::move(days);
  return r;
}

struct Fixture {
  StoreData data;
  Config config;

  Fixture() {
    Client c;
    c.id = "c1";
    c.name = "Acme GmbH";
    c.active = true;
    data.clients = {c};
    InvoiceRecord r;
    r.clientId = "c1";
    r.clientName = "Acme GmbH";
    r.month = "2025-03-01";
    r.invoiceNumber = "INV-007";
    data.invoices = {r};
    config.currency_symbol = "€";
    config.currency_code = "EUR";
  }

  Client& client() { return data.clients[0]; }
  InvoiceRecord& invoice() { return data.invoices[0]; }

  std::string render(bool auto_print = false) {
    auto view = build_invoice_export_view(data, config, "c1", "2025-03-01");
    EXPECT_TRUE(view.ok()) << view.error();
    auto html = render_invoice_html(*view, auto_print);
    EXPECT_TRUE(html.ok()) << html.error();
    return html.ok() ? *html : std::string();
  }
};

TEST(HtmlInvoice, RetainerWithEverythingGolden) {
  TempFolder dir;
  write_bytes(dir / "logo.png", "abc");
  Fixture f;
  f.config.consultant_name = "Sam Smith Consulting";
  f.config.consultant_address = "1 Harbour Road\nKiel";
  f.config.consultant_invoice_logo_path = " " + (dir / "logo.png").string() + " ";
  f.config.tax_label = "VAT";
  f.config.tax_rate = 7.5;
  f.config.payment_instructions = "IBAN DE00 1234\nBIC ABCDEF";
  f.config.invoice_terms = "Net 14";
  f.client().billingContact = "Jane Roe";
  f.client().billingAddress = "Acme GmbH\nMain Street 1\n12345 Springfield";
  f.client().invoiceTo = "ap@acme.test";
  f.client().purchaseOrder = "PO-2025-17";
  InvoiceRecord& r = f.invoice();
  r.billingModel = "retainerPlusOverage";
  r.usedHours = 23.5;
  r.includedHours = 20;
  r.overageHours = 3.5;
  r.hourlyRate = 120;
  r.retainerFee = 2000;
  r.amountPaid = 500;
  r.amountDue = 2600.5;
  f.data.weeks["2025-03-03"] = {row("Website", "Design review", {"8", "4.5", "", "", "", "", ""}),
                                row("Audit", "  ", {"", "6", "", "", "", "", ""})};
  f.data.weeks["2025-03-10"] = {row("Website", "", {"", "", "5", "", "", "", ""})};
  expect_golden("invoice-retainer-full.html", f.render(true));
}

TEST(HtmlInvoice, HourlyWithNothingOptionalGolden) {
  Fixture f;
  InvoiceRecord& r = f.invoice();
  r.billingModel = "hourly";
  r.usedHours = 12.5;
  r.hourlyRate = 95;
  r.amountDue = 1187.5;
  expect_golden("invoice-hourly-plain.html", f.render(false));
}

TEST(HtmlInvoice, HourlyLinesAndHostileTextsGolden) {
  Fixture f;
  f.config.currency_symbol = "CHF";
  f.config.consultant_name = "A&B <x> \"q\"";
  f.config.consultant_address = "Rue & Co\n<b>bold</b>";
  f.config.payment_instructions = "Pay to \"A&B\"";
  f.config.tax_label = "  ";
  f.config.tax_rate = 8.5;
  f.config.invoice_terms = "<script>alert('terms')</script>";
  f.client().name = "<script>alert(1)</script> & Co";
  f.client().billingAddress = "Street & Sons";
  f.client().purchaseOrder = "\"PO\" <1>";
  InvoiceRecord& r = f.invoice();
  r.invoiceNumber = "<img src=x onerror=alert(1)>";
  r.clientName = "<script>alert(1)</script> & Co";
  r.billingModel = "hourly";
  r.usedHours = 4.25;
  r.hourlyRate = 150;
  f.data.weeks["2025-03-03"] = {row("<script>", "notes & <i>more</i>", {"1.5", "", "", "", "", "", ""}),
                                row("", "only notes", {"", "2.75", "", "", "", "", ""})};
  const std::string html = f.render(false);
  expect_golden("invoice-hourly-escaped.html", html);
  for (const char* raw : {"<script>", "<x>", "<b>bold", "<i>more", "<img", "\"PO\"", "\"A&B\"", "&amp;amp;"}) {
    EXPECT_EQ(html.find(raw), std::string::npos) << raw;
  }
  EXPECT_NE(html.find("Rue &amp; Co<br />&lt;b&gt;bold&lt;/b&gt;"), std::string::npos);
  EXPECT_NE(html.find("<br />Street &amp; Sons"), std::string::npos);
}

TEST(HtmlInvoice, RowsByModel) {
  struct Case {
    const char* name;
    const char* model;
    double overage;
    bool work_lines;
    double tax_rate;
    std::vector<const char*> present;
    std::vector<const char*> absent;
  };
  const Case cases[] = {
      {"flat never bills overage", "retainerFlat", 5, true, 0,
       {"Monthly retainer fee for March 2025", "Project breakdown for March 2025"},
       {"Overage hours", "Daily breakdown"}},
      {"no overage row at 0", "retainerPlusOverage", 0, true, 0,
       {"Project breakdown", "Daily breakdown for March 2025 (hours detail, included in the retainer fee above)"},
       {"Overage hours"}},
      {"overage to 2 decimals", "retainerPlusOverage", 3.5, false, 0,
       {"<td>Overage hours</td>\n          <td class=\"num\">3.50</td>"},
       {"Project breakdown", "Daily breakdown"}},
      {"negative overage is none", "retainerPlusOverage", -2, false, 0, {}, {"Overage hours"}},
      {"retainer alone", "retainerFlat", 0, false, 0, {"<td class=\"num\">Flat</td>"}, {"<details"}},
      {"no tax line at 0", "retainerFlat", 0, false, 0, {}, {"Tax ("}},
      {"tax line", "retainerFlat", 0, false, 7.5, {"<tr><td>Tax (7.50%)</td><td class=\"num\">$15.00</td></tr>"}, {}},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.config.currency_symbol = "$";
    f.config.tax_rate = c.tax_rate;
    InvoiceRecord& r = f.invoice();
    r.billingModel = c.model;
    r.overageHours = c.overage;
    r.retainerFee = 200;
    r.hourlyRate = 100;
    if (c.work_lines) f.data.weeks["2025-03-03"] = {row("Site", "", {"1", "", "", "", "", "", ""})};
    const std::string html = f.render();
    for (const char* p : c.present) EXPECT_NE(html.find(p), std::string::npos) << c.name << ": " << p;
    for (const char* a : c.absent) EXPECT_EQ(html.find(a), std::string::npos) << c.name << ": " << a;
  }
}

TEST(HtmlInvoice, HourlyRowsFollowTheWorkLines) {
  Fixture f;
  f.config.currency_symbol = "$";
  f.invoice().billingModel = "hourly";
  f.invoice().hourlyRate = 10;
  f.data.weeks["2025-03-03"] = {row("B", "", {"", "1", "", "", "", "", ""}), row("A", "", {"", "2", "", "", "", "", ""})};
  f.data.weeks["2025-03-10"] = {row("C", "", {"3", "", "", "", "", "", ""})};
  const std::string html = f.render();
  const std::size_t b = html.find("<td><strong>2025-03-04</strong><br />B</td>");
  const std::size_t a = html.find("<td><strong>2025-03-04</strong><br />A</td>");
  const std::size_t c = html.find("<td><strong>2025-03-10</strong><br />C</td>\n          <td class=\"num\">3.00</td>");
  ASSERT_NE(b, std::string::npos);
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(c, std::string::npos);
  EXPECT_LT(b, a);
  EXPECT_LT(a, c);
  EXPECT_EQ(html.find("Consulting services"), std::string::npos);
}

TEST(HtmlInvoice, ProjectBreakdownOrderAndSums) {
  Fixture f;
  f.invoice().billingModel = "retainerFlat";
  f.data.weeks["2025-03-03"] = {row("beta", "", {"1", "", "", "", "", "", ""}),
                                row("Ärger", "", {"0.25", "", "", "", "", "", ""}),
                                row("Zeta", "", {"2", "", "", "", "", "", ""}),
                                row("Alpha", "", {"0.5", "1.25", "", "", "", "", ""})};
  const std::string html = f.render();
  std::vector<std::size_t> at;
  for (const char* p : {"<td>Alpha</td>\n          <td class=\"num\">1.75</td>", "<td>beta</td>", "<td>Zeta</td>",
                        "<td>Ärger</td>"}) {
    at.push_back(html.find(p));
    ASSERT_NE(at.back(), std::string::npos) << p;
  }
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
  EXPECT_NE(html.find("<td class=\"num\"><strong>5.00</strong></td>"), std::string::npos);
}

TEST(HtmlInvoice, LogoCases) {
  TempFolder dir;
  write_bytes(dir / "empty.png", "");
  ::mkdir((dir / "folder").c_str(), 0755);
  ::mkfifo((dir / "fifo").c_str(), 0644);
  struct Case {
    std::string path;
    bool ok;
    std::string want;
  };
  const Case cases[] = {
      {"", true, "      \n      <h1>Invoice</h1>"},
      {"   ", true, "      \n      <h1>Invoice</h1>"},
      {(dir / "missing.png").string(), true, "      \n      <h1>Invoice</h1>"},
      {(dir / "empty.png").string(), true, "<img src=\"data:image/png;base64,\" alt=\"Logo\" class=\"logo\" />"},
      {(dir / "folder").string(), false, "Is a directory (os error 21)"},
      {(dir / "fifo").string(), false, "Not a regular file"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.config.consultant_invoice_logo_path = c.path;
    auto view = build_invoice_export_view(f.data, f.config, "c1", "2025-03-01");
    ASSERT_TRUE(view.ok());
    auto html = render_invoice_html(*view, false);
    ASSERT_EQ(html.ok(), c.ok) << c.path;
    if (c.ok) {
      EXPECT_NE(html->find(c.want), std::string::npos) << c.path;
    } else {
      EXPECT_EQ(html.error(), c.want);
    }
  }
}

}  // namespace
}  // namespace tv
