// Carrying out the steps of closing window "main" (lib/window_rules/window_closing.h): the
// page's two calls, the bounded waits for their answers, and the question, a GTK message dialog
// over the window as GNOME applications ask it: "Close without saving", "Cancel" and "Save",
// which has the focus, so Enter saves and Escape cancels.
#include "lib/shell/close_guard.h"

#include <string>

#include "lib/shell/gobject_ptr.h"
#include "lib/shell/session_signals.h"
#include "lib/window_rules/window_closing.h"

namespace tv {
namespace {

// The page's side of a close: `window.__TALLYVANE_PAGE__`, which the page sets once it runs.
constexpr const char* kAskScript =
    "const page = window.__TALLYVANE_PAGE__; return page ? await page.beforeClose() : null;";
constexpr const char* kSaveScript =
    "const page = window.__TALLYVANE_PAGE__; return page ? await page.saveBeforeClose() : true;";
constexpr const char* kSessionEndScript =
    "const page = window.__TALLYVANE_PAGE__; return page ? await page.saveBeforeSessionEnd() : true;";

struct CloseGuard {
  GtkWindow* window;
  WebKitWebView* view;
  WindowClosing closing;
  GtkWidget* question = nullptr;
};

// One wait for the page: the script's answer and its timeout each hold one.
struct Wait {
  CloseGuard* guard;
  unsigned turn;
};

void carry_out(CloseGuard& guard, CloseAction action);

// The script's value as JSON text, or the error text of a script that failed.
bool script_result(GObject* source, GAsyncResult* result, std::string& out) {
  GError* raw_error = nullptr;
  GObjectPtr<JSCValue> value(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &raw_error));
  GErrorPtr error(raw_error);
  if (!value) {
    out = error ? error->message : "no answer";
    return false;
  }
  GCharPtr json(jsc_value_to_json(value.get(), 0));
  out = json ? json.get() : "null";
  return true;
}

void on_asked(GObject* source, GAsyncResult* result, gpointer data) {
  const Wait wait = *static_cast<Wait*>(data);
  delete static_cast<Wait*>(data);
  std::string text;
  const CloseAnswer answer = script_result(source, result, text) ? read_close_answer(text) : failed_close_answer(text);
  carry_out(*wait.guard, wait.guard->closing.page_answered(wait.turn, answer));
}

void on_saved(GObject* source, GAsyncResult* result, gpointer data) {
  const Wait wait = *static_cast<Wait*>(data);
  delete static_cast<Wait*>(data);
  std::string text;
  const bool saved = script_result(source, result, text) && read_save_answer(text);
  carry_out(*wait.guard, wait.guard->closing.save_answered(wait.turn, saved));
}

// Runs one of the page's calls, and the timer that stops waiting for it.
void ask_page(CloseGuard& guard, const char* script, GAsyncReadyCallback answered, GSourceFunc silent) {
  const unsigned turn = guard.closing.turn();
  webkit_web_view_call_async_javascript_function(guard.view, script, -1, nullptr, nullptr, nullptr, nullptr,
                                                 answered, new Wait{&guard, turn});
  g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(kPageAnswerLimit.count()), silent,
                     new Wait{&guard, turn}, [](gpointer data) { delete static_cast<Wait*>(data); });
}

void on_session_saved(GObject* source, GAsyncResult* result, gpointer data) {
  const Wait wait = *static_cast<Wait*>(data);
  delete static_cast<Wait*>(data);
  std::string ignored;
  (void)script_result(source, result, ignored);
  carry_out(*wait.guard, wait.guard->closing.session_save_ended(wait.turn));
}

gboolean on_session_save_silent(gpointer data) {
  const Wait& wait = *static_cast<Wait*>(data);
  carry_out(*wait.guard, wait.guard->closing.session_save_ended(wait.turn));
  return G_SOURCE_REMOVE;
}

gboolean on_ask_silent(gpointer data) {
  const Wait& wait = *static_cast<Wait*>(data);
  carry_out(*wait.guard, wait.guard->closing.page_silent(wait.turn));
  return G_SOURCE_REMOVE;
}

