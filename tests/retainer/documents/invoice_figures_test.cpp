// Every printed figure adds up: the record's amount due, the HTML invoice, the PDF invoice (read
// back with poppler's pdftotext) and the CSV of the month show the same figures, each line's
// quantity times its rate rounds to its amount, and the lines sum to the subtotal. The checks
// parse the printed texts and do their own decimal arithmetic.
#include <map>
#include <regex>
#include <sstream>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "retainer/billing/burn.h"
#include "retainer/billing/invoices.h"
#include "retainer/documents/exported_files.h"
#include "test_support/billing_test_support.h"
#include "test_support/document_test_support.h"
#include "support/numbers.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using billing_testing::client;
using documents_testing::read_bytes;
using documents_testing::run_tool;

constexpr const char* kFeb = "2026-02-01";

// "2,499.98" -> 249998: the printed text read as a whole number of cents.
std::int64_t cents_of(std::string text) {
  std::erase(text, ',');
  const std::size_t point = text.find('.');
  EXPECT_EQ(text.size() - point, 3u) << text;
  text.erase(point, 1);
  return std::stoll(text);
}

// Whether a printed quantity ("2h 10m", "40m", "2.50") times a printed rate ("999.99",
// "123.456") gives the printed amount once rounded to cents, a half to the even cent.
bool multiplies_out(const std::string& quantity, std::string rate, std::int64_t amount_cents) {
  // The hours exactly, as numerator / denominator.
  __int128 numerator = 0;
  __int128 denominator = 1;
  std::smatch m;
  if (std::regex_match(quantity, m, std::regex(R"((?:(\d+)h )?(\d+)m)"))) {
    numerator = (m[1].matched ? std::stoll(m[1]) * 60 : 0) + std::stoll(m[2]);
    denominator = 60;
  } else if (std::regex_match(quantity, m, std::regex(R"((\d+)\.(\d\d))"))) {
    numerator = std::stoll(m[1]) * 100 + std::stoll(m[2]);
    denominator = 100;
  } else {
    ADD_FAILURE() << "not a quantity: " << quantity;
    return false;
  }
  std::erase(rate, ',');
  const std::size_t point = rate.find('.');
  const std::size_t decimals = rate.size() - point - 1;
  rate.erase(point, 1);
  __int128 scale = 1;
  for (std::size_t i = 0; i < decimals; ++i) scale *= 10;
  // amount in cents = numerator x rate x 100 / (denominator x scale)
  const __int128 n = numerator * std::stoll(rate) * 100;
  const __int128 d = denominator * scale;
  __int128 q = n / d;
  const __int128 r = n % d;
  if (2 * r > d || (2 * r == d && q % 2 == 1)) ++q;
  return q == amount_cents;
}

struct PrintedLine {
  std::string quantity;
  std::string rate;
  std::string amount;
};

struct Printed {
  std::vector<PrintedLine> lines;
  std::map<std::string, std::string> totals;  // label -> amount
};

Printed printed_html(const std::string& html) {
  Printed p;
  const std::regex row(R"re(<td class="num">([^<]+)</td>\n\s*<td class="num">\$([^<]+)</td>\n\s*<td class="num">\$([^<]+)</td>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), row); it != std::sregex_iterator(); ++it) {
    p.lines.push_back({(*it)[1], (*it)[2], (*it)[3]});
  }
  const std::regex total(R"re(<tr><td(?: class="total")?>([^<]+)</td><td class="num(?: total)?">\$([^<]+)</td></tr>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), total); it != std::sregex_iterator(); ++it) {
    p.totals[(*it)[1]] = (*it)[2];
  }
  return p;
}

Printed printed_pdf(const std::string& path) {
  const std::string text = run_tool({"pdftotext", "-layout", path, "-"}).out;
  Printed p;
  const std::regex row(R"((\d+h \d+m|\d+m|\d+\.\d\d) +\$([\d,]+\.\d+) +\$([\d,]+\.\d\d)\s*$)");
  const std::regex total(R"(^\s*(\S.*?\S) +\$([\d,]+\.\d\d)\s*$)");
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, row)) {
      p.lines.push_back({m[1], m[2], m[3]});
    } else if (std::regex_search(line, m, total)) {
      p.totals[m[1]] = m[2];
    }
  }
  return p;
}

