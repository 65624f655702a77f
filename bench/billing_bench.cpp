// The month's burn and invoice sync, on the ten-year ledger and on the one-month ledger cut out
// of it: both ask for the same month, so any difference is the cost of the history.
#include <benchmark/benchmark.h>

#include "ledger_fixture.h"
#include "retainer/billing/burn.h"
#include "retainer/ledger/data_store.h"
#include "retainer/billing/invoices.h"

namespace {

enum class Span { TenYears, OneMonth };

tv::DataStore store_of(Span span, const std::string& name) {
  tv::DataStore store;
  store.path = tv::bench::bench_path(name);
  store.data = span == Span::TenYears ? tv::bench::ten_year_ledger() : tv::bench::one_month_ledger();
  return store;
}

void BM_BurnSummaries(benchmark::State& state, Span span) {
  const tv::DataStore store = store_of(span, "burn.json");
  const tv::FixedClock clock = tv::bench::bench_clock();
  const std::string reference = tv::bench::bench_reference();
  if (tv::burn_summaries(store, reference, clock).empty()) return state.SkipWithError("no summaries");
  for (auto _ : state) benchmark::DoNotOptimize(tv::burn_summaries(store, reference, clock));
}
BENCHMARK_CAPTURE(BM_BurnSummaries, ten_years, Span::TenYears)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BurnSummaries, one_month, Span::OneMonth)->Unit(benchmark::kMicrosecond);

// Includes the save of the whole store that every sync ends with.
void BM_SyncMonthlyInvoices(benchmark::State& state, Span span) {
  tv::DataStore store = store_of(span, span == Span::TenYears ? "sync-ten-years.json" : "sync-one-month.json");
  const tv::FixedClock clock = tv::bench::bench_clock();
  const std::string reference = tv::bench::bench_reference();
  for (auto _ : state) {
    auto records = tv::sync_monthly_invoices(store, reference, clock);
    if (!records) return state.SkipWithError(records.error().c_str());
    benchmark::DoNotOptimize(records);
  }
}
BENCHMARK_CAPTURE(BM_SyncMonthlyInvoices, ten_years, Span::TenYears)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SyncMonthlyInvoices, one_month, Span::OneMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
