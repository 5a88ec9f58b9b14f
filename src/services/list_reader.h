#pragma once
// Reads a reply that carries a long list without ever holding it as one JSON document: the
// body is parsed where it lies, token by token, the reply around the list is built as usual,
// and each element of the list is built on its own and handed over before the next begins.
// Pure and free of coroutines, so the worker thread and the record fuzzer use it as it is.
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "services/reply_reader.h"
#include "utils/json.h"
#include "utils/json_fields.h"

namespace ReplyReader {

// Takes the elements of a reply's list, in order, on whichever thread reads the reply.
class ListSink {
public:
    virtual ~ListSink() = default;
    // The key holding the list was met: what was handed over before counts no more (a key
    // given twice takes its last value, as in a whole document), and so it is when the reply
    // turns out not to be JSON at all.
    virtual void restart() = 0;
    // The value under that key is a list: its elements follow.
    virtual void begin() = 0;
    // One element. False: the list cannot be read; no further element is handed over, while
    // the rest of the reply is still checked as JSON.
    virtual bool item(Json &&element) = 0;
    // Whether an element that is an object of scalars only may come as its members (fields())
    // rather than as a value: the same element, without its JSON value built.
    virtual bool takesFields() const { return false; }
    // Such an element, as item() takes it; what it holds is valid only during the call.
    virtual bool fields(const JsonFields &) { return false; }
    // The list has ended (its elements were all handed over, or refused).
    virtual void end() {}
};

// Which list of a reply goes to which sink: the keys leading to it from the top
// ({"data"}, or {"data", "transactions"}).
struct ListRead {
    std::vector<std::string> path;
    std::shared_ptr<ListSink> sink;

    explicit operator bool() const { return sink && !path.empty(); }
};

// As decode(), but the list at `list.path` goes to its sink element by element and stands in
// the parsed reply as an empty list. A body that is valid JSON but not an object stands as an
// empty list too: only its kind is read. Everything else is exactly what decode() gives.
Decoded decodeStreamed(const Http::Response &response, const ListRead &list);
// The same over text already decoded.
Json parseStreamed(const char *begin, const char *end, const ListRead &list);

// A text that is one list as a whole (a cache file): each element to the sink as it is
// parsed, nothing of the list ever one JSON value. True when the text is one valid JSON list;
// anything else is false, and a text that is no JSON at all restarts the sink. Read by
// services/json_scan.h.
bool streamList(const char *begin, const char *end, ListSink &sink);
// The same, the text read from `in` to its end by nlohmann's parser.
bool streamList(std::istream &in, ListSink &sink);

} // namespace ReplyReader
