#pragma once
// A JSON list read item by item: a list of megabytes is never one JSON value in memory.
#include "utils/json.h"

#include <functional>
#include <string_view>

namespace JsonList {

// Calls `item` with each item of the list `text` holds, parsed alone, in order; stops when it
// gives false. False when the text is not one valid JSON list (as a whole parse would find),
// or `item` stopped.
bool forEach(std::string_view text, const std::function<bool(Json &&)> &item);

} // namespace JsonList
