// Handing a file launch from a worker thread to the main thread and waiting for its answer.
#include "lib/shell/file_opener.h"

#include <glib.h>

#include <future>
#include <mutex>

#include "lib/shell/main_thread.h"

namespace tv {
namespace {

constexpr const char* kNoAnswerText = "the desktop did not answer";
constexpr const char* kOnMainThreadText = "files are opened from a worker thread, never the main thread";

}  // namespace

Status MainThreadOpener::open(const std::string& absolute_path) {
  GMainContext* main = g_main_context_default();
  // The main thread would wait here for itself.
  if (g_main_context_is_owner(main)) return fail(kOnMainThreadText);
  auto outcome = std::make_shared<std::promise<Status>>();
  std::future<Status> answer = outcome->get_future();
  post_to_main([launch = launch_, path = absolute_path, outcome = std::move(outcome)] {
    // The answer may come after the worker stopped waiting: the promise is shared with it.
    launch(path, [outcome, answered = std::make_shared<std::once_flag>()](Status s) {
      std::call_once(*answered, [&] { outcome->set_value(std::move(s)); });
    });
  });
  if (answer.wait_for(wait_) != std::future_status::ready) return fail(kNoAnswerText);
  return answer.get();
}

}  // namespace tv
