// One command call as the dispatcher receives it from a transport (the window's bridge, the
// test host): the name, the argument object and a responder that answers exactly once.
#pragma once

#include <atomic>
#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace tv {

class StoreTurn;

// What a command answers. When `ok`, `text` is a compact JSON value ("null", "[]", "{...}");
// otherwise it is the error text the page shows, unchanged (the transport sends it as a JSON
// string).
struct CommandAnswer {
  bool ok = false;
  std::string text;
  // What the user must learn of besides the answer (a save set another program's file aside);
  // empty when nothing. The page shows it in its status line.
  std::string notice = {};
  bool operator==(const CommandAnswer&) const = default;
};

// Answered when a command ended without answering (a fault of ours); the page then still gets
// an answer instead of waiting for ever.
inline constexpr const char* kCommandNotAnsweredText = "The command ended without an answer";

// The one way a command answers. Copies share one answer: the first resolve or reject wins and
// calls the transport's callback; every later one is a fault (asserted in debug builds, ignored
// otherwise). When the last copy goes away unanswered, it rejects with kCommandNotAnsweredText.
// Safe to use from any thread; the callback runs on the thread that answers, so a transport
// bound to one thread (GTK) must hand the answer over itself.
class Responder {
 public:
  using Callback = std::function<void(CommandAnswer)>;

  explicit Responder(Callback callback) : state_(std::make_shared<State>(std::move(callback))) {}

  // `json_value` is a compact JSON value text.
  void resolve(std::string json_value, std::string notice = {}) const {
    state_->answer(CommandAnswer{true, std::move(json_value), std::move(notice)});
  }
  void reject(std::string error_text, std::string notice = {}) const {
    state_->answer(CommandAnswer{false, std::move(error_text), std::move(notice)});
  }
  bool answered() const { return state_->done.load(); }

 private:
  struct State {
    explicit State(Callback cb) : callback(std::move(cb)) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
      if (!done.load()) answer(CommandAnswer{false, kCommandNotAnsweredText});
    }
    void answer(CommandAnswer a) {
      if (done.exchange(true)) {
        assert(!"a command answered twice");
        return;
      }
      if (callback) callback(std::move(a));
    }
    Callback callback;
    std::atomic<bool> done{false};
  };
  std::shared_ptr<State> state_;
};

// One call. `args` is the argument object as parsed (any JSON value: a page that sends
// something other than an object gets the missing-key error for the first required argument).
// `bytes_payload` marks a call that carried raw bytes instead of JSON; our page never sends one.
struct CommandMessage {
  std::string name;
  nlohmann::ordered_json args = nlohmann::ordered_json::object();
  bool bytes_payload = false;
  Responder responder;
  // A store command's turn at the store, taken by the dispatcher as the command was sent.
  std::shared_ptr<StoreTurn> store_turn = nullptr;
};

}  // namespace tv