class InvoiceFiguresTest : public billing_testing::BillingTest {
 protected:
  void settings(double tax_rate, const std::string& label = "Tax") {
    write_settings(fmt::format(R"({{"tax_rate": {}, "tax_label": "{}", "currency_symbol": "$", "currency_code": "USD",
                                   "export_folder": "{}"}})",
                               format_json_number(tax_rate), label, out().string()));
  }
  fs::path out() const { return home_.root() / "out"; }

  InvoiceRecord synced(const std::string& id = "c1") {
    auto records = sync_monthly_invoices(store_, "2026-02-15", clock_);
    EXPECT_TRUE(records.ok()) << records.error();
    for (const InvoiceRecord& r : *records) {
      if (r.clientId == id) return r;
    }
    ADD_FAILURE() << "no record of " << id;
    return {};
  }
  Printed html(const std::string& id = "c1") {
    auto path = export_invoice_html(store_, Config::load(), id, kFeb, std::nullopt, false, clock_);
    EXPECT_TRUE(path.ok()) << path.error();
    return path.ok() ? printed_html(read_bytes(*path)) : Printed{};
  }
  Printed pdf(const std::string& id = "c1") {
    auto path = export_invoice_pdf(store_, Config::load(), id, kFeb, std::nullopt, clock_);
    EXPECT_TRUE(path.ok()) << path.error();
    return path.ok() ? printed_pdf(*path) : Printed{};
  }
  std::string csv() {
    auto path = export_period_csv(store_, Config::load(), "2026-02-15", std::nullopt);
    EXPECT_TRUE(path.ok()) << path.error();
    return path.ok() ? read_bytes(*path) : std::string();
  }
};

TEST_F(InvoiceFiguresTest, TheTaxedInvoiceAddsUpInTheRecordAndEveryDocument) {
  // 2.5 x 999.99 = 2,499.975: the decimal half goes to the even cent, 2,499.98; the tax of
  // 8.875% on it is 221.873225, printed 221.87; the total is their sum.
  store_.data.clients = {client("c1", "Acme", "hourly", 999.99, 0, 0)};
  add_hours("2026-02-02", "c1", {"", "2h 30m", "", "", "", "", ""});
  settings(8.875, "Sales tax");

  const InvoiceRecord r = synced();
  EXPECT_EQ(r.amountDue, 2721.85);
  EXPECT_NE(data_bytes().find("\"amountDue\": 2721.85,"), std::string::npos) << data_bytes();

  const std::map<std::string, std::string> want = {{"Subtotal", "2,499.98"},    {"Sales tax (8.875%)", "221.87"},
                                                   {"Total", "2,721.85"},       {"Amount paid", "0.00"},
                                                   {"Balance due", "2,721.85"}};
  for (const Printed& p : {html(), pdf()}) {
    for (const auto& [label, amount] : want) EXPECT_EQ(p.totals.count(label) ? p.totals.at(label) : "", amount) << label;
    ASSERT_EQ(p.lines.size(), 1u);
    EXPECT_EQ(p.lines[0].quantity, "2.50");
    EXPECT_EQ(p.lines[0].rate, "999.99");
    EXPECT_EQ(p.lines[0].amount, "2,499.98");
    EXPECT_EQ(cents_of(p.totals.at("Subtotal")) + cents_of(p.totals.at("Sales tax (8.875%)")),
              cents_of(p.totals.at("Total")));
  }
  EXPECT_NE(csv().find("\n2026-02-03,Someone,Site,,2.50,999.99,2499.98\n"), std::string::npos) << csv();
}

