// Keeping what a change of the ledger replaces, and putting it back; the change's turn at the
// data file, and what its thread does while it waits for it.
#include "retainer/ledger/store_edit.h"

#include <algorithm>
#include <type_traits>

#include "support/files.h"

namespace tv {

namespace {

thread_local WhileChangeWaits* t_while_change_waits = nullptr;

}  // namespace

WhileChangeWaits::WhileChangeWaits(std::function<void()> work)
    : work_(std::move(work)), outer_(t_while_change_waits) {
  t_while_change_waits = this;
}

WhileChangeWaits::~WhileChangeWaits() { t_while_change_waits = outer_; }

void WhileChangeWaits::run() {
  WhileChangeWaits* current = t_while_change_waits;
  if (!current || current->running_ || !current->work_) return;
  current->running_ = true;
  struct Done {
    bool& running;
    ~Done() { running = false; }
  } done{current->running_};
  current->work_();
}

StoreEdit::~StoreEdit() { put_back(); }

void StoreEdit::take_turn() {
  if (turn_asked_) return;
  turn_asked_ = true;
  if (store_.save_blocked) return;
  auto target = save_target(store_.path);
  if (!target) return;
  auto taken = SaveLock::take(*target, kSaveLockWait, [] { WhileChangeWaits::run(); });
  if (!taken) {
    turn_failed_ = taken.take_error();
    return;
  }
  turn_.emplace(std::move(*taken));
}

std::vector<Client>& StoreEdit::clients() {
  take_turn();
  kept_.emplace_back(KeptClients{store_.data.clients});
  return store_.data.clients;
}

void StoreEdit::put_week(const std::string& key, WeekRows rows) {
  take_turn();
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
  take_turn();
  kept_.emplace_back(KeptWeeks{std::move(store_.data.weeks)});
  store_.data.weeks = std::move(weeks);
}

void StoreEdit::put_data(StoreData data) {
  take_turn();
  kept_.emplace_back(KeptData{std::move(store_.data)});
  store_.data = std::move(data);
}

std::vector<InvoiceRecord>& StoreEdit::invoices(std::function<bool(const InvoiceRecord&)> touched) {
  take_turn();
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
  // Under the turn already held, the save's own take of it comes at once.
  Status saved = turn_failed_ ? store_.save() : turn_failed_;
  if (saved) {
    kept_.clear();
  } else {
    put_back();
  }
  turn_.reset();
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
