#include "utils/json_list.h"

#include <cstring>

namespace JsonList {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The end of the value starting at `at`: past its closing bracket or quote, or at the first
// character that ends a number or word. Only the extent is found here; the item's own parse
// checks the rest.
size_t valueEnd(std::string_view text, size_t at)
{
    const size_t n = text.size();
    int depth = 0;
    size_t i = at;
    while (i < n) {
        const char c = text[i];
        if (c == '"') {
            // To the closing quote: the first one after an even run of backslashes.
            const size_t open = i;
            for (++i;; ++i) {
                const void *quote = std::memchr(text.data() + i, '"', n - i);
                if (!quote)
                    return n;
                i = size_t(static_cast<const char *>(quote) - text.data());
                size_t backslashes = 0;
                while (i - backslashes > open + 1 && text[i - backslashes - 1] == '\\')
                    ++backslashes;
                if (backslashes % 2 == 0)
                    break;
            }
            ++i;
        } else if (c == '{' || c == '[') {
            ++depth;
            ++i;
        } else if (c == '}' || c == ']') {
            if (depth == 0)
                return i;
            --depth;
            ++i;
        } else if (depth == 0 && (c == ',' || isSpace(c))) {
            return i;
        } else {
            ++i;
        }
        if (depth == 0 && (c == '"' || c == '}' || c == ']'))
            return i;
    }
    return n;
}

} // namespace

std::optional<std::vector<std::string_view>> split(std::string_view text)
{
    std::vector<std::string_view> items;
    size_t i = 0;
    const size_t n = text.size();
    // A whole parse skips a UTF-8 byte order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        i = 3;
    const auto skipSpace = [&] {
        while (i < n && isSpace(text[i]))
            ++i;
    };
    skipSpace();
    if (i >= n || text[i] != '[')
        return std::nullopt;
    ++i;
    skipSpace();
    if (i < n && text[i] == ']') {
        ++i;
        skipSpace();
        return i == n ? std::optional(std::move(items)) : std::nullopt;
    }
    while (true) {
        skipSpace();
        const size_t end = valueEnd(text, i);
        if (end == i)
            return std::nullopt;
        items.push_back(text.substr(i, end - i));
        i = end;
        skipSpace();
        if (i < n && text[i] == ',') {
            ++i;
            continue;
        }
        if (i < n && text[i] == ']') {
            ++i;
            skipSpace();
            return i == n ? std::optional(std::move(items)) : std::nullopt;
        }
        return std::nullopt;
    }
}

bool forEach(std::string_view text, const std::function<bool(Json &&)> &item)
{
    const auto items = split(text);
    if (!items)
        return false;
    for (const std::string_view one : *items) {
        Json value = parseItem(one);
        if (value.is_discarded() || !item(std::move(value)))
            return false;
    }
    return true;
}

} // namespace JsonList
