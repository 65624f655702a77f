// Builds the benchmark ledgers from a fixed seed, so every run and every machine measures the
// same file, and keeps the private home the benchmarks save into.
#include "ledger_fixture.h"

#include <stdlib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <utility>

#include <fmt/format.h>

#include "retainer/ledger/clients.h"
#include "retainer/settings/config_defaults.h"
#include "retainer/ledger/hours.h"

namespace tv::bench {
namespace {

using namespace std::chrono;

// Hours as people type them; "" leaves a day empty.
constexpr std::array<const char*, 12> kHoursTexts = {"1.5", "2h",  "1h 30m", "45m", "3",       "0.5",
                                                     "2.25", "4h", "1h 15m", "6",   "30m", "7.5"};
constexpr std::array<const char*, 6> kNotes = {"Weekly sync and follow-up", "Review of the pull requests",
                                               "Workshop preparation",       "",
                                               "Incident analysis, write-up", "Planning"};
constexpr std::array<const char*, 6> kProjects = {"Design", "Build", "Support", "Audit", "Migration", "Training"};

// Rows of the other clients each week: a busy ledger, and the size of ledger whose load and
// save the user waits for (48 rows a week, some 25,000 rows and 10 MB in ten years).
constexpr int kOtherRowsPerWeek = 17;
constexpr int kLargeOtherRowsPerWeek = 45;
// Clients that ended their agreement half-way through the ten years: inactive now, with rows
// and records only from the years before.
bool retired(int c) { return c % 13 == 12; }
constexpr int kRetiredAfterWeek = kWeekCount / 2;

Date last_week_key() { return make_date(2025, 2, 24); }
Date first_week_key() { return add_days(last_week_key(), -7LL * (kWeekCount - 1)); }

Client make_client(int c) {
  Client client;
  client.id = fmt::format("client-{}", 1426000000000LL + 7919LL * c);
  client.name = fmt::format("Client {:02} Ltd", c);
  // The invoiced client works on three projects; the others on one to three.
  const int project_count = c == 0 ? 3 : 1 + c % 3;
  for (int p = 0; p < project_count; ++p) client.projects.push_back(kProjects[static_cast<std::size_t>((c + p) % 6)]);
  client.project = client.projects.front();
  client.invoiceTo = fmt::format("accounts@client{:02}.example", c);
  client.billingContact = fmt::format("Accounts payable, Client {:02}", c);
  client.billingAddress = fmt::format("{} Market Street\nSpringfield", 10 + c);
  client.hourlyRate = 90.0 + 15.0 * (c % 7);
  static constexpr std::array<std::string_view, 3> models = {kBillingHourly, kBillingRetainerPlusOverage,
                                                             kBillingRetainerFlat};
  client.billingModel = std::string(models[static_cast<std::size_t>(c % 3)]);
  if (client.billingModel != kBillingHourly) {
    client.retainerHours = 20.0 + 10.0 * (c % 5);
    client.rolloverHours = c % 4 == 0 ? 5.0 : 0.0;
    client.retainerFee = client.retainerHours * client.hourlyRate * 0.9;
  }
  client.warningPercent = 80.0;
  client.active = !retired(c);
  return client;
}

// The invoiced client: three rows every week, hours on each weekday.
void add_invoice_client_rows(const Client& client, WeekRows& rows, std::minstd_rand& rng) {
  for (const char* project : {"Design", "Build", "Support"}) {
    RowData row{client.id, client.name, project, kNotes[rng() % kNotes.size()], {}};
    for (std::size_t d = 0; d < 5; ++d) row.days[d] = kHoursTexts[rng() % kHoursTexts.size()];
    rows.push_back(std::move(row));
  }
}

RowData other_row(const Client& client, std::minstd_rand& rng) {
  RowData row{client.id, client.name, client.projects[rng() % client.projects.size()],
              kNotes[rng() % kNotes.size()], {}};
  for (std::size_t d = 0; d < kDaysPerWeek; ++d) {
    const bool weekend = d >= 5;
    if (rng() % 100 < (weekend ? 5u : 70u)) row.days[d] = kHoursTexts[rng() % kHoursTexts.size()];
  }
  return row;
}

std::string stamp(Date day, int hour) { return format_rfc3339(TimePoint(day) + hours(hour)); }

InvoiceRecord make_record(const Client& client, Date month, double used, int number, bool current) {
  InvoiceRecord r;
  r.clientId = client.id;
  r.clientName = client.name;
  r.month = format_date(month);
  r.usedHours = used;
  r.hourlyRate = client.hourlyRate;
  r.billingModel = client.billingModel;
  r.retainerFee = client.retainerFee;
  r.includedHours = client.retainerHours + client.rolloverHours;
  r.overageHours = used > r.includedHours ? used - r.includedHours : 0.0;
  if (r.billingModel == kBillingHourly) {
    r.amountDue = used * r.hourlyRate;
  } else if (r.billingModel == kBillingRetainerFlat) {
    r.amountDue = r.retainerFee;
  } else {
    r.amountDue = r.retainerFee + r.overageHours * r.hourlyRate;
  }
  r.invoiceNumber = fmt::format("INV-{:04}", number);
  const Date next = add_days(last_of_month(month), 1);
  if (current) {
    r.status = "unpaid";
    r.updatedAt = stamp(add_days(month, 17), 12);
  } else {
    r.amountPaid = r.amountDue;
    r.status = "paid";
    r.locked = true;
    r.sentAt = format_date(add_days(next, 2));
    r.paidAt = stamp(add_days(next, 19), 9);
    r.updatedAt = *r.paidAt;
    r.exportCount = 1 + static_cast<std::uint32_t>(number % 2);
    r.lastExportedAt = stamp(add_days(next, 2), 8);
  }
  return r;
}

StoreData build_ten_years(int other_rows_per_week) {
  StoreData data;
  for (int c = 0; c < kClientCount; ++c) data.clients.push_back(make_client(c));

  std::minstd_rand rng(20250218);
  // Hours per (month, client), added up as the rows are made, for the records below.
  std::map<Date, std::array<double, kClientCount>> used;
  for (int w = 0; w < kWeekCount; ++w) {
    const Date key = add_days(first_week_key(), 7LL * w);
    WeekRows rows;
    add_invoice_client_rows(data.clients[0], rows, rng);
    for (int r = 0; r < other_rows_per_week; ++r) {
      int c = 1 + static_cast<int>(rng() % (kClientCount - 1));
      if (retired(c) && w >= kRetiredAfterWeek) c = 1 + (c % (kClientCount - 2));
      rows.push_back(other_row(data.clients[static_cast<std::size_t>(c)], rng));
    }
    for (const RowData& row : rows) {
      std::size_t c = 0;
      while (data.clients[c].id != row.clientId) ++c;
      for (std::size_t d = 0; d < kDaysPerWeek; ++d) {
        if (row.days[d].empty()) continue;
        const Date day = add_days(key, static_cast<long long>(d));
        if (day > last_of_month(bench_month())) continue;
        used[first_of_month(day)][c] += parse_hours(row.days[d]);
      }
    }
    data.weeks.emplace(format_date(key), std::move(rows));
  }

  int number = 1;
  for (Date month = first_of_month(first_week_key()); month <= bench_month();
       month = add_days(last_of_month(month), 1)) {
    const auto& hours_of = used[month];
    const bool retired_by_then = month > first_of_month(add_days(first_week_key(), 7LL * kRetiredAfterWeek));
    for (int c = 0; c < kClientCount; ++c) {
      const Client& client = data.clients[static_cast<std::size_t>(c)];
      const double h = hours_of[static_cast<std::size_t>(c)];
      const bool billed = h > 0.0 || (client.retainerFee > 0.0 && !(retired(c) && retired_by_then));
      if (!billed) continue;
      data.invoices.push_back(make_record(client, month, h, number++, month == bench_month()));
    }
  }
  return data;
}

StoreData cut_one_month(const StoreData& full) {
  StoreData data;
  data.clients = full.clients;
  const auto from = full.weeks.lower_bound(format_date(add_days(bench_month(), -6)));
  const auto to = full.weeks.upper_bound(format_date(last_of_month(bench_month())));
  data.weeks.insert(from, to);
  const std::string month = format_date(bench_month());
  for (const InvoiceRecord& r : full.invoices) {
    if (r.month == month) data.invoices.push_back(r);
  }
  return data;
}

void set_env(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

}  // namespace

Date bench_month() { return make_date(2025, 2, 1); }
std::string bench_reference() { return "2025-02-18"; }
FixedClock bench_clock() { return FixedClock(TimePoint(make_date(2025, 2, 18)) + hours(12)); }
std::string bench_week_key() { return "2025-02-17"; }
std::string invoice_client_id() { return make_client(0).id; }

const StoreData& ten_year_ledger() {
  static const StoreData data = build_ten_years(kOtherRowsPerWeek);
  return data;
}

const StoreData& large_ten_year_ledger() {
  static const StoreData data = build_ten_years(kLargeOtherRowsPerWeek);
  return data;
}

const StoreData& one_month_ledger() {
  static const StoreData data = cut_one_month(ten_year_ledger());
  return data;
}

InvoiceExportView bench_invoice_view() {
  Config config = default_config();
  config.consultant_name = "Sam Example";
  config.consultant_address = "1 Harbour Road\nKiel";
  config.payment_instructions = "IBAN DE00 1234 5678 9012\nBIC EXAMPLEX";
  config.tax_label = "VAT";
  config.tax_rate = 19.0;
  auto view = build_invoice_export_view(ten_year_ledger(), config, invoice_client_id(), format_date(bench_month()));
  if (!view) std::abort();
  return std::move(*view);
}

const std::string& bench_home() {
  // Never destroyed, so the clean-up at exit can still name the folder.
  static const std::string& home = *new std::string([] {
    namespace fs = std::filesystem;
    const char* base = std::getenv("TALLYVANE_BENCH_DIR");
    const fs::path parent = base && *base ? fs::path(base) : fs::temp_directory_path();
    fs::create_directories(parent);
    std::string pattern = (parent / "tallyvane-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    set_env("HOME", pattern);
    set_env("XDG_CONFIG_HOME", pattern + "/config");
    set_env("XDG_DATA_HOME", pattern + "/data");
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(bench_home(), ec);
    });
    return pattern;
  }());
  return home;
}

std::string bench_path(const std::string& name) { return bench_home() + "/" + name; }

}  // namespace tv::bench
