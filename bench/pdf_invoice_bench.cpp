// Rendering the invoice documents to memory: PDF invoices of one page (aim: well under 10 ms)
// and of 500 work lines over many pages, and both documents of the ten-year ledger's 60-line
// month. A repeated PDF export draws on a document prepared by the first; the fresh-document
// figure is what the first export of a run costs.
#include <benchmark/benchmark.h>

#include "ledger_fixture.h"
#include "retainer/documents/embedded_font.h"
#include "retainer/documents/html_invoice.h"
#include "retainer/documents/pdf_invoice.h"

namespace {

tv::InvoiceExportView bench_view(std::size_t lines) {
  tv::InvoiceExportView v;
  v.config.currency_symbol = "€";
  v.config.currency_code = "EUR";
  v.config.week_start_day = 1;
  v.invoice.hourlyRate = 100;
  v.month_label = "March 2025";
  v.invoice_number = "INV-007";
  v.billing_model = "hourly";
  v.terms = "Due on receipt";
  v.sender_name = "Sam Smith";
  v.sender_address_html = "1 Harbour Road<br />Kiel";
  v.recipient_name = "Acme GmbH";
  v.payment_instructions_html = "IBAN DE00 1234<br />BIC ABCDEF";
  for (std::size_t i = 0; i < lines; ++i) {
    v.work_lines.push_back({"Project " + std::to_string(i), "notes " + std::to_string(i), 1.5,
                            tv::add_days(tv::make_date(2025, 3, 1), static_cast<long long>(i % 31))});
  }
  v.subtotal = v.total = v.balance_due = tv::Money{15000 * static_cast<tv::Int128>(lines)};
  tv::finish_invoice_export_view(v);
  return v;
}

void render(benchmark::State& state) {
  const tv::InvoiceExportView view = bench_view(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto pdf = tv::render_invoice_pdf(view);
    benchmark::DoNotOptimize(pdf);
  }
}
BENCHMARK(render)->Arg(3)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_InvoicePdfOfMonth(benchmark::State& state) {
  const tv::InvoiceExportView view = tv::bench::bench_invoice_view();
  if (view.work_lines.size() != 60) return state.SkipWithError("the month does not have 60 work lines");
  for (auto _ : state) {
    auto pdf = tv::render_invoice_pdf(view);
    if (!pdf) return state.SkipWithError(pdf.error().c_str());
    benchmark::DoNotOptimize(pdf);
  }
}
BENCHMARK(BM_InvoicePdfOfMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

// Font bytes at another address than the built-in fonts' take a document made for them alone.
void BM_InvoicePdfOfMonthFreshDocument(benchmark::State& state) {
  const tv::InvoiceExportView view = tv::bench::bench_invoice_view();
  const std::string font(tv::dejavu_sans_font_bytes());
  const std::string bold(tv::dejavu_sans_bold_font_bytes());
  for (auto _ : state) {
    auto pdf = tv::render_invoice_pdf(view, font, bold);
    if (!pdf) return state.SkipWithError(pdf.error().c_str());
    benchmark::DoNotOptimize(pdf);
  }
}
BENCHMARK(BM_InvoicePdfOfMonthFreshDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InvoiceHtmlOfMonth(benchmark::State& state) {
  const tv::InvoiceExportView view = tv::bench::bench_invoice_view();
  if (view.work_lines.size() != 60) return state.SkipWithError("the month does not have 60 work lines");
  for (auto _ : state) {
    auto html = tv::render_invoice_html(view, false);
    if (!html) return state.SkipWithError(html.error().c_str());
    benchmark::DoNotOptimize(html);
  }
}
BENCHMARK(BM_InvoiceHtmlOfMonth)->Unit(benchmark::kMicrosecond);

}  // namespace
