#pragma once
// A strict JSON reader over one block of memory: the grammar and the parse events of
// nlohmann's SAX parser (strict, no comments, a leading byte order mark skipped), read by a
// tight loop over the bytes rather than its lexer's one call per character. The cache's long
// lists are most of a start's reading, and the lexer was most of that. Iterative, so no depth
// of nesting can overflow the stack. Pure and free of coroutines (the record fuzzer checks it
// against nlohmann's parser).
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

#include "utils/json.h"

namespace JsonScan {

namespace detail {

// Reals are read as in the "C" locale, whatever the process's (nlohmann's lexer writes the
// locale's decimal point into its token for the same reason).
inline locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

// The bytes a text holds as they are: printable ASCII but the quote and the backslash.
struct Plain {
    bool byte[256] = {};
    constexpr Plain()
    {
        for (int c = 0x20; c < 0x80; ++c)
            byte[c] = c != '"' && c != '\\';
    }
};
inline constexpr Plain plain{};

} // namespace detail

template <typename Sax>
class Parser {
public:
    Parser(const char *begin, const char *end, Sax &sax)
        : m_begin(reinterpret_cast<const unsigned char *>(begin)), m_at(m_begin),
          m_end(reinterpret_cast<const unsigned char *>(end)), m_sax(sax)
    {
    }

    // True when the text is one JSON value and every event was taken; false after a
    // parse_error, or at once when an event was refused.
    bool parse()
    {
        if (m_at < m_end && *m_at == 0xEF) {
            if (m_end - m_at < 3 || m_at[1] != 0xBB || m_at[2] != 0xBF)
                return fail();
            m_at += 3;
        }
        bool wantValue = true;
        for (;;) {
            blanks();
            if (wantValue) {
                if (m_at == m_end)
                    return fail();
                const unsigned char c = *m_at;
                if (c == '{' || c == '[') {
                    ++m_at;
                    const bool object = c == '{';
                    if (!(object ? m_sax.start_object(std::size_t(-1)) : m_sax.start_array(std::size_t(-1))))
                        return false;
                    blanks();
                    if (m_at < m_end && *m_at == (object ? '}' : ']')) {
                        ++m_at;
                        if (!(object ? m_sax.end_object() : m_sax.end_array()))
                            return false;
                        wantValue = false;
                        continue;
                    }
                    if (object && !key())
                        return false;
                    m_open.push_back(object);
                    continue;
                }
                if (!scalar())
                    return false;
                wantValue = false;
                continue;
            }
            // As nlohmann's lexer has it, a NUL byte where a token may start ends the text.
            if (m_open.empty())
                return m_at == m_end || *m_at == '\0' ? true : fail();
            if (m_at == m_end)
                return fail();
            const bool object = m_open.back();
            const unsigned char c = *m_at;
            if (c == ',') {
                ++m_at;
                if (object) {
                    blanks();
                    if (!key())
                        return false;
                }
                wantValue = true;
                continue;
            }
            if (c != (object ? '}' : ']'))
                return fail();
            ++m_at;
            m_open.pop_back();
            if (!(object ? m_sax.end_object() : m_sax.end_array()))
                return false;
        }
    }

private:
    bool fail()
    {
        static const auto error =
            nlohmann::detail::parse_error::create(101, 0, "syntax error while parsing the text", nullptr);
        m_sax.parse_error(std::size_t(m_at - m_begin), std::string(), error);
        return false;
    }

    void blanks()
    {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }

    bool literal(const char *word, size_t size)
    {
        if (size_t(m_end - m_at) < size || std::memcmp(m_at, word, size) != 0)
            return false;
        m_at += size;
        return true;
    }

    // A member's key and its colon; the key's event before the colon is looked for.
    bool key()
    {
        if (m_at == m_end || *m_at != '"' || !text())
            return fail();
        if (!m_sax.key(m_text))
            return false;
        blanks();
        if (m_at == m_end || *m_at != ':')
            return fail();
        ++m_at;
        return true;
    }

    bool scalar()
    {
        switch (*m_at) {
        case '"':
            if (!text())
                return fail();
            return m_sax.string(m_text);
        case 't':
            return literal("true", 4) ? m_sax.boolean(true) : fail();
        case 'f':
            return literal("false", 5) ? m_sax.boolean(false) : fail();
        case 'n':
            return literal("null", 4) ? m_sax.null() : fail();
        default:
            return number();
        }
    }

    static bool digit(unsigned char c) { return c >= '0' && c <= '9'; }
    bool digits()
    {
        if (m_at == m_end || !digit(*m_at))
            return false;
        while (m_at < m_end && digit(*m_at))
            ++m_at;
        return true;
    }

