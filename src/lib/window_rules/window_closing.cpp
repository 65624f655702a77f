// The steps of closing window "main", and the reading of the page's answers.
#include "lib/window_rules/window_closing.h"

#include <nlohmann/json.hpp>

namespace tv {

CloseAnswer read_close_answer(std::string_view json) {
  const auto answer = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (answer.is_null()) return CloseAnswer{};
  if (!answer.is_object() || !answer.contains("close") || !answer["close"].is_boolean()) {
    return failed_close_answer("its answer could not be read");
  }
  if (answer["close"].get<bool>()) return CloseAnswer{};
  const auto reason = answer.find("reason");
  return CloseAnswer{false, reason != answer.end() && reason->is_string() ? reason->get<std::string>() : ""};
}

CloseAnswer failed_close_answer(std::string_view error) {
  return CloseAnswer{false, std::string(kPageFailedPrefix) + std::string(error)};
}

bool read_save_answer(std::string_view json) {
  const auto answer = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  return answer.is_boolean() && answer.get<bool>();
}

CloseAction WindowClosing::start(Phase phase, CloseAction action) {
  phase_ = phase;
  ++turn_;
  return action;
}

CloseAction WindowClosing::request() {
  switch (phase_) {
    case Phase::Open:
      return start(Phase::AskingPage, CloseAction::AskPage);
    case Phase::Closing:
      return CloseAction::LetClose;
    default:
      return CloseAction::None;
  }
}

CloseAction WindowClosing::page_answered(unsigned turn, const CloseAnswer& answer) {
  if (phase_ != Phase::AskingPage || turn != turn_) return CloseAction::None;
  if (answer.close) {
    phase_ = Phase::Closing;
    return CloseAction::Close;
  }
  reason_ = answer.reason;
  phase_ = Phase::AskingUser;
  return CloseAction::ShowQuestion;
}

CloseAction WindowClosing::page_silent(unsigned turn) {
  if (phase_ != Phase::AskingPage || turn != turn_) return CloseAction::None;
  phase_ = Phase::Closing;
  return CloseAction::Close;
}

CloseAction WindowClosing::question_answered(QuestionAnswer answer) {
  if (phase_ != Phase::AskingUser) return CloseAction::None;
  switch (answer) {
    case QuestionAnswer::Save:
      return start(Phase::Saving, CloseAction::SavePage);
    case QuestionAnswer::CloseWithoutSaving:
      phase_ = Phase::Closing;
      return CloseAction::Close;
    case QuestionAnswer::Cancel:
      phase_ = Phase::Open;
      return CloseAction::None;
  }
  return CloseAction::None;
}

CloseAction WindowClosing::save_answered(unsigned turn, bool saved) {
  if (phase_ != Phase::Saving || turn != turn_) return CloseAction::None;
  phase_ = saved ? Phase::Closing : Phase::Open;
  return saved ? CloseAction::Close : CloseAction::None;
}

CloseAction WindowClosing::end_session() {
  if (phase_ == Phase::Ending || phase_ == Phase::Closing) return CloseAction::None;
  return start(Phase::Ending, CloseAction::SaveAndClose);
}

CloseAction WindowClosing::session_save_ended(unsigned turn) {
  if (phase_ != Phase::Ending || turn != turn_) return CloseAction::None;
  phase_ = Phase::Closing;
  return CloseAction::Close;
}

CloseAction WindowClosing::save_silent(unsigned turn) {
  if (phase_ != Phase::Saving || turn != turn_) return CloseAction::None;
  phase_ = Phase::Open;
  return CloseAction::None;
}

}  // namespace tv
