// Closing window "main" without losing what the page shows. A close request first goes to the
// page, which saves what is pending and says whether closing would lose anything; the window
// then closes, or asks the user first, as GNOME applications do. The end of the session (logout,
// shutdown, a terminal closed) closes the window the same way, saving what the page holds, but
// asks nothing: no one may be there to answer. The steps are decided here, without a window; the
// shell carries them out.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace tv {

// The question, its answers (with their mnemonics) and the reason given when the page cannot tell.
inline constexpr std::string_view kCloseQuestion = "Save changes to this week before closing?";
inline constexpr std::string_view kCloseSaveLabel = "_Save";
inline constexpr std::string_view kCloseDiscardLabel = "Close _without saving";
inline constexpr std::string_view kCloseCancelLabel = "_Cancel";
inline constexpr std::string_view kPageFailedPrefix = "The page could not tell whether the week is saved: ";

// How long each answer of the page is waited for. A close request that the page does not answer
// in time closes the window, as before the page was asked; a save that does not keeps it open.
inline constexpr std::chrono::milliseconds kPageAnswerLimit{5000};

// The page's answer to a close request: close now, or ask the user, saying why.
struct CloseAnswer {
  bool close = true;
  std::string reason;
};

// Reads the page's answer, the JSON text of {"close": bool, "reason": text}. `null` (a page that
// answers no close requests: still loading, or the placeholder) closes; any other text asks.
CloseAnswer read_close_answer(std::string_view json);

// The answer when asking the page failed with `error` (its script threw): the user is asked.
CloseAnswer failed_close_answer(std::string_view error);

// Reads the page's answer to the question's "Save": true only for the JSON `true`.
bool read_save_answer(std::string_view json);

// What the shell does next.
enum class CloseAction {
  None,          // wait: nothing to do now
  LetClose,      // let the close request close the window
  AskPage,       // ask the page, and start the wait for its answer
  Close,         // close the window now
  ShowQuestion,  // put the question to the user
  SavePage,      // have the page save, and start the wait for its answer
  SaveAndClose,  // put away any question, have the page save all it holds, and start the wait
};

enum class QuestionAnswer { Save, CloseWithoutSaving, Cancel };

// The steps of one window's closing. Every wait belongs to one numbered turn, so an answer or a
// timeout that comes after its turn has ended changes nothing.
class WindowClosing {
 public:
  // The title bar's close button, Alt+F4 or the shell's own close. While the page or the user is
  // being asked this does nothing more.
  CloseAction request();
  CloseAction page_answered(unsigned turn, const CloseAnswer& answer);
  // The page did not answer within the limit.
  CloseAction page_silent(unsigned turn);
  CloseAction question_answered(QuestionAnswer answer);
  CloseAction save_answered(unsigned turn, bool saved);
  CloseAction save_silent(unsigned turn);
  // The session ends (SIGTERM, SIGHUP, SIGINT), whatever the closing was doing: the page saves
  // what it holds, as the question's "Save" would, and the window closes once it has answered,
  // however the save went, or once it has not within the limit.
  CloseAction end_session();
  CloseAction session_save_ended(unsigned turn);

  // The turn whose answer and timeout the shell waits for after AskPage and SavePage.
  unsigned turn() const { return turn_; }
  // Why the user is asked, for the question's text.
  const std::string& reason() const { return reason_; }

 private:
  enum class Phase { Open, AskingPage, AskingUser, Saving, Ending, Closing };

  CloseAction start(Phase phase, CloseAction action);

  Phase phase_ = Phase::Open;
  unsigned turn_ = 0;
  std::string reason_;
};

}  // namespace tv
