// Closing window "main": the steps from a close request to a closed window, and the page's answers.
#include "lib/window_rules/window_closing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv {
namespace {

enum class Event {
  Request,
  PageCloses,
  PageAsks,
  PageSilent,
  Save,
  CloseWithoutSaving,
  Cancel,
  Saved,
  NotSaved,
  SaveSilent,
  // SIGTERM, SIGHUP or SIGINT; the page's answer to the save they ask for, or its timeout.
  SessionEnds,
  SessionSaved,
  // An answer or a timeout of the turn before the current one.
  LatePageCloses,
  LateSaved,
  LateSessionSaved,
};

CloseAction apply(WindowClosing& closing, Event event) {
  const unsigned turn = closing.turn();
  switch (event) {
    case Event::Request: return closing.request();
    case Event::PageCloses: return closing.page_answered(turn, CloseAnswer{});
    case Event::PageAsks: return closing.page_answered(turn, CloseAnswer{false, "Autosave is off."});
    case Event::PageSilent: return closing.page_silent(turn);
    case Event::Save: return closing.question_answered(QuestionAnswer::Save);
    case Event::CloseWithoutSaving: return closing.question_answered(QuestionAnswer::CloseWithoutSaving);
    case Event::Cancel: return closing.question_answered(QuestionAnswer::Cancel);
    case Event::Saved: return closing.save_answered(turn, true);
    case Event::NotSaved: return closing.save_answered(turn, false);
    case Event::SaveSilent: return closing.save_silent(turn);
    case Event::LatePageCloses: return closing.page_answered(turn - 1, CloseAnswer{});
    case Event::LateSaved: return closing.save_answered(turn - 1, true);
    case Event::SessionEnds: return closing.end_session();
    case Event::SessionSaved: return closing.session_save_ended(turn);
    case Event::LateSessionSaved: return closing.session_save_ended(turn - 1);
  }
  return CloseAction::None;
}

TEST(WindowClosing, ClosesOnlyOnceThePageHasSavedOrTheUserHasDecided) {
  using A = CloseAction;
  using E = Event;
  struct Step {
    Event event;
    CloseAction want;
  };
  struct Case {
    const char* label;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"nothing to lose", {{E::Request, A::AskPage}, {E::PageCloses, A::Close}, {E::Request, A::LetClose}}},
      {"the page does not answer in time",
       {{E::Request, A::AskPage}, {E::PageSilent, A::Close}, {E::PageCloses, A::None}, {E::Request, A::LetClose}}},
      {"more requests while the page is asked",
       {{E::Request, A::AskPage}, {E::Request, A::None}, {E::PageAsks, A::ShowQuestion}, {E::Request, A::None}}},
      {"save, then close", {{E::Request, A::AskPage}, {E::PageAsks, A::ShowQuestion}, {E::Save, A::SavePage},
                            {E::Request, A::None}, {E::Saved, A::Close}}},
      {"close without saving",
       {{E::Request, A::AskPage}, {E::PageAsks, A::ShowQuestion}, {E::CloseWithoutSaving, A::Close}}},
      {"cancel keeps the window, and the next request asks the page again",
       {{E::Request, A::AskPage}, {E::PageAsks, A::ShowQuestion}, {E::Cancel, A::None},
        {E::PageSilent, A::None}, {E::Request, A::AskPage}, {E::PageCloses, A::Close}}},
      {"a save that keeps something unsaved keeps the window",
       {{E::Request, A::AskPage}, {E::PageAsks, A::ShowQuestion}, {E::Save, A::SavePage}, {E::NotSaved, A::None},
        {E::Request, A::AskPage}}},
      {"a save that does not answer in time keeps the window, and its late answer changes nothing",
       {{E::Request, A::AskPage}, {E::PageAsks, A::ShowQuestion}, {E::Save, A::SavePage}, {E::SaveSilent, A::None},
        {E::Saved, A::None}, {E::Request, A::AskPage}, {E::PageAsks, A::ShowQuestion}, {E::Save, A::SavePage},
        {E::LateSaved, A::None}, {E::Saved, A::Close}}},
      {"an answer of an earlier turn", {{E::Request, A::AskPage}, {E::PageAsks, A::ShowQuestion}, {E::Cancel, A::None},
                                        {E::Request, A::AskPage}, {E::LatePageCloses, A::None}}},
      {"answers to nothing asked",
       {{E::PageCloses, A::None}, {E::Save, A::None}, {E::Saved, A::None}, {E::Request, A::AskPage}}},
      // The end of the session asks no one: whatever the page answers, or when it is silent,
      // the window closes.
      {"the end of the session saves, then closes",
       {{E::SessionEnds, A::SaveAndClose}, {E::Request, A::None}, {E::SessionSaved, A::Close},
        {E::Request, A::LetClose}, {E::SessionEnds, A::None}}},
      {"the end of the session while the page is asked",
       {{E::Request, A::AskPage}, {E::SessionEnds, A::SaveAndClose}, {E::PageAsks, A::None},
        {E::LatePageCloses, A::None}, {E::SessionSaved, A::Close}}},
      {"the end of the session puts the question away",
       {{E::Request, A::AskPage}, {E::PageAsks, A::ShowQuestion}, {E::SessionEnds, A::SaveAndClose},
        {E::Cancel, A::None}, {E::SessionSaved, A::Close}}},
      {"the end of the session while the question's save runs",
       {{E::Request, A::AskPage}, {E::PageAsks, A::ShowQuestion}, {E::Save, A::SavePage},
        {E::SessionEnds, A::SaveAndClose}, {E::NotSaved, A::None}, {E::LateSessionSaved, A::None},
        {E::SessionSaved, A::Close}}},
      {"a second signal changes nothing", {{E::SessionEnds, A::SaveAndClose}, {E::SessionEnds, A::None},
                                           {E::LateSessionSaved, A::None}, {E::SessionSaved, A::Close}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WindowClosing closing;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_EQ(apply(closing, c.steps[i].event), c.steps[i].want) << "step " << i;
    }
  }
}

TEST(WindowClosing, TheQuestionCarriesThePagesReason) {
  WindowClosing closing;
  closing.request();
  closing.page_answered(closing.turn(), CloseAnswer{false, "1 row with hours has no client"});
  EXPECT_EQ(closing.reason(), "1 row with hours has no client");
}

TEST(WindowClosing, ReadsThePagesAnswers) {
  struct Case {
    const char* json;
    bool close;
    std::string reason;
  };
  const std::string unreadable = std::string(kPageFailedPrefix) + "its answer could not be read";
  const Case cases[] = {
      {R"({"close":true,"reason":""})", true, ""},
      {R"({"close":false,"reason":"Autosave is off."})", false, "Autosave is off."},
      {R"({"close":false})", false, ""},
      // A page that answers no close requests has nothing to lose.
      {"null", true, ""},
      {R"({"close":"yes"})", false, unreadable},
      {R"({})", false, unreadable},
      {"[true]", false, unreadable},
      {"", false, unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const CloseAnswer answer = read_close_answer(c.json);
    EXPECT_EQ(answer.close, c.close);
    EXPECT_EQ(answer.reason, c.reason);
  }
  EXPECT_EQ(failed_close_answer("TypeError: x").reason, std::string(kPageFailedPrefix) + "TypeError: x");

  for (const char* json : {"false", "null", "\"true\"", "1", ""}) EXPECT_FALSE(read_save_answer(json)) << json;
  EXPECT_TRUE(read_save_answer("true"));
}

}  // namespace
}  // namespace tv
