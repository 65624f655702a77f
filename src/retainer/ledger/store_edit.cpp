// Keeping what a change of the ledger replaces, and putting it back.
#include "retainer/ledger/store_edit.h"

#include <algorithm>
#include <type_traits>

namespace tv {

StoreEdit::~StoreEdit() { put_back(); }

std::vector<Client>& StoreEdit::clients() {
  kept_.emplace_back(KeptClients{store_.data.clients});
  return store_.data.clients;
}

void StoreEdit::put_week(const std::string& key, WeekRows rows) {
  auto& weeks = store_.data.weeks;
  auto found = weeks.find(key);
  if (found == weeks.end()) {
    kept_.emplace_back(KeptWeek{key, std::nullopt});
    weeks.emplace(key, std::move(rows));
    return;
  }
  kept_.emplace_back(KeptWeek{key, std::move(found->second)});
  found->second = std::move(rows);
}

void StoreEdit::put_weeks(decltype(StoreData::weeks) weeks) {
  kept_.emplace_back(KeptWeeks{std::move(store_.data.weeks)});
  store_.data.weeks = std::move(weeks);
}

void StoreEdit::put_data(StoreData data) {
  kept_.emplace_back(KeptData{std::move(store_.data)});
  store_.data = std::move(data);
}

std::vector<InvoiceRecord>& StoreEdit::invoices(std::function<bool(const InvoiceRecord&)> touched) {
  KeptInvoices kept{std::move(touched), {}, {}};
  const auto& list = store_.data.invoices;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!kept.touched(list[i])) continue;
    kept.places.push_back(i);
    kept.records.push_back(list[i]);
  }
  kept_.emplace_back(std::move(kept));
  return store_.data.invoices;
}

const std::vector<InvoiceRecord>& StoreEdit::kept_invoices() const {
  for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
    if (const auto* kept = std::get_if<KeptInvoices>(&*it)) return kept->records;
  }
  static const std::vector<InvoiceRecord> none;
  return none;
}

Status StoreEdit::save() {
  Status saved = store_.save();
  if (saved) {
    kept_.clear();
  } else {
    put_back();
  }
  return saved;
}

void StoreEdit::put_back() noexcept {
  StoreData& data = store_.data;
  for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
    std::visit(
        [&](auto& kept) {
          using K = std::decay_t<decltype(kept)>;
          if constexpr (std::is_same_v<K, KeptClients>) {
            data.clients = std::move(kept.clients);
          } else if constexpr (std::is_same_v<K, KeptWeek>) {
            // Undone in reverse, the week is there as put_week left it: nothing is allocated.
            auto found = data.weeks.find(kept.key);
            if (!kept.rows) {
              if (found != data.weeks.end()) data.weeks.erase(found);
            } else if (found != data.weeks.end()) {
              found->second = std::move(*kept.rows);
            } else {
              data.weeks.emplace(kept.key, std::move(*kept.rows));
            }
          } else if constexpr (std::is_same_v<K, KeptWeeks>) {
            data.weeks = std::move(kept.weeks);
          } else if constexpr (std::is_same_v<K, KeptData>) {
            data = std::move(kept.data);
          } else {
            // Every record the change may have touched goes; the others stand in their old order,
            // so the kept records go back into their old places, first to last. The list had
            // room for all of them before, so nothing is allocated.
            auto& list = data.invoices;
            std::erase_if(list, kept.touched);
            for (std::size_t i = 0; i < kept.places.size(); ++i) {
              list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(kept.places[i], list.size())),
                          std::move(kept.records[i]));
            }
          }
        },
        *it);
  }
  kept_.clear();
}

}  // namespace tv
