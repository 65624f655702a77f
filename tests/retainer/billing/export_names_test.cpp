// File-name stems and the names of the exported files.
#include "retainer/billing/export_names.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(SafeFilename, KeepsOnlyStemCharacters) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"INV-001", "inv-001"},
      {"Acme Corp.", "acme-corp"},
      {"  Müller & Söhne GmbH", "m-ller---s-hne-gmbh"},  // one hyphen per character, runs kept
      {"INV/2026/7", "inv-2026-7"},
      {"Nº5", "n-5"},
      {"___", "___"},  // underscores are not trimmed
      {"---", ""},
      {"!!!", ""},
      {"../../etc/passwd", "etc-passwd"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(safe_filename(c.text), c.want) << c.text;
}

TEST(ExportFileNames, InvoiceAndPeriodNames) {
  EXPECT_EQ(invoice_file_name("INV-001", InvoiceFileKind::Pdf), "tallyvane-invoice-inv-001.pdf");
  EXPECT_EQ(invoice_file_name("INV-001", InvoiceFileKind::Html), "tallyvane-invoice-inv-001.html");
  EXPECT_EQ(invoice_file_name("INV-001", InvoiceFileKind::PrintHtml), "tallyvane-invoice-inv-001-print.html");
  // The fallback stem of a client without letters or digits loses its trailing hyphen here.
  EXPECT_EQ(invoice_file_name("202503-", InvoiceFileKind::Pdf), "tallyvane-invoice-202503.pdf");
  EXPECT_EQ(invoice_file_name("###", InvoiceFileKind::Pdf), "tallyvane-invoice-.pdf");
  EXPECT_EQ(period_csv_file_name(make_date(2026, 2, 1), make_date(2026, 2, 28)), "tallyvane-2026-02-01-2026-02-28.csv");
}

}  // namespace
}  // namespace tv
