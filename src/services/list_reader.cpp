#include "services/list_reader.h"

#include "services/json_scan.h"

#include <utility>

namespace ReplyReader {

namespace {

// Builds one JSON value from parse events, as nlohmann's own document parser does: a key
// given twice keeps its first place and takes its last value.
class Builder {
public:
    // The value of an event, placed where the open containers say; the new value's address.
    Json *put(Json &&value)
    {
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Json *parent = m_open.back();
        if (parent->is_array()) {
            parent->emplace_back(std::move(value));
            return &parent->back();
        }
        *m_slot = std::move(value);
        return m_slot;
    }
    void open(Json &&container)
    {
        Json *opened = put(std::move(container));
        // A list's elements mostly have the keys the one before had: room for them at once.
        if (m_open.empty() && opened->is_object() && m_topKeys > 0)
            opened->get_ref<Json::object_t &>().reserve(m_topKeys);
        m_open.push_back(opened);
    }
    void key(std::string &&name) { m_slot = &(*m_open.back())[std::move(name)]; }
    void close()
    {
        if (m_open.size() == 1 && m_open.back()->is_object())
            m_topKeys = m_open.back()->size();
        m_open.pop_back();
    }

    bool idle() const { return m_open.empty(); }
    size_t depth() const { return m_open.size(); }
    Json take()
    {
        Json out = std::move(m_root);
        m_root = Json();
        return out;
    }

private:
    Json m_root;
    std::vector<Json *> m_open;
    Json *m_slot = nullptr;
    size_t m_topKeys = 0;
};

// The parse events of a reply: the reply around the list is built whole, the list's elements
// one at a time, and what needs no building (a rejected list's rest, a reply that is not an
// object) is only counted through so its end is found.
class Streamer {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // An empty path: the text's own top value is the list.
    Streamer(const std::vector<std::string> &path, ListSink &sink) : m_path(path), m_sink(sink) {}

    bool null() { return value(Json(nullptr)); }
    bool boolean(bool v) { return value(Json(v)); }
    bool number_integer(number_integer_t v) { return value(Json(v)); }
    bool number_unsigned(number_unsigned_t v) { return value(Json(v)); }
    bool number_float(number_float_t v, const string_t &) { return value(Json(v)); }
    bool string(string_t &v)
    {
        if (m_flat && m_skipped == 0) {
            // Copied, not moved: the parser's buffer and the slot's keep their memory.
            JsonFields::setText(m_flatEntry->second, v);
            return true;
        }
        return value(Json(std::move(v)));
    }
    bool binary(binary_t &v) { return value(Json::binary(std::move(v))); }

    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(string_t &name)
    {
        if (m_skipped > 0 || m_inList) {
            if (m_skipped == 0) {
                if (m_flat)
                    m_flatEntry = &m_fields.entry(name);
                else
                    m_element.key(std::move(name));
            }
            return true;
        }
        const int matched = m_matched.back();
        m_next = -1;
        if (matched >= 0 && size_t(matched) < m_path.size() && name == m_path[size_t(matched)]) {
            m_next = matched + 1;
            // The list's place, or a place above it, is given anew: an earlier list is void.
            m_sink.restart();
        }
        m_reply.key(std::move(name));
        return true;
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &)
    {
        m_failed = true;
        return false;
    }

    // The reply, or discarded when the text is not JSON.
    Json result()
    {
        if (m_failed) {
            m_sink.restart();
            return Json(Json::value_t::discarded);
        }
        return m_reply.take();
    }

private:
    bool value(Json &&v)
    {
        if (m_skipped > 0)
            return true;
        if (m_inList) {
            if (m_flat) {
                m_flatEntry->second = std::move(v);
                return true;
            }
            if (m_element.idle()) {
                // A scalar element.
                if (m_accepting)
                    m_accepting = m_sink.item(std::move(v));
                return true;
            }
            m_element.put(std::move(v));
            return true;
        }
        m_next = -1;
        m_reply.put(std::move(v));
        return true;
    }

