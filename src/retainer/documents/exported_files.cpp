// The CSV export and the invoice exports.
#include "retainer/documents/exported_files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
#include "support/side_threads.h"
#include "support/text.h"

namespace tv {

namespace {

// Never shown: an export whose count was not saved answers the count's error.
constexpr std::string_view kExportNotCountedText = "The export was not counted";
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

// Puts the record's export count back as `before` had it, after a count was saved for a document
// that then could not be drawn or put in place. The ledger in memory is as it was whatever
// happens; should the data file not take it now, the next save writes it.
void take_back_count(DataStore& store, const InvoiceRecord& before) {
  for (InvoiceRecord& r : store.data.invoices) {
    if (r.clientId != before.clientId || r.month != before.month) continue;
    r.exportCount = before.exportCount;
    r.lastExportedAt = before.lastExportedAt;
    r.updatedAt = before.updatedAt;
    (void)store.save();
    return;
  }
}

// The export folder as a running export holds it: shared by every export while its second name
// may stand, alone by one that removes a second name left by an export that was killed, so that a
// name a running export holds (of this session or another) is never removed. Where the folder
// cannot be held (a file system without locks), nothing is removed. Let go when it ends.
class FolderHold {
 public:
  explicit FolderHold(const std::string& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  FolderHold(const FolderHold&) = delete;
  FolderHold& operator=(const FolderHold&) = delete;
  ~FolderHold() {
    if (fd_ >= 0) ::close(fd_);
  }

  // Waits a little for an export that holds the folder alone: it only removes one name.
  bool share() {
    for (int waits = 0;; ++waits) {
      if (take(LOCK_SH)) return true;
      if (errno != EWOULDBLOCK || waits == kShareWaits) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // Removes the regular file `path` of the folder when no other export holds the folder, then
  // holds it shared again; false when it was not removed.
  bool remove_alone(const std::string& path) {
    // Taking it alone lets the shared hold go first, taken or not.
    const bool alone = take(LOCK_EX);
    struct stat st {};
    const bool removed = alone && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0;
    return share() && removed;
  }

 private:
  static constexpr int kShareWaits = 100;
  bool take(int kind) { return fd_ >= 0 && ::flock(fd_, kind | LOCK_NB) == 0; }
  const int fd_;
};

// An earlier file under an export's name, given a second name while the new file is written: a
// hard link, made at once whatever the size, in the same folder. Should the export fail once the
// new file has taken the name, the earlier one is put back (or, when there was none, the new one
// removed). A second name that an export killed on its way left there is removed first. Where no
// second name can be had (a file system without links, a name a running export holds), nothing
// can be put back and the new file must wait for the count before it takes the name.
class EarlierFile {
 public:
  explicit EarlierFile(const std::string& path) : path_(path), folder_(parent_path(path)) {
    std::string second = ".";
    second += file_name(path);
    second += kSecondNameEnd;
    second_ = join_path(parent_path(path), second);
    const bool shared = folder_.share();
    if (!give_second_name() && shared && folder_.remove_alone(second_)) give_second_name();
  }
  EarlierFile(const EarlierFile&) = delete;
  EarlierFile& operator=(const EarlierFile&) = delete;
  // The folder is let go after the second name.
  ~EarlierFile() {
    if (state_ == State::Kept) ::unlink(second_.c_str());
  }

  bool can_put_back() const { return state_ != State::Unknown; }

  // The new file has the name: the folder goes back to what it held.
  void put_back() {
    if (state_ == State::Kept && ::rename(second_.c_str(), path_.c_str()) == 0) {
      state_ = State::None;
    } else if (state_ == State::None) {
      ::unlink(path_.c_str());
    }
    state_ = State::Unknown;
  }

 private:
  // False only when the second name is taken.
  bool give_second_name() {
    if (::link(path_.c_str(), second_.c_str()) == 0) {
      state_ = State::Kept;
    } else if (errno == ENOENT) {
      state_ = State::None;
    } else {
      return errno != EEXIST;
    }
    return true;
  }

  static constexpr std::string_view kSecondNameEnd = ".earlier";
  enum class State { Unknown, None, Kept };
  const std::string path_;
  FolderHold folder_;
  std::string second_;
  State state_ = State::Unknown;
};

// Folder, render, write, count: the steps both invoice exports share. The count is saved on a
// thread of its own while the document is drawn and written here, so an export costs little more
// than its two writes, which overlap. An error answer leaves the export folder and the ledger as
// they were: a count that cannot be saved takes the new file back out (an earlier export of the
// invoice under its name is put back), and a document that cannot be drawn or written takes its
// count back. The document stays on the calling thread, whose text-breaking rules are made once
// for all its exports.
template <class Render>
Result<std::string> export_invoice(DataStore& store, const Config& settings, std::string_view client_id,
                                   std::string_view month, const std::optional<std::string>& folder,
                                   InvoiceFileKind kind, const Clock& clock, Render render) {
  auto view = build_invoice_export_view(store.data, settings, client_id, month);
  if (!view) return view.take_error();
  if (auto own = check_file_of_its_own(store.data, *view, kind); !own) return own.take_error();
  auto dir = export_dir(view->config.export_folder, folder);
  if (!dir) return dir.take_error();
  const std::string path = join_path(*dir, invoice_file_name(view->invoice_number, kind));
  EarlierFile earlier(path);
  // Without a way back the file takes its name only once the count is saved.
  const bool place_at_once = earlier.can_put_back();

  // With no thread to be had, the count is saved when the document first asks for it.
  Beside<Status> saving =  // waited for before anything it uses goes
      start_beside([&] { return mark_invoice_exported(store, client_id, month, clock); });
  std::optional<Status> count;
  const auto counted = [&]() -> const Status& {
    if (count) return *count;
    count = fail(std::string(kExportNotCountedText));  // stays should the save throw
    count = saving.get();
    return *count;
  };
  const auto take_back_if_counted = [&] {
    try {
      if (counted()) take_back_count(store, view->invoice);
    } catch (...) {
      // The count's own failure: nothing was saved to take back.
    }
  };

  auto bytes = [&] {
    try {
      return render(*view);
    } catch (...) {
      take_back_if_counted();
      throw;
    }
  }();
  if (!bytes) {
    take_back_if_counted();
    return bytes.take_error();
  }
  bool refused_uncounted = false;
  const auto write = [&] {
    return write_file_atomic_streamed(path, [&](const ByteSink& sink) -> Status {
      if (auto piece = sink(*bytes); !piece) return piece;
      if (place_at_once || counted()) return {};
      // The answer is then the count's error; the written bytes go with the temporary file.
      refused_uncounted = true;
      return fail(std::string(kExportNotCountedText));
    });
  };
  auto written = [&] {
    try {
      return write();
    } catch (...) {
      take_back_if_counted();
      throw;
    }
  }();
  if (!written && !refused_uncounted) {
    take_back_if_counted();
    return written.take_error();
  }
  try {
    if (const Status& saved = counted(); !saved) {
      if (written) earlier.put_back();
      return saved.take_error();
    }
  } catch (...) {
    if (written) earlier.put_back();
    throw;
  }
  return path;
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

Result<std::string> export_period_csv(const DataStore& store, const Config& settings, std::string_view reference,
                                      const std::optional<std::string>& folder) {
  const auto text = period_csv_text(store.data, reference);
  if (!text) return fail(std::string(kInvalidReferenceDateText));
  const MonthBounds month = *month_bounds(reference);
  auto dir = export_dir(settings.export_folder, folder);
  if (!dir) return dir.take_error();
  const std::string path = join_path(*dir, period_csv_file_name(month.first, month.last));
  if (auto written = write_file_atomic(path, *text); !written) return written.take_error();
  return path;
}

Result<std::string> export_invoice_html(DataStore& store, const Config& settings, std::string_view client_id,
                                        std::string_view month, const std::optional<std::string>& folder,
                                        bool auto_print, const Clock& clock) {
  return export_invoice(store, settings, client_id, month, folder,
                        auto_print ? InvoiceFileKind::PrintHtml : InvoiceFileKind::Html, clock,
                        [auto_print](const InvoiceExportView& view) { return render_invoice_html(view, auto_print); });
}

Result<std::string> export_invoice_pdf(DataStore& store, const Config& settings, std::string_view client_id,
                                       std::string_view month, const std::optional<std::string>& folder,
                                       const Clock& clock, UndrawableCharacters* undrawable) {
  return export_invoice(store, settings, client_id, month, folder, InvoiceFileKind::Pdf, clock,
                        [undrawable](const InvoiceExportView& view) { return render_invoice_pdf(view, undrawable); });
}

}  // namespace tv
