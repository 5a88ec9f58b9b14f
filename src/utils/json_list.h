#pragma once
// A JSON list read item by item: a list of megabytes is never one JSON value in memory.
#include "utils/json.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace JsonList {

// Calls `item` with each item of the list `text` holds, parsed alone, in order; stops when it
// gives false. False when the text is not one valid JSON list (as a whole parse would find),
// or `item` stopped.
bool forEach(std::string_view text, const std::function<bool(Json &&)> &item);

// The texts of the list's items, in order, each still to be parsed alone (a whole parse
// accepts the text when every one of them parses); nothing when the text is not shaped as a
// list.
std::optional<std::vector<std::string_view>> split(std::string_view text);

// One item's text parsed; a discarded value when it is not valid JSON.
inline Json parseItem(std::string_view item)
{
    return Json::parse(item.data(), item.data() + item.size(), nullptr, false);
}

} // namespace JsonList
