#include "utils/json_list.h"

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
            for (++i; i < n && text[i] != '"'; ++i) {
                if (text[i] == '\\')
                    ++i;
            }
            if (i >= n)
                return n;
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

bool forEach(std::string_view text, const std::function<bool(Json &&)> &item)
{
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
        return false;
    ++i;
    skipSpace();
    if (i < n && text[i] == ']') {
        ++i;
        skipSpace();
        return i == n;
    }
    while (true) {
        skipSpace();
        const size_t end = valueEnd(text, i);
        if (end == i)
            return false;
        Json value = Json::parse(text.data() + i, text.data() + end, nullptr, false);
        if (value.is_discarded() || !item(std::move(value)))
            return false;
        i = end;
        skipSpace();
        if (i < n && text[i] == ',') {
            ++i;
            continue;
        }
        if (i < n && text[i] == ']') {
            ++i;
            skipSpace();
            return i == n;
        }
        return false;
    }
}

} // namespace JsonList
