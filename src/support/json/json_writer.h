// Building JSON text: the writer with the two layouts of the program's files and answers, the
// buffer it appends to, and the quoting of one text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "support/files.h"
#include "support/result.h"

namespace tv::json {

// Text built by many short appends, as a writer builds a file: the string is kept longer than
// what is written, so that each append is a plain copy without a check of its own.
class TextBuffer {
 public:
  void put(std::string_view s) {
    copy_short(room(s.size()), s.data(), s.size());
    used_ += s.size();
  }
  void put(char c) {
    *room(1) = c;
    ++used_;
  }
  // Room for `n` more bytes, to be written at the pointer and then counted with `wrote`.
  char* room(std::size_t n) {
    if (text_.size() - used_ < n) grow(n);
    return text_.data() + used_;
  }
  void wrote(std::size_t n) { used_ += n; }
  // Room for what is to come: a text of about that size grows no more on the way.
  void reserve(std::size_t n) {
    if (text_.size() - used_ < n) grow(n);
  }

  // Copies `n` bytes: most texts of a file are a few bytes long (a day's hours, a key, an
  // indentation), for which a call to memcpy costs more than the copy; they are copied as two
  // words that overlap, which reads no byte outside the source.
  static void copy_short(char* to, const char* from, std::size_t n) {
    if (n >= 8 && n <= 16) {
      std::uint64_t head;
      std::uint64_t tail;
      std::memcpy(&head, from, 8);
      std::memcpy(&tail, from + n - 8, 8);
      std::memcpy(to, &head, 8);
      std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
      std::uint32_t head;
      std::uint32_t tail;
      std::memcpy(&head, from, 4);
      std::memcpy(&tail, from + n - 4, 4);
      std::memcpy(to, &head, 4);
      std::memcpy(to + n - 4, &tail, 4);
    } else if (n < 4) {
      for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    } else {
      std::memcpy(to, from, n);
    }
  }
  std::string_view view() const { return {text_.data(), used_}; }
  std::size_t size() const { return used_; }
  bool empty() const { return used_ == 0; }
  // Forgets the text written, keeping the room for the next.
  void clear() { used_ = 0; }
  std::string take();

 private:
  void grow(std::size_t n);

  std::string text_;
  std::size_t used_ = 0;
};

// Builds JSON text in either layout. Numbers are written by format_json_number (numbers.h).
class Writer {
 public:
  explicit Writer(bool pretty) : pretty_(pretty) {}
  // A writer that hands its text to `sink` in pieces of about `piece_size` bytes as it goes,
  // instead of holding all of it; flush() hands over the rest.
  Writer(bool pretty, ByteSink sink, std::size_t piece_size = 64 * 1024)
      : pretty_(pretty), sink_(std::move(sink)), piece_size_(piece_size) {}

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  void key(std::string_view k);
  void string(std::string_view s);
  void number(double v);            // non-finite as null; callers keep stored numbers finite
  void integer(std::int64_t v);
  void unsigned_integer(std::uint64_t v);
  void boolean(bool v);
  void null();
  // Inserts an already written compact JSON value as it is.
  void raw(std::string_view json);

  std::string take() { return out_.take(); }
  // Elements of one container may be made apart (on other threads) and put in in order: a
  // writer laid out as this one at its innermost open container, which already holds an
  // element when `after_element`, takes them; splice puts its taken text in.
  Writer part_inside(bool after_element) const;
  // Room for about `bytes` more of text, which then grows no more on the way there.
  void reserve(std::size_t bytes) { out_.reserve(bytes); }
  void splice(std::string_view elements);
  // Hands what is left to the sink; answers the first failure of the sink, after which nothing
  // more was handed to it.
  Status flush();

 private:
  void before_value();
  void hand_over();
  struct Level {
    bool object;
    bool empty = true;
  };
  bool pretty_;
  bool after_key_ = false;
  std::vector<Level> stack_;
  TextBuffer out_;
  ByteSink sink_;
  std::size_t piece_size_ = 0;
  Status sink_status_;
};

// A JSON string literal of a text, quotes included.
std::string quote(std::string_view text);

}  // namespace tv::json