TEST_F(InvoiceFiguresTest, QuantitiesMultiplyOutInEveryDocument) {
  struct Case {
    const char* cell;
    double rate;
    const char* quantity;  // HTML and PDF
    const char* csv_hours;
    const char* amount;
  };
  const Case cases[] = {
      {"2h 10m", 150, "2h 10m", "2.16667", "325.00"},  // not 2.17 x 150 = 325.50
      {"1.33", 150, "1h 20m", "1.33333", "200.00"},    // whole minutes: 1.33 hours is 80 of them
      {"0.1", 125, "0.10", "0.10", "12.50"},
      {"10m", 125, "10m", "0.16667", "20.83"},
      {"45m", 123.456, "0.75", "0.75", "92.59"},
  };
  settings(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    store_.data = {};
    store_.data.clients = {client("c1", "Acme", "hourly", c.rate, 0, 0)};
    add_hours("2026-02-02", "c1", {"", c.cell, "", "", "", "", ""});
    EXPECT_EQ(fmt::format("{:.2f}", synced().amountDue), c.amount);
    for (const Printed& p : {html(), pdf()}) {
      ASSERT_EQ(p.lines.size(), 1u);
      EXPECT_EQ(p.lines[0].quantity, c.quantity);
      EXPECT_EQ(p.lines[0].amount, c.amount);
      EXPECT_TRUE(multiplies_out(p.lines[0].quantity, p.lines[0].rate, cents_of(p.lines[0].amount)));
      EXPECT_EQ(p.totals.at("Subtotal"), c.amount);
    }
    const std::string line = fmt::format("\n2026-02-03,Someone,Site,,{},{},{}\n", c.csv_hours,
                                         format_shortest_fixed(c.rate, 2), c.amount);
    EXPECT_NE(csv().find(line), std::string::npos) << csv();
  }
}

TEST_F(InvoiceFiguresTest, SixtyLinesSumToTheSubtotalInBothDocuments) {
  // One cell per row and a note of its own, so the PDF lists every line as the HTML does.
  const char* cells[] = {"2h 10m", "1.33", "0.1", "45m", "2.5", "1h 20m", "10m", "3.7", "0.25", "1h 5m"};
  store_.data.clients = {client("c1", "Acme", "hourly", 999.99, 0, 0)};
  for (int i = 0; i < 60; ++i) {
    const std::string week = fmt::format("2026-02-{:02}", 1 + 7 * (i % 4));
    std::array<std::string, 7> days;
    days[static_cast<std::size_t>(i % 7)] = cells[i % 10];
    store_.data.weeks[week].push_back(RowData{"c1", "Acme", "Site", "note " + std::to_string(i), days});
  }
  settings(0);
  const InvoiceRecord r = synced();
  for (const Printed& p : {html(), pdf()}) {
    ASSERT_EQ(p.lines.size(), 60u);
    std::int64_t sum = 0;
    for (const PrintedLine& line : p.lines) {
      sum += cents_of(line.amount);
      EXPECT_TRUE(multiplies_out(line.quantity, line.rate, cents_of(line.amount)))
          << line.quantity << " x " << line.rate << " = " << line.amount;
    }
    EXPECT_EQ(sum, cents_of(p.totals.at("Subtotal")));
    EXPECT_EQ(p.totals.at("Subtotal"), p.totals.at("Total"));
    EXPECT_EQ(sum, std::llround(r.amountDue * 100));
  }

  // A week of the PDF that groups lines shows their sum, so the pages still add up.
  for (auto& [week, rows] : store_.data.weeks) {
    for (RowData& row : rows) row.notes = "";
  }
  const InvoiceRecord grouped = synced();
  EXPECT_EQ(grouped.amountDue, r.amountDue);
  const Printed p = pdf();
  EXPECT_LT(p.lines.size(), 60u);
  std::int64_t sum = 0;
  for (const PrintedLine& line : p.lines) sum += cents_of(line.amount);
  EXPECT_EQ(sum, cents_of(p.totals.at("Subtotal")));
  EXPECT_EQ(sum, std::llround(r.amountDue * 100));
}

// The hours the page reads for a text: the shared table both sides keep.
double page_hours(const std::string& text) {
  const auto table = nlohmann::json::parse(read_bytes(fs::path(TALLYVANE_TEST_DATA) / "fixtures" / "hours-cases.json"));
  for (const auto& c : table.at("cases")) {
    if (c.at("text") == text) return c.at("hours").get<double>();
  }
  for (const auto& c : table.at("typed")) {
    if (c.at("typed") == text) return c.at("hours").get<double>();
  }
  for (const auto& c : table.at("refused")) {
    if (c.at("typed") == text) return 0.0;
  }
  ADD_FAILURE() << "the table has no case " << text;
  return 0.0;
}

