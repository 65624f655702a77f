// The CSV export, the invoice exports and opening an exported file.
#include "retainer/documents/exported_files.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include <fmt/format.h>

#include "retainer/settings/config.h"
#include "support/export_folder.h"
#include "retainer/billing/export_names.h"
#include "retainer/ledger/hours.h"
#include "retainer/documents/html_invoice.h"
#include "retainer/documents/invoice_export_view.h"
#include "retainer/billing/invoice_numbers.h"
#include "retainer/billing/invoices.h"
#include "retainer/billing/money.h"
#include "retainer/billing/month_days.h"
#include "retainer/documents/pdf_invoice.h"
#include "support/dates.h"
#include "support/files.h"
#include "support/numbers.h"
#include "support/text.h"

namespace tv {

namespace {

constexpr std::string_view kCsvHeader = "Date,Client,Project,Notes,Hours,Hourly Rate,Amount\n";

double rate_of(const StoreData& data, const std::string& client_id) {
  for (const Client& c : data.clients) {
    if (c.id == client_id) return c.hourlyRate;
  }
  return 0.0;
}

// A ledger written elsewhere may hold two invoices whose files share one name: "INV-001" and
// "inv 001" give one stem, and the print-ready HTML of "A-7" is named as the HTML of
// "A-7-print". The export of one would silently replace the other's file, so it is refused
// when any file that another invoice's exports write has this export's name.
Status check_file_of_its_own(const StoreData& data, const InvoiceExportView& view, InvoiceFileKind kind) {
  static constexpr InvoiceFileKind kKinds[] = {InvoiceFileKind::Pdf, InvoiceFileKind::Html, InvoiceFileKind::PrintHtml};
  const std::string name = invoice_file_name(view.invoice_number, kind);
  const auto exported = std::find_if(data.invoices.begin(), data.invoices.end(), [&](const InvoiceRecord& r) {
    return r.clientId == view.invoice.clientId && r.month == view.invoice.month;
  });
  for (auto it = data.invoices.begin(); it != data.invoices.end(); ++it) {
    if (it == exported) continue;
    const auto number = invoice_document_number(data, *it);
    if (!number) continue;
    const bool shared = std::any_of(std::begin(kKinds), std::end(kKinds),
                                    [&](InvoiceFileKind other) { return invoice_file_name(*number, other) == name; });
    if (shared) {
      return fail(fmt::format(kInvoiceFileOfAnotherText, name, *number, it->clientName, invoice_month_label(it->month)));
    }
  }
  return {};
}

// Folder, render, write, count: the steps both invoice exports share.
template <class Render>
Result<std::string> export_invoice(DataStore& store, std::string_view client_id, std::string_view month,
                                   const std::optional<std::string>& folder, InvoiceFileKind kind,
                                   const Clock& clock, Render render) {
  auto view = invoice_export_view(store, client_id, month);
  if (!view) return view.take_error();
  if (auto own = check_file_of_its_own(store.data, *view, kind); !own) return own.take_error();
  auto dir = export_dir(view->config.export_folder, folder);
  if (!dir) return dir.take_error();
  const std::string path = join_path(*dir, invoice_file_name(view->invoice_number, kind));
  auto bytes = render(*view);
  if (!bytes) return bytes.take_error();
  if (auto written = write_file_atomic(path, *bytes); !written) return written.take_error();
  if (auto counted = mark_invoice_exported(store, client_id, month, clock); !counted) return counted.take_error();
  return path;
}

std::string lower_extension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

}  // namespace

std::string csv_escape(std::string_view text) {
  if (text.find_first_of(",\"\n\r") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::optional<std::string> period_csv_text(const StoreData& data, std::string_view reference) {
  const auto month = month_bounds(reference);
  if (!month) return std::nullopt;
  std::vector<std::pair<Date, std::string>> lines;
  const auto every_row = [](const RowData&) { return true; };
  for_each_cell_between(data.weeks, month->first, month->last, every_row,
                        [&](const RowData& row, Date day, const std::string& cell) {
                          const double hours = parse_hours(cell);
                          if (!(hours > 0.0)) return;
                          const double rate = rate_of(data, row.clientId);
                          const double minutes = whole_minutes(hours);
                          // The line as the invoice bills it; past the range of money the plain
                          // product, as no invoice of it can be made.
                          const auto amount = amount_for_minutes(minutes, rate);
                          const std::string amount_text =
                              amount ? plain_money_text(*amount) : format_fixed(rate * hours, 2);
                          const std::string hours_text =
                              amount ? spreadsheet_hours_text(minutes, rate, *amount) : format_fixed(hours, 2);
                          lines.emplace_back(day, format_date(day) + "," + csv_escape(row.clientName) + "," +
                                                      csv_escape(row.project) + "," + csv_escape(row.notes) + "," +
                                                      hours_text + "," + format_shortest_fixed(rate, 2) + "," +
                                                      amount_text + "\n");
                        });
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string text(kCsvHeader);
  for (const auto& line : lines) text += line.second;
  return text;
}

Result<std::string> export_period_csv(const DataStore& store, std::string_view reference,
                                      const std::optional<std::string>& folder) {
  const auto text = period_csv_text(store.data, reference);
  if (!text) return fail(std::string(kInvalidReferenceDateText));
  const MonthBounds month = *month_bounds(reference);
  auto dir = export_dir(Config::load().export_folder, folder);
  if (!dir) return dir.take_error();
  const std::string path = join_path(*dir, period_csv_file_name(month.first, month.last));
  if (auto written = write_file_atomic(path, *text); !written) return written.take_error();
  return path;
}

Result<std::string> export_invoice_html(DataStore& store, std::string_view client_id, std::string_view month,
                                        const std::optional<std::string>& folder, bool auto_print,
                                        const Clock& clock) {
  return export_invoice(store, client_id, month, folder,
                        auto_print ? InvoiceFileKind::PrintHtml : InvoiceFileKind::Html, clock,
                        [auto_print](const InvoiceExportView& view) { return render_invoice_html(view, auto_print); });
}

Result<std::string> export_invoice_pdf(DataStore& store, std::string_view client_id, std::string_view month,
                                       const std::optional<std::string>& folder, const Clock& clock,
                                       UndrawableCharacters* undrawable) {
  return export_invoice(store, client_id, month, folder, InvoiceFileKind::Pdf, clock,
                        [undrawable](const InvoiceExportView& view) { return render_invoice_pdf(view, undrawable); });
}

Status open_path_with_system(SystemOpener& opener, std::string_view path) {
  const std::string given(path);
  if (auto named = check_no_nul(given); !named) return named;
  if (given.empty() || !path_exists(given)) return fail(std::string(kFileDoesNotExistText) + given);
  static constexpr std::string_view kOpenable[] = {".pdf", ".html", ".csv", ".json"};
  const std::string ext = lower_extension(given);
  if (!is_regular_file(given) || std::find(std::begin(kOpenable), std::end(kOpenable), ext) == std::end(kOpenable)) {
    return fail(std::string(kNotAnExportedFileText) + given);
  }
  std::error_code ec;
  const std::string absolute = std::filesystem::absolute(given, ec).lexically_normal().string();
  if (ec) return fail(std::string(kFailedToOpenFileText) + ec.message());
  if (auto opened = opener.open(absolute); !opened) return fail(std::string(kFailedToOpenFileText) + opened.error());
  return {};
}

}  // namespace tv
