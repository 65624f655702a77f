// How long a year of ledger data takes to write and read back (every change saves the whole
// file, and start-up reads it), and how fast hours texts are read (every burn and export
// reads every cell).
#include <benchmark/benchmark.h>

#include "retainer/ledger/data_store.h"
#include "retainer/ledger/hours.h"
#include "support/dates.h"

namespace {

// 20 clients, 52 weeks of 15 rows each with hours on the weekdays, and 240 invoice records.
tv::StoreData a_busy_year() {
  tv::StoreData data;
  for (int c = 0; c < 20; ++c) {
    tv::Client client;
    client.id = "client-17101521000" + std::to_string(c);
    client.name = "Client " + std::to_string(c);
    client.projects = {"Design", "Build", "Support"};
    client.hourlyRate = 150;
    client.billingModel = "retainerPlusOverage";
    client.retainerFee = 6000;
    client.active = true;
    data.clients.push_back(client);
  }
  const tv::Date first = std::chrono::sys_days(std::chrono::year{2024} / 1 / 1);
  for (int w = 0; w < 52; ++w) {
    tv::WeekRows rows;
    for (int r = 0; r < 15; ++r) {
      const tv::Client& client = data.clients[static_cast<std::size_t>(r)];
      rows.push_back(tv::RowData{client.id, client.name, "Design", "Weekly work and review",
                                 {"1h 30m", "2", "45m", "1.5", "3h", "", ""}});
    }
    data.weeks[tv::format_date(tv::add_days(first, 7LL * w))] = std::move(rows);
  }
  for (int m = 1; m <= 12; ++m) {
    for (int c = 0; c < 20; ++c) {
      tv::InvoiceRecord record;
      record.clientId = data.clients[static_cast<std::size_t>(c)].id;
      record.month = "2024-" + std::string(m < 10 ? "0" : "") + std::to_string(m) + "-01";
      record.usedHours = 38.25;
      record.amountDue = 7140.5;
      record.status = "unpaid";
      record.invoiceNumber = "INV-" + std::to_string(m * 100 + c);
      data.invoices.push_back(record);
    }
  }
  return data;
}

void BM_WriteDataFile(benchmark::State& state) {
  const tv::StoreData data = a_busy_year();
  for (auto _ : state) benchmark::DoNotOptimize(tv::data_file_text(data));
}
BENCHMARK(BM_WriteDataFile)->Unit(benchmark::kMillisecond);

void BM_ReadDataFile(benchmark::State& state) {
  const std::string text = *tv::data_file_text(a_busy_year());
  for (auto _ : state) benchmark::DoNotOptimize(tv::json::parse_text<tv::StoreData>(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadDataFile)->Unit(benchmark::kMillisecond);

void BM_ParseHours(benchmark::State& state) {
  const char* cells[] = {"1h 30m", "2", "45m", "1.5", " 3H ", "", "abc", "1e1"};
  for (auto _ : state) {
    double sum = 0;
    for (const char* cell : cells) sum += tv::parse_hours(cell);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ParseHours);

}  // namespace
