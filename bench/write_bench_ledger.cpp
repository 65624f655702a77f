// Writes the ten-year ledger that loading and saving are measured on (48 rows a week) as a data
// file, and optionally the HTML invoice of the benchmarks' 60-line month, so that tools outside
// this program (Python's json module, tallyvane-ipc-host, a browser printing the invoice) can be
// timed on exactly the same bytes.
//
//   tallyvane_bench_ledger <data file> [<html invoice file>]
#include <cstdio>
#include <string>

#include "ledger_fixture.h"
#include "retainer/ledger/data_store.h"
#include "retainer/documents/html_invoice.h"
#include "support/files.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s <data file> [<html invoice file>]\n", argv[0]);
    return 2;
  }
  tv::DataStore store;
  store.path = argv[1];
  store.data = tv::bench::large_ten_year_ledger();
  if (auto saved = store.save(); !saved) {
    std::fprintf(stderr, "%s: %s\n", store.path.c_str(), saved.error().c_str());
    return 1;
  }
  if (argc == 3) {
    auto html = tv::render_invoice_html(tv::bench::bench_invoice_view(), false);
    if (!html) {
      std::fprintf(stderr, "invoice: %s\n", html.error().c_str());
      return 1;
    }
    if (auto written = tv::write_file_atomic(argv[2], *html); !written) {
      std::fprintf(stderr, "%s: %s\n", argv[2], written.error().c_str());
      return 1;
    }
  }
  return 0;
}
