// Handing a file launch from a worker thread to the main thread and waiting for its answer.
#include "lib/shell/file_opener.h"

#include <glib.h>

#include <future>
#include <mutex>

namespace tv {
namespace {

constexpr const char* kNoAnswerText = "the desktop did not answer";
constexpr const char* kOnMainThreadText = "files are opened from a worker thread, never the main thread";

struct LaunchRequest {
  MainThreadOpener::Launch launch;
  std::string path;
  std::shared_ptr<std::promise<Status>> outcome;
};

gboolean launch_on_main(gpointer data) {
  auto* request = static_cast<LaunchRequest*>(data);
  // The answer may come after the worker stopped waiting: the promise is shared with it.
  request->launch(request->path, [outcome = request->outcome, answered = std::make_shared<std::once_flag>()](Status s) {
    std::call_once(*answered, [&] { outcome->set_value(std::move(s)); });
  });
  return G_SOURCE_REMOVE;
}

void free_request(gpointer data) { delete static_cast<LaunchRequest*>(data); }

}  // namespace

Status MainThreadOpener::open(const std::string& absolute_path) {
  GMainContext* main = g_main_context_default();
  // The main thread would wait here for itself.
  if (g_main_context_is_owner(main)) return fail(kOnMainThreadText);
  auto outcome = std::make_shared<std::promise<Status>>();
  std::future<Status> answer = outcome->get_future();
  // An idle source always runs on the thread that runs the main context (g_main_context_invoke
  // would run it right here when the loop happens not to hold the context).
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, launch_on_main, new LaunchRequest{launch_, absolute_path, std::move(outcome)},
                        free_request);
  g_source_attach(source, main);
  g_source_unref(source);
  if (answer.wait_for(wait_) != std::future_status::ready) return fail(kNoAnswerText);
  return answer.get();
}

}  // namespace tv
