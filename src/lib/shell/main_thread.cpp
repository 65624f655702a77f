// An idle source per hand-off: it always runs on the thread that runs the main context
// (g_main_context_invoke would run it right here when the loop happens not to hold the context).
#include "lib/shell/main_thread.h"

#include <glib.h>

namespace tv {
namespace {

using Task = std::function<void()>;

gboolean run_task(gpointer data) {
  (*static_cast<Task*>(data))();
  return G_SOURCE_REMOVE;
}

void free_task(gpointer data) { delete static_cast<Task*>(data); }

}  // namespace

void post_to_main(std::function<void()> task) {
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, run_task, new Task(std::move(task)), free_task);
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

}  // namespace tv
