// The store commands: each reads its arguments, queues exactly one store operation, and
// answers once the store is free again. The answer is encoded on a worker, after the store
// was released, so a long list never holds up the next command.
#include <exception>
#include <utility>

#include "lib/command_args.h"
#include "lib/command_result.h"
#include "lib/commands.h"
#include "retainer/client.h"
#include "retainer/data_store.h"

namespace tv {

namespace {

// Queues `op` (DataStore& -> Result<T> or Status) and answers its outcome. An operation that
// throws is answered with the exception's text; the store goes on with the next one.
template <class Op>
void run_on_store(CommandContext& context, const Responder& responder, Op op) {
  context.store.enqueue([&context, responder, op = std::move(op)](DataStore& store) mutable {
    try {
      auto outcome = op(store);
      context.workers.post([responder, outcome = std::move(outcome)] { answer_result(responder, outcome); });
    } catch (const std::exception& e) {
      responder.reject(e.what());
    } catch (...) {
      responder.reject(kCommandNotAnsweredText);
    }
  });
}

}  // namespace

void command_get_clients(CommandContext& context, const CommandMessage& message) {
  run_on_store(context, message.responder,
               [](DataStore& store) { return Result<std::vector<Client>>(store.clients()); });
}

void command_save_client(CommandContext& context, const CommandMessage& message) {
  auto client = CommandArgs(message).required<Client>("client");
  if (!client) return message.responder.reject(client.error());
  run_on_store(context, message.responder, [&context, client = std::move(*client)](DataStore& store) mutable {
    return store.save_client(std::move(client), context.clock);
  });
}

void command_delete_client(CommandContext& context, const CommandMessage& message) {
  auto id = CommandArgs(message).required<std::string>("clientId");
  if (!id) return message.responder.reject(id.error());
  run_on_store(context, message.responder,
               [id = std::move(*id)](DataStore& store) { return store.delete_client(id); });
}

}  // namespace tv
