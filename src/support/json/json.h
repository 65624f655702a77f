// Typed JSON records: one reading layer over two sources (JSON text with positions, and an
// already parsed value for command arguments) and one writer with the two layouts of the
// program's files and answers. Messages follow the serde wording the program's files and
// commands have always used ("invalid type: null, expected a string at line 3 column 12").
//
// A record type gives its fields (json_fields.h) and then is read and written whole with
// parse_text / parse_value / to_compact / to_pretty.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "support/files.h"
#include "support/json/json_fields.h"
#include "support/json/json_source.h"
#include "support/json/json_writer.h"
#include "support/result.h"

namespace tv::json {

// Reads a whole JSON text (the data file, a backup, the settings file) as a T.
template <class T>
Result<T> parse_text(std::string_view text, T initial = T{}) {
  auto src = text_source(text);
  if (auto st = read_json(*src, initial); !st) return st.take_error();
  if (auto st = finish_text(*src); !st) return st.take_error();
  return initial;
}

// Parses JSON text into a value (the argument object of a command call) by the reader's rules
// and messages: positions, the depth limit, no number beyond range, whole numbers kept as
// integers; a key given twice keeps its later value in the place of the first.
Result<nlohmann::ordered_json> parse_document(std::string_view text);

// Refuses JSON text that nests objects and arrays as deep as the reader refuses them, with the
// reader's own message and position ("recursion limit exceeded at line 1 column 128"). It
// builds nothing and checks nothing else, so a message from outside can be turned away before
// a DOM parser, whose copies and dumps recurse once per level, ever sees it.
Status check_nesting(std::string_view text);

// Reads an already parsed value (a command argument) as a T.
template <class T>
Result<T> parse_value(const nlohmann::ordered_json& value, T initial = T{}) {
  auto src = value_source(value);
  if (auto st = read_json(*src, initial); !st) return st.take_error();
  return initial;
}

// Command answers: no white space between tokens.
template <class T>
std::string to_compact(const T& value) {
  Writer w(false);
  write_json(w, value);
  return w.take();
}

// Files: two spaces per level, one key or element per line, no line break after the last brace.
template <class T>
std::string to_pretty(const T& value) {
  Writer w(true);
  write_json(w, value);
  return w.take();
}

// The same text as to_pretty, handed to `sink` in pieces as it is written.
template <class T>
Status write_pretty(const T& value, const ByteSink& sink) {
  Writer w(true, sink);
  write_json(w, value);
  return w.flush();
}

}  // namespace tv::json