TEST_F(InvoiceFiguresTest, AWeekFromABackupStatesTheHoursItBills) {
  // A clock's time, a decimal comma and "1:30h" are hours; more than a day's 24 and a negative
  // text count for nothing, as on the page, which marks them.
  const std::array<std::string, 7> days = {"0:15", "1,5", "25", "-2", "1h 30m", "1:30h", ""};
  double page = 0.0;
  for (const std::string& text : days) page += page_hours(text);
  ASSERT_EQ(page, 4.75);

  store_.data.clients = {client("c1", "Acme", "hourly", 100, 0, 0)};
  add_hours("2026-02-02", "c1", days);
  settings(0);
  const auto burn = burn_summaries(store_, "2026-02-15", clock_);
  ASSERT_EQ(burn.size(), 1u);
  EXPECT_EQ(burn[0].usedHours, page);
  EXPECT_EQ(burn[0].overageAmount, 475.0);
  const InvoiceRecord r = synced();
  EXPECT_EQ(r.usedHours, page);
  EXPECT_EQ(r.amountDue, 475.0);

  for (const Printed& p : {html(), pdf()}) {
    std::int64_t sum = 0;
    for (const PrintedLine& line : p.lines) sum += cents_of(line.amount);
    EXPECT_EQ(sum, 47500);
    EXPECT_EQ(p.totals.at("Subtotal"), "475.00");
  }
  std::vector<std::string> quantities;
  for (const PrintedLine& line : html().lines) quantities.push_back(line.quantity);
  EXPECT_EQ(quantities, (std::vector<std::string>{"0.25", "1.50", "1.50", "1.50"}));
  EXPECT_EQ(csv(), "Date,Client,Project,Notes,Hours,Hourly Rate,Amount\n"
                   "2026-02-02,Someone,Site,,0.25,100.00,25.00\n"
                   "2026-02-03,Someone,Site,,1.50,100.00,150.00\n"
                   "2026-02-06,Someone,Site,,1.50,100.00,150.00\n"
                   "2026-02-07,Someone,Site,,1.50,100.00,150.00\n");
}

TEST_F(InvoiceFiguresTest, OlderRecordsAreBroughtToCentsUnlessLocked) {
  store_.data.clients = {client("c1", "Acme", "hourly", 999.99, 0, 0), client("c2", "Beta", "hourly", 999.99, 0, 0)};
  add_hours("2026-02-02", "c1", {"", "2.5", "", "", "", "", ""});
  add_hours("2026-02-02", "c2", {"", "2.5", "", "", "", "", ""});
  for (const char* id : {"c1", "c2"}) {
    InvoiceRecord old = billing_testing::record(id, kFeb, std::string("OLD-") + id);
    old.usedHours = 2.5;
    old.hourlyRate = 999.99;
    old.amountDue = 2721.84778125;  // as the floating-point formula stored it
    old.locked = std::string(id) == "c2";
    store_.data.invoices.push_back(old);
  }
  settings(8.875, "Sales tax");
  EXPECT_EQ(synced("c1").amountDue, 2721.85);
  EXPECT_EQ(synced("c2").amountDue, 2721.84778125);
  // The locked record keeps its amount and prints it rounded.
  EXPECT_EQ(html("c2").totals.at("Balance due"), "2,721.85");
}

TEST_F(InvoiceFiguresTest, FiguresPastTheRangeAreNeitherRecordedNorExported) {
  store_.data.clients = {client("c1", "Acme", "hourly", 1e29, 0, 0)};
  add_hours("2026-02-02", "c1", {"", "24", "", "", "", "", ""});
  settings(0);
  // The synchronisation leaves the client out: no record, no number.
  auto records = sync_monthly_invoices(store_, "2026-02-15", clock_);
  ASSERT_TRUE(records.ok()) << records.error();
  EXPECT_TRUE(records->empty());
  EXPECT_TRUE(store_.data.invoices.empty());

  // A record whose figures a later change of terms took past the range exports nothing.
  InvoiceRecord r = billing_testing::record("c1", kFeb, "INV-9");
  r.hourlyRate = 1e29;
  r.usedHours = 24;
  store_.data.invoices = {r};
  store_.data.weeks.clear();
  auto exported = export_invoice_pdf(store_, Config::load(), "c1", kFeb, std::nullopt, clock_);
  ASSERT_FALSE(exported.ok());
  EXPECT_EQ(exported.error(), "Invoice amount for Old name is out of range");
  EXPECT_FALSE(fs::exists(out()));
}

}  // namespace
}  // namespace tv
