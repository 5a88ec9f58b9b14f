#pragma once
// Reads the elements of a reply's list, or a cached list's, into records as it is parsed, each
// by `read` (the record's own fromJson), against the list held: while every record equals the
// one held at its place nothing is built, and an unchanged list gives the held one back. The
// records are gathered in pieces and laid into one list where the list ends (on the thread that
// reads it), each piece let go of as it is laid in, so the records never exist twice over.
// Free of coroutines, so the record fuzzer uses it as it is.
#include <QList>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "models/parse_rules.h"
#include "services/list_reader.h"

template <typename Record>
class RecordSink final : public ReplyReader::ListSink {
public:
    using Read = std::function<std::optional<Record>(Json &&)>;
    // An element of scalar members read from them as `read` would read it as a value.
    using ReadFields = std::function<std::optional<Record>(const JsonFields &)>;
    RecordSink(QList<Record> held, Read read, ReadFields readFields = {})
        : m_held(std::move(held)), m_read(std::move(read)), m_readFields(std::move(readFields))
    {
    }

    void restart() override
    {
        m_listed = false;
        m_failed = false;
        m_same = true;
        m_count = 0;
        m_pieces.clear();
        m_records = {};
    }
    void begin() override { m_listed = true; }
    void end() override
    {
        if (m_failed || m_same)
            return;
        m_records.reserve(m_count);
        for (size_t i = 0; i < m_pieces.size(); ++i) {
            for (Record &record : m_pieces[i])
                m_records.append(std::move(record));
            m_pieces[i] = {};
#ifdef __GLIBC__
            // The pieces' memory goes back as the list fills, not after it is whole.
            if (i % 8 == 7)
                malloc_trim(0);
#endif
        }
        m_pieces.clear();
    }
    bool item(Json &&element) override { return accept(m_read(std::move(element))); }
    bool takesFields() const override { return bool(m_readFields); }
    bool fields(const JsonFields &members) override { return accept(m_readFields(members)); }

    // Whether the reply held a list at the sink's place.
    bool listed() const { return m_listed; }

    struct Taken {
        std::optional<QList<Record>> records; // nothing: a record could not be read
        bool same = false;                    // the list held, given back as it is
    };
    // The records read, once the reply is read.
    Taken take()
    {
        if (m_failed)
            return {};
        if (m_same && m_count == m_held.size())
            return {m_held, true};
        if (m_same)
            return {m_held.first(m_count)};
        if (!m_pieces.empty())
            end();
        return {std::exchange(m_records, {})};
    }

private:
    static constexpr qsizetype pieceSize = 4096;
    bool accept(std::optional<Record> &&record)
    {
        if (!record) {
            m_failed = true;
            m_pieces.clear();
            return false;
        }
        if (m_same) {
            if (m_count < m_held.size() && *record == m_held.at(m_count)) {
                ++m_count;
                return true;
            }
            m_same = false;
            for (qsizetype i = 0; i < m_count; ++i)
                add(Record(m_held.at(i)));
        }
        add(std::move(*record));
        ++m_count;
        return true;
    }
    void add(Record &&record)
    {
        if (m_pieces.empty() || m_pieces.back().size() == pieceSize) {
            m_pieces.emplace_back();
            m_pieces.back().reserve(pieceSize);
        }
        m_pieces.back().append(std::move(record));
    }

    QList<Record> m_held;
    Read m_read;
    ReadFields m_readFields;
    bool m_listed = false;
    bool m_failed = false;
    bool m_same = true;
    qsizetype m_count = 0;
    std::vector<QList<Record>> m_pieces;
    QList<Record> m_records;
};

// A sink reading by the record's own fromJson, and from an element's members where the record
// reads them (`fromFields`).
template <typename Record>
std::unique_ptr<RecordSink<Record>> recordSinkOf(QList<Record> held)
{
    typename RecordSink<Record>::ReadFields readFields;
    if constexpr (Records::FieldsRecord<Record>)
        readFields = [](const JsonFields &members) { return Record::fromFields(members); };
    return std::make_unique<RecordSink<Record>>(std::move(held), [](Json &&item) { return Record::fromJson(item); },
                                                std::move(readFields));
}