    bool number()
    {
        const unsigned char *start = m_at;
        const bool negative = *m_at == '-';
        if (negative)
            ++m_at;
        if (m_at == m_end)
            return fail();
        if (*m_at == '0')
            ++m_at;
        else if (!digits())
            return fail();
        bool whole = true;
        if (m_at < m_end && *m_at == '.') {
            ++m_at;
            whole = false;
            if (!digits())
                return fail();
        }
        if (m_at < m_end && (*m_at == 'e' || *m_at == 'E')) {
            ++m_at;
            whole = false;
            if (m_at < m_end && (*m_at == '+' || *m_at == '-'))
                ++m_at;
            if (!digits())
                return fail();
        }
        m_number.assign(reinterpret_cast<const char *>(start), size_t(m_at - start));
        const char *text = m_number.c_str();
        char *stop = nullptr;
        if (whole) {
            // As nlohmann: a whole number that does not fit its 64 bits is read as a real.
            errno = 0;
            if (negative) {
                const long long value = std::strtoll(text, &stop, 10);
                if (errno == 0 && stop == text + m_number.size())
                    return m_sax.number_integer(Json::number_integer_t(value));
            } else {
                const unsigned long long value = std::strtoull(text, &stop, 10);
                if (errno == 0 && stop == text + m_number.size())
                    return m_sax.number_unsigned(Json::number_unsigned_t(value));
            }
        }
        const double value = strtod_l(text, &stop, detail::cLocale());
        // Too large for a double: refused, as nlohmann refuses it ("number overflow").
        if (!std::isfinite(value))
            return fail();
        return m_sax.number_float(value, m_number);
    }

    int hex4()
    {
        if (m_end - m_at < 4)
            return -1;
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned char c = *m_at++;
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= c - '0';
            else if (c >= 'a' && c <= 'f')
                value |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                value |= c - 'A' + 10;
            else
                return -1;
        }
        return value;
    }

    void put(int codePoint)
    {
        if (codePoint < 0x80) {
            m_text.push_back(char(codePoint));
        } else if (codePoint < 0x800) {
            m_text.push_back(char(0xC0 | (codePoint >> 6)));
            m_text.push_back(char(0x80 | (codePoint & 0x3F)));
        } else if (codePoint < 0x10000) {
            m_text.push_back(char(0xE0 | (codePoint >> 12)));
            m_text.push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
            m_text.push_back(char(0x80 | (codePoint & 0x3F)));
        } else {
            m_text.push_back(char(0xF0 | (codePoint >> 18)));
            m_text.push_back(char(0x80 | ((codePoint >> 12) & 0x3F)));
            m_text.push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
            m_text.push_back(char(0x80 | (codePoint & 0x3F)));
        }
    }

    bool escape()
    {
        if (m_at == m_end)
            return false;
        switch (*m_at++) {
        case '"': m_text.push_back('"'); return true;
        case '\\': m_text.push_back('\\'); return true;
        case '/': m_text.push_back('/'); return true;
        case 'b': m_text.push_back('\b'); return true;
        case 'f': m_text.push_back('\f'); return true;
        case 'n': m_text.push_back('\n'); return true;
        case 'r': m_text.push_back('\r'); return true;
        case 't': m_text.push_back('\t'); return true;
        case 'u': break;
        default: return false;
        }
        int codePoint = hex4();
        if (codePoint < 0 || (codePoint >= 0xDC00 && codePoint <= 0xDFFF))
            return false;
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            if (m_end - m_at < 2 || m_at[0] != '\\' || m_at[1] != 'u')
                return false;
            m_at += 2;
            const int low = hex4();
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
        }
        put(codePoint);
        return true;
    }

    // One UTF-8 sequence of two to four bytes, in the ranges RFC 3629 allows.
    bool sequence()
    {
        const unsigned char lead = *m_at;
        unsigned char low = 0x80, high = 0xBF;
        size_t more;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (size_t(m_end - m_at) <= more)
            return false;
        for (size_t i = 1; i <= more; ++i) {
            const unsigned char c = m_at[i];
            if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF))
                return false;
        }
        m_text.append(reinterpret_cast<const char *>(m_at), more + 1);
        m_at += more + 1;
        return true;
    }

    // A text from its opening quote, into m_text.
    bool text()
    {
        ++m_at;
        m_text.clear();
        for (;;) {
            const unsigned char *run = m_at;
            while (m_at < m_end && detail::plain.byte[*m_at])
                ++m_at;
            m_text.append(reinterpret_cast<const char *>(run), size_t(m_at - run));
            if (m_at == m_end)
                return false;
            const unsigned char c = *m_at;
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c == '\\') {
                ++m_at;
                if (!escape())
                    return false;
            } else if (c < 0x20 || !sequence()) {
                return false;
            }
        }
    }

    const unsigned char *m_begin;
    const unsigned char *m_at;
    const unsigned char *m_end;
    Sax &m_sax;
    // Per open container, whether it is an object.
    std::vector<bool> m_open;
    std::string m_text;
    std::string m_number;
};

// Reads [begin, end) as one JSON value into `sax`, as Json::sax_parse(begin, end, &sax) would.
template <typename Sax>
bool parse(const char *begin, const char *end, Sax &sax)
{
    return Parser<Sax>(begin, end, sax).parse();
}

} // namespace JsonScan