gboolean on_save_silent(gpointer data) {
  const Wait& wait = *static_cast<Wait*>(data);
  carry_out(*wait.guard, wait.guard->closing.save_silent(wait.turn));
  return G_SOURCE_REMOVE;
}

void on_question_answered(GtkDialog* dialog, gint response, gpointer data) {
  auto& guard = *static_cast<CloseGuard*>(data);
  gtk_widget_destroy(GTK_WIDGET(dialog));
  guard.question = nullptr;
  const QuestionAnswer answer = response == GTK_RESPONSE_ACCEPT   ? QuestionAnswer::Save
                                : response == GTK_RESPONSE_REJECT ? QuestionAnswer::CloseWithoutSaving
                                                                  : QuestionAnswer::Cancel;
  carry_out(guard, guard.closing.question_answered(answer));
}

void show_question(CloseGuard& guard) {
  // The reason goes in as an argument of "%s": it may hold an error text, never markup or a format.
  GtkWidget* widget = gtk_message_dialog_new(guard.window, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "%s",
                                             std::string(kCloseQuestion).c_str());
  auto* dialog = GTK_DIALOG(widget);
  if (!guard.closing.reason().empty()) {
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(widget), "%s", guard.closing.reason().c_str());
  }
  GtkWidget* discard = gtk_dialog_add_button(dialog, std::string(kCloseDiscardLabel).c_str(), GTK_RESPONSE_REJECT);
  gtk_style_context_add_class(gtk_widget_get_style_context(discard), "destructive-action");
  gtk_dialog_add_button(dialog, std::string(kCloseCancelLabel).c_str(), GTK_RESPONSE_CANCEL);
  GtkWidget* save = gtk_dialog_add_button(dialog, std::string(kCloseSaveLabel).c_str(), GTK_RESPONSE_ACCEPT);
  gtk_style_context_add_class(gtk_widget_get_style_context(save), "suggested-action");
  gtk_dialog_set_default_response(dialog, GTK_RESPONSE_ACCEPT);
  gtk_window_set_focus(GTK_WINDOW(widget), save);
  g_signal_connect(widget, "response", G_CALLBACK(on_question_answered), &guard);
  guard.question = widget;
  gtk_widget_show(widget);
}

void carry_out(CloseGuard& guard, CloseAction action) {
  if (!guard.window) return;
  switch (action) {
    case CloseAction::AskPage:
      ask_page(guard, kAskScript, on_asked, on_ask_silent);
      break;
    case CloseAction::SavePage:
      ask_page(guard, kSaveScript, on_saved, on_save_silent);
      break;
    case CloseAction::SaveAndClose:
      if (guard.question) {
        gtk_widget_destroy(guard.question);
        guard.question = nullptr;
      }
      ask_page(guard, kSessionEndScript, on_session_saved, on_session_save_silent);
      break;
    case CloseAction::ShowQuestion:
      show_question(guard);
      break;
    case CloseAction::Close:
      // Comes back as a close request, which the closing now lets through.
      gtk_window_close(guard.window);
      break;
    case CloseAction::None:
    case CloseAction::LetClose:
      if (guard.question) gtk_window_present(GTK_WINDOW(guard.question));
      break;
  }
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto& guard = *static_cast<CloseGuard*>(data);
  const CloseAction action = guard.closing.request();
  if (action == CloseAction::LetClose) return FALSE;
  carry_out(guard, action);
  return TRUE;
}

}  // namespace

void guard_window_close(GtkWindow* window, WebKitWebView* view) {
  // Never freed: an answer or a timer may still come after the window is gone, until the process
  // ends, which it does when the window has closed.
  auto* guard = new CloseGuard{window, view, {}, nullptr};
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), guard);
  // Logout and shutdown, a closed terminal, Ctrl+C: taken on the main loop, where the window lives.
  on_session_end_signal([guard] { carry_out(*guard, guard->closing.end_session()); });
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     static_cast<CloseGuard*>(data)->window = nullptr;
                   }),
                   guard);
}

}  // namespace tv
