// The whole content of the data file: clients, the rows of every week and the invoice records.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "retainer/ledger/client_record.h"
#include "retainer/ledger/invoice_record.h"
#include "retainer/ledger/row_data.h"
#include "support/file_stamp.h"
#include "support/files.h"
#include "support/json/json.h"

namespace tv {

// The largest data file (or backup) that is read, and so the largest that is written: a
// ten-year ledger is about 10 MB.
inline constexpr std::uint64_t kMaxDataFileBytes = std::uint64_t{256} << 20;

// Rows of one week, in grid order.
using WeekRows = std::vector<RowData>;

struct StoreData {
  std::vector<Client> clients{};
  // Keyed by the week key as stored (normally "%Y-%m-%d"); kept sorted so the file and every
  // walk over the weeks come out the same each time.
  std::map<std::string, WeekRows> weeks{};
  std::vector<InvoiceRecord> invoices{};

  bool operator==(const StoreData&) const = default;
};

Status read_json(json::Source& src, StoreData& out);
void write_json(json::Writer& w, const StoreData& in);

// Names the first number of the store that is not finite ("invoice c1 2024-03-01 amountDue"),
// or nothing. The writer would put null there, which no reader accepts, so such a store must
// never reach the file.
std::optional<std::string> find_non_finite(const StoreData& data);

// Why a text that reads as a StoreData holds no ledger, after the file's name or "it".
inline constexpr std::string_view kHoldsNoLedger = "holds none of clients, weeks, invoices";

// Whether the text of a data file (or a backup), one that reads as a StoreData, holds a ledger:
// a JSON object that names at least one of "clients", "weeks", "invoices" at its top level.
// Another program's text ({}, [], a package.json, the settings file) reads as the empty ledger,
// and taking it for one would put the user's ledger out of reach. A top-level array never holds
// one: no version writes that form, and what another program writes as an array is kept aside,
// not loaded.
bool holds_a_ledger(std::string_view text);

// Reads the text of a data file (or a backup): the same store, or the same error, as
// json::parse_text<StoreData>, with the weeks of a long ledger read on several threads. A text
// already found to be UTF-8 (`checked_utf8`: read_text_file answers only such text) is not
// checked again.
Result<StoreData> parse_data_file(std::string_view text, bool checked_utf8 = false);

// What a load makes of the data file at `path`: its store, or why it is none (the read's error,
// the parse's, or "it " and kHoldsNoLedger), and the digest of the bytes when they were read.
struct DataFileRead {
  Result<StoreData> data;
  std::optional<ContentDigest> digest;
};

// Reads the data file at `path` for a load. A large file is mapped, not copied (map_text_file);
// one that was cut short under the map, or whose identity after the parse is not `identity`
// (taken before it was opened, as the load's stamp), changed while it was read and is read
// again the plain way, as a small one is. `while_mapped` runs once the file is mapped, before
// anything is made of its bytes: where a test changes the file under the map.
DataFileRead read_data_file(const std::string& path, const std::optional<FileIdentity>& identity,
                            const std::function<void()>& while_mapped = {});

// The bytes of the data file (and of a backup): the indented JSON of the store. Fails, naming
// the number, instead of writing one that is not finite.
Result<std::string> data_file_text(const StoreData& data);

// Saves exactly those bytes to `path` through the atomic write, made piece by piece as they are
// written, and answers their digest; fails the same way before anything is written. A text
// longer than `max_bytes` (the reader's limit: no load would read it back) is refused before the
// rename, so the file stays as it was: "The ledger would take 270.3 MiB on disk, more than the
// 256 MiB Tallyvane can read back; nothing was saved."
// `before_rename` runs once the bytes are written and synced, just before they take the file's
// place (see write_file_atomic).
Result<ContentDigest> write_data_file(const std::string& path, const StoreData& data,
                                      std::uint64_t max_bytes = kMaxDataFileBytes,
                                      const BeforeRename& before_rename = {});

// The same bytes as a new file that replaces nothing (a backup): under `path`, or "-2", "-3",
// ... before its extension when that is taken. Answers the path written.
Result<std::string> write_new_data_file(const std::string& path, const StoreData& data);

}  // namespace tv
