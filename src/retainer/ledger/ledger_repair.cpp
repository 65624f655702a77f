// Mending a ledger that reads two ways, and keeping the invoice records it takes out.
#include "retainer/ledger/ledger_repair.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "support/dates.h"
#include "support/files.h"
#include "support/numbers.h"
#include "support/text.h"

namespace tv {
namespace {

// The client's name, its new id, the client that keeps the old id and that id; then what follows.
constexpr std::string_view kClientMoved = "client \"{}\" now has the id \"{}\" (\"{}\" keeps \"{}\"){}";
// The rows and records that moved with it.
constexpr std::string_view kFollowed = ", and {} that name{} it moved with it";
// How many records, the client id, the month, the one that stays, the ones taken out.
constexpr std::string_view kRecordsTakenOut =
    "of the {} invoice records of client \"{}\" for {}, {} stays and {} {} taken out";
constexpr std::string_view kWithoutNumber = "one without a number";

std::string counted(std::size_t n, std::string_view one, std::string_view many) {
  return fmt::format("{} {}", n, n == 1 ? one : many);
}

// Every client id that the ledger names anywhere: a new id must be none of them, or rows of a
// client deleted long ago would come back under it.
std::set<std::string> ids_in_use(const StoreData& data) {
  std::set<std::string> ids;
  for (const Client& c : data.clients) ids.insert(c.id);
  for (const auto& [key, rows] : data.weeks) {
    for (const RowData& row : rows) ids.insert(row.clientId);
  }
  for (const InvoiceRecord& r : data.invoices) ids.insert(r.clientId);
  return ids;
}

std::string free_id(const std::string& id, std::set<std::string>& in_use) {
  for (unsigned long long n = 2;; ++n) {
    std::string candidate = fmt::format("{}-{}", id, n);
    if (in_use.insert(candidate).second) return candidate;
  }
}

// Gives every further client of an id an id of its own; the rows and records that carry its
// name go with it. Answers a clause for each client moved.
std::vector<std::string> give_clients_ids_of_their_own(StoreData& data) {
  // The clients of each id, in list order, for ids held more than once.
  std::map<std::string, std::vector<std::size_t>> by_id;
  for (std::size_t i = 0; i < data.clients.size(); ++i) by_id[data.clients[i].id].push_back(i);
  std::erase_if(by_id, [](const auto& entry) { return entry.second.size() < 2; });
  if (by_id.empty()) return {};

  std::set<std::string> in_use = ids_in_use(data);
  // Of each id: each later client, in list order, with the id it gets; the first client of a
  // name is the one its rows belong to.
  struct Moved {
    std::size_t client;
    std::string new_id;
    std::size_t rows = 0, records = 0;
  };
  std::map<std::string, std::vector<Moved>> moved;
  for (const auto& [id, places] : by_id) {
    for (std::size_t k = 1; k < places.size(); ++k) moved[id].push_back({places[k], free_id(id, in_use)});
  }
  // Where a row or record of the id with this name goes: nothing when it stays.
  const auto follower = [&](const std::string& id, const std::string& name) -> Moved* {
    auto found = moved.find(id);
    if (found == moved.end() || data.clients[by_id[id].front()].name == name) return nullptr;
    for (Moved& m : found->second) {
      if (data.clients[m.client].name == name) return &m;
    }
    return nullptr;
  };
  for (auto& [key, rows] : data.weeks) {
    for (RowData& row : rows) {
      if (Moved* m = follower(row.clientId, row.clientName)) {
        row.clientId = m->new_id;
        ++m->rows;
      }
    }
  }
  for (InvoiceRecord& r : data.invoices) {
    if (Moved* m = follower(r.clientId, r.clientName)) {
      r.clientId = m->new_id;
      ++m->records;
    }
  }

  std::vector<std::string> clauses;
  for (auto& [id, list] : moved) {
    const Client& keeps = data.clients[by_id[id].front()];
    for (const Moved& m : list) {
      std::string followed;
      if (m.rows + m.records > 0) {
        std::string what = m.rows > 0 ? counted(m.rows, "row", "rows") : "";
        if (m.records > 0) {
          what += (what.empty() ? "" : " and ") + counted(m.records, "invoice record", "invoice records");
        }
        followed = fmt::format(kFollowed, what, m.rows + m.records == 1 ? "s" : "");
      }
      clauses.push_back(fmt::format(kClientMoved, data.clients[m.client].name, m.new_id, keeps.name, id, followed));
    }
  }
  for (auto& [id, list] : moved) {
    for (const Moved& m : list) data.clients[m.client].id = m.new_id;
  }
  return clauses;
}

// How far a record went, compared in this order: what the client was sent, what was paid, what
// the user locked, what holds a number.
auto progress(const InvoiceRecord& r) {
  const bool sent = r.sentAt && !is_blank(*r.sentAt);
  const bool paid = r.paidAt.has_value() || r.amountPaid > kZeroEpsilon;
  return std::make_tuple(sent, paid, r.locked, !is_blank(r.invoiceNumber));
}

std::string record_label(const InvoiceRecord& r) {
  return is_blank(r.invoiceNumber) ? std::string(kWithoutNumber) : fmt::format("\"{}\"", r.invoiceNumber);
}

// Whether some two records may be of one client and month: every load asks, and almost never
// finds two, so it looks at numbers made of the texts before it sorts the texts themselves.
bool two_of_one_month(const std::vector<InvoiceRecord>& invoices) {
  std::vector<std::size_t> hashes;
  hashes.reserve(invoices.size());
  const std::hash<std::string_view> hash;
  for (const InvoiceRecord& r : invoices) hashes.push_back(hash(r.clientId) * 31 + hash(r.month));
  std::sort(hashes.begin(), hashes.end());
  return std::adjacent_find(hashes.begin(), hashes.end()) != hashes.end();
}

// Keeps one record of each client and month and takes the others out, into `taken_out`.
std::vector<std::string> keep_one_record_a_month(StoreData& data, std::vector<InvoiceRecord>& taken_out) {
  if (!two_of_one_month(data.invoices)) return {};
  // The records in the order of their client and month, each month's in list order.
  using Key = std::tuple<std::string_view, std::string_view, std::size_t>;
  std::vector<Key> order;
  order.reserve(data.invoices.size());
  for (std::size_t i = 0; i < data.invoices.size(); ++i) {
    order.emplace_back(data.invoices[i].clientId, data.invoices[i].month, i);
  }
  std::sort(order.begin(), order.end());
  const auto same_month = [](const Key& a, const Key& b) {
    return std::get<0>(a) == std::get<0>(b) && std::get<1>(a) == std::get<1>(b);
  };
  std::vector<bool> out(data.invoices.size(), false);
  std::vector<std::string> clauses;
  for (auto first = order.begin(); first != order.end();) {
    auto last = first + 1;
    while (last != order.end() && same_month(*last, *first)) ++last;
    if (last - first < 2) {
      first = last;
      continue;
    }
    std::vector<std::size_t> places;
    for (; first != last; ++first) places.push_back(std::get<2>(*first));
    std::size_t stays = places.front();
    for (std::size_t i : places) {
      if (progress(data.invoices[i]) > progress(data.invoices[stays])) stays = i;
    }
    std::vector<std::string> labels;
    for (std::size_t i : places) {
      if (i == stays) continue;
      out[i] = true;
      labels.push_back(record_label(data.invoices[i]));
    }
    const InvoiceRecord& month = data.invoices[places.front()];
    clauses.push_back(fmt::format(kRecordsTakenOut, places.size(), month.clientId, month.month,
                                  record_label(data.invoices[stays]), fmt::join(labels, ", "),
                                  labels.size() == 1 ? "is" : "are"));
  }
  if (clauses.empty()) return clauses;
  std::vector<InvoiceRecord> kept;
  kept.reserve(data.invoices.size());
  for (std::size_t i = 0; i < data.invoices.size(); ++i) {
    (out[i] ? taken_out : kept).push_back(std::move(data.invoices[i]));
  }
  data.invoices = std::move(kept);
  return clauses;
}

}  // namespace

std::optional<LedgerRepair> repair_read_two_ways(StoreData& data) {
  // The clients first: two records of one id and month may be those of two clients.
  std::vector<std::string> clauses = give_clients_ids_of_their_own(data);
  LedgerRepair repair;
  for (std::string& clause : keep_one_record_a_month(data, repair.taken_out)) clauses.push_back(std::move(clause));
  if (clauses.empty()) return std::nullopt;
  repair.changes = fmt::format("{}", fmt::join(clauses, "; "));
  return repair;
}

std::string taken_out_records_path(const std::string& target, TimePoint at) {
  return target + std::string(kTakenOutRecordsInfix) + format_timestamp_compact(at) + ".json";
}

Result<std::string> keep_taken_out_records(const std::string& target, const std::vector<InvoiceRecord>& records,
                                           TimePoint at) {
  return write_new_file_atomic_streamed(taken_out_records_path(target, at),
                                        [&](const ByteSink& sink) { return json::write_pretty(records, sink); });
}

}  // namespace tv
