// File names of the CSV and invoice exports.
#include "retainer/billing/export_names.h"

#include "support/scalar_walk.h"
#include "support/text.h"

namespace tv {

namespace {

bool is_stem_char(UChar32 c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

std::string safe_filename(std::string_view text) {
  std::string mapped;
  mapped.reserve(text.size());
  // Per character, not per byte: "ü" is one hyphen, not two.
  for_each_scalar(text, [&](UChar32 c, std::string_view) {
    mapped.push_back(is_stem_char(c) ? ascii_lower(static_cast<char>(c)) : '-');
  });
  const std::size_t first = mapped.find_first_not_of('-');
  if (first == std::string::npos) return {};
  const std::size_t last = mapped.find_last_not_of('-');
  return mapped.substr(first, last - first + 1);
}

std::string period_csv_file_name(Date first, Date last) {
  return "tallyvane-" + format_date(first) + "-" + format_date(last) + ".csv";
}

std::string invoice_file_name(std::string_view invoice_number, InvoiceFileKind kind) {
  std::string name = "tallyvane-invoice-" + safe_filename(invoice_number);
  switch (kind) {
    case InvoiceFileKind::Pdf: return name + ".pdf";
    case InvoiceFileKind::Html: return name + ".html";
    case InvoiceFileKind::PrintHtml: return name + "-print.html";
  }
  return name;
}

}  // namespace tv