    bool open(Json::value_t kind)
    {
        if (m_skipped > 0) {
            ++m_skipped;
            return true;
        }
        if (m_inList) {
            // A nested value of an element read as members: the builder is idle then too, so
            // this comes before the checks for a new element.
            if (m_flat) {
                unflatten();
                m_element.open(Json(kind));
                return true;
            }
            if (m_element.idle() && !m_accepting) {
                m_skipped = 1;
                return true;
            }
            if (m_element.idle() && kind == Json::value_t::object && m_takesFields) {
                m_flat = true;
                m_fields.clear();
                return true;
            }
            m_element.open(Json(kind));
            return true;
        }
        const bool top = m_reply.idle() && m_matched.empty();
        const int next = m_reply.idle() ? 0 : m_next;
        m_next = -1;
        if (top && (m_path.empty() ? kind != Json::value_t::array : kind == Json::value_t::array)) {
            // Not the container looked for: what it holds is never read, only its kind.
            m_reply.put(Json(kind));
            m_skipped = 1;
            return true;
        }
        if (next >= 0 && size_t(next) == m_path.size() && kind == Json::value_t::array) {
            // The list itself: a placeholder in the reply, its elements to the sink.
            m_reply.put(Json::array());
            m_inList = true;
            m_accepting = true;
            m_takesFields = m_sink.takesFields();
            m_sink.begin();
            return true;
        }
        m_reply.open(Json(kind));
        m_matched.push_back(kind == Json::value_t::object && next >= 0 && size_t(next) < m_path.size() ? next : -1);
        return true;
    }

    // An element read as members meets a nested value: it is built as a JSON value from here,
    // its members so far first (the one just keyed keeps its place), then the nested value.
    void unflatten()
    {
        m_flat = false;
        m_element.open(Json(Json::value_t::object));
        m_fields.forEach([&](const std::string &name, const Json &value) {
            m_element.key(std::string(name));
            m_element.put(Json(value));
        });
        m_element.key(std::string(m_flatEntry->first));
    }

    bool close()
    {
        if (m_skipped > 0) {
            --m_skipped;
            return true;
        }
        if (m_inList) {
            if (m_flat) {
                m_flat = false;
                m_accepting = m_sink.fields(m_fields);
                return true;
            }
            if (m_element.idle()) {
                // The list's own end.
                m_inList = false;
                m_sink.end();
                return true;
            }
            m_element.close();
            if (m_element.idle() && m_accepting)
                m_accepting = m_sink.item(m_element.take());
            return true;
        }
        m_reply.close();
        m_matched.pop_back();
        return true;
    }

    const std::vector<std::string> &m_path;
    ListSink &m_sink;
    Builder m_reply;
    // Per open container of the reply: how many keys of the path lead to it, -1 for none.
    std::vector<int> m_matched;
    // The path keys matched by the key just read, -1 when it is off the path.
    int m_next = -1;
    bool m_inList = false;
    bool m_accepting = false;
    Builder m_element;
    // Whether the sink takes elements as members; whether the element open is read so.
    bool m_takesFields = false;
    bool m_flat = false;
    JsonFields m_fields;
    JsonFields::Entry *m_flatEntry = nullptr;
    // Open containers passed through without building.
    size_t m_skipped = 0;
    bool m_failed = false;
};

} // namespace

Json parseStreamed(const char *begin, const char *end, const ListRead &list)
{
    Streamer streamer(list.path, *list.sink);
    Json::sax_parse(begin, end, &streamer, nlohmann::detail::input_format_t::json, true, false);
    return streamer.result();
}

bool streamList(const char *begin, const char *end, ListSink &sink)
{
    // Read by the block reader: the same grammar and events as nlohmann's, at a fraction of
    // its lexer's cost.
    const std::vector<std::string> top;
    Streamer streamer(top, sink);
    JsonScan::parse(begin, end, streamer);
    return streamer.result().is_array();
}

bool streamList(std::istream &in, ListSink &sink)
{
    const std::vector<std::string> top;
    Streamer streamer(top, sink);
    Json::sax_parse(in, &streamer, nlohmann::detail::input_format_t::json, true, false);
    return streamer.result().is_array();
}

Decoded decodeStreamed(const Http::Response &response, const ListRead &list)
{
    Decoded out;
    out.text = decodeBody(response.body, response.contentType);
    out.parsed = Json::value_t::discarded;
    if (out.text)
        out.parsed = parseStreamed(out.text->constBegin(), out.text->constEnd(), list);
    else
        list.sink->restart();
    return out;
}

} // namespace ReplyReader
