// The rejection text of an exception a command let out.
#include "lib/protocol/command_result.h"

#include <exception>
#include <new>
#include <stdexcept>

namespace tv {

std::string thrown_text() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return std::string(kOutOfMemoryText);
  } catch (const std::runtime_error& e) {
    return e.what();
  } catch (...) {
    return kCommandNotAnsweredText;
  }
}

}  // namespace tv
