// Making the parts of one text on several threads at once while the calling thread puts the
// finished ones out in order, never idle while a part is still to be made.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace tv {

// Makes parts 0 .. count-1 with `make` and hands each to `put` in that order, on the calling
// thread. Up to `helpers` other threads make parts beside it, never more than `window` parts
// ahead of the one put next; when the next part is not ready the calling thread makes one
// itself, so that with no helper running the cost is that of making them one after another.
// `make` must be safe to call from several threads at once. An exception from `make` is thrown
// again here once the helpers have stopped; nothing after the failed part is put.
void make_parts_in_order(std::size_t count, const std::function<std::string(std::size_t)>& make,
                         const std::function<void(std::string)>& put, std::size_t helpers, std::size_t window);

}  // namespace tv
