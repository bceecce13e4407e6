// Canonical writer: its own, because the text must not depend on a JSON library's formatting.
#include "rules/base/canon.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>

namespace Canon {
namespace {

// A fixed buffer in front of where the text goes: pieces are small, so copying them into one
// buffer and handing it on in large chunks beats appending each piece where it ends up.
template <typename Drain>
class Buffered {
  public:
    explicit Buffered(Drain drain) : _drain(std::move(drain)) {}
    void put(char c) {
        if (_used == SIZE) flush();
        _buf[_used++] = c;
    }
    void put(std::string_view s) {
        if (s.size() <= SIZE - _used) {
            char* out = _buf.data() + _used;
            if (s.size() <= 16) {
                for (char c : s) *out++ = c;
            } else {
                std::memcpy(out, s.data(), s.size());
            }
            _used += s.size();
            return;
        }
        flush();
        if (s.size() >= SIZE) {
            _drain(s);
            return;
        }
        std::memcpy(_buf.data(), s.data(), s.size());
        _used = s.size();
    }
    void flush() {
        if (_used) _drain(std::string_view(_buf.data(), _used));
        _used = 0;
    }

  private:
    static constexpr size_t SIZE = 1 << 16;
    Drain _drain;
    std::array<char, SIZE> _buf;  // left uninitialised: only the used part is ever read
    size_t _used = 0;
};

std::string to_hex(const unsigned char* md, unsigned int len) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex(len * 2, '0');
    for (unsigned int i = 0; i < len; ++i) {
        hex[2 * i] = DIGITS[md[i] >> 4];
        hex[2 * i + 1] = DIGITS[md[i] & 15];
    }
    return hex;
}

// The digest is fed chunk by chunk, so hashing a large state never holds its whole text.
struct Digest {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx{EVP_MD_CTX_new(), EVP_MD_CTX_free};
    Digest() { EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr); }
    std::string finish() {
        std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
        unsigned int len = 0;
        EVP_DigestFinal_ex(ctx.get(), md.data(), &len);
        return to_hex(md.data(), len);
    }
};

// Characters that need an escape; everything else, non-ASCII included, is written unchanged.
constexpr std::array<bool, 256> NEEDS_ESCAPE = [] {
    std::array<bool, 256> t{};
    t['\\'] = t['"'] = t['\n'] = t['\r'] = t['\t'] = true;
    return t;
}();

template <typename Sink>
void write_text(Sink& sink, const std::string& s) {
    sink.put('"');
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(s[i]);
        if (!NEEDS_ESCAPE[ch]) continue;
        sink.put(std::string_view(s).substr(start, i - start));
        switch (ch) {
            case '\\':
                sink.put("\\\\");
                break;
            case '"':
                sink.put("\\\"");
                break;
            case '\n':
                sink.put("\\n");
                break;
            case '\r':
                sink.put("\\r");
                break;
            default:
                sink.put("\\t");
                break;
        }
        start = i + 1;
    }
    sink.put(std::string_view(s).substr(start));
    sink.put('"');
}

template <typename Sink>
void write_int(Sink& sink, int64_t v) {
    std::array<char, 24> buf;
    const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), v).ptr;
    sink.put(std::string_view(buf.data(), static_cast<size_t>(end - buf.data())));
}

template <typename Sink>
void write_value(Sink& sink, const Value& v);

using Entry = std::pair<const std::string*, const Value*>;

// Walking a tree of heap nodes is bound by memory latency; asking for a child's payload while its
// siblings are written hides most of it.
inline void prefetch_payload(const Value& v) {
    if (const auto* o = v.get_ptr<const Value::object_t*>())
        __builtin_prefetch(o);
    else if (const auto* l = v.get_ptr<const Value::array_t*>())
        __builtin_prefetch(l);
    else if (const auto* t = v.get_ptr<const Value::string_t*>())
        __builtin_prefetch(t);
}

// The second hop: a container's items, once its header (fetched by prefetch_payload) is near.
inline void prefetch_items(const Value& v) {
    if (const auto* o = v.get_ptr<const Value::object_t*>()) {
        if (!o->empty()) __builtin_prefetch(o->data());
    } else if (const auto* l = v.get_ptr<const Value::array_t*>()) {
        if (!l->empty()) __builtin_prefetch(l->data());
    }
}

// Byte order of UTF-8 keys is code point order. Records are small, so the entries sit on the
// stack and an insertion sort (a no-op for keys already in order) beats a general sort.
template <typename Sink>
void write_map(Sink& sink, const Value& v) {
    constexpr size_t INLINE = 32;
    Entry inline_entries[INLINE];  // left uninitialised: filled before it is read
    std::vector<Entry> heap_entries;
    Entry* entries = inline_entries;
    if (v.size() > INLINE) {
        heap_entries.resize(v.size());
        entries = heap_entries.data();
    }
    size_t n = 0;
    for (auto it = v.begin(); it != v.end(); ++it) {
        entries[n++] = {&it.key(), &*it};
        prefetch_payload(*it);
    }
    // Keys mostly differ in their first byte; settle those without a call to memcmp.
    auto less = [](const Entry& a, const Entry& b) {
        const std::string& x = *a.first;
        const std::string& y = *b.first;
        if (!x.empty() && !y.empty() && x[0] != y[0])
            return static_cast<unsigned char>(x[0]) < static_cast<unsigned char>(y[0]);
        return x < y;
    };
    if (n > INLINE) {
        std::sort(entries, entries + n, less);
    } else {
        for (size_t i = 1; i < n; ++i) {
            const Entry e = entries[i];
            size_t j = i;
            for (; j > 0 && less(e, entries[j - 1]); --j) entries[j] = entries[j - 1];
            entries[j] = e;
        }
    }
    sink.put('{');
    for (size_t i = 0; i < n; ++i) {
        if (i + 1 < n) prefetch_items(*entries[i + 1].second);
        if (i) sink.put(',');
        write_text(sink, *entries[i].first);
        sink.put(':');
        write_value(sink, *entries[i].second);
    }
    sink.put('}');
}

template <typename Sink>
void write_value(Sink& sink, const Value& v) {
    switch (v.type()) {
        case Value::value_t::boolean:
            sink.put(v.get_ref<const Value::boolean_t&>() ? std::string_view("true")
                                                          : std::string_view("false"));
            return;
        case Value::value_t::number_integer:
            write_int(sink, *v.get_ptr<const Value::number_integer_t*>());
            return;
        case Value::value_t::number_unsigned:
            if (Val::is_int(v)) {
                write_int(sink, *Val::as_int(v));
                return;
            }
            break;
        case Value::value_t::string:
            write_text(sink, v.get_ref<const std::string&>());
            return;
        case Value::value_t::array: {
            sink.put('[');
            const auto& items = *v.get_ptr<const Value::array_t*>();
            const size_t n = items.size();
            constexpr size_t AHEAD = 4;
            for (size_t i = 0; i < std::min(n, AHEAD); ++i) prefetch_payload(items[i]);
            for (size_t i = 0; i < n; ++i) {
                if (i + AHEAD < n) prefetch_payload(items[i + AHEAD]);
                if (i + 2 < n) prefetch_items(items[i + 2]);
                if (i) sink.put(',');
                write_value(sink, items[i]);
            }
            sink.put(']');
            return;
        }
        case Value::value_t::object:
            write_map(sink, v);
            return;
        default:
            break;
    }
    sink.put("null");
}

const char* type_name(const Value& v) {
    switch (v.type()) {
        case Value::value_t::number_float:
        case Value::value_t::number_unsigned:  // too large for int64_t: a real to a JSON reader
            return "float";
        case Value::value_t::binary:
            return "binary";
        case Value::value_t::discarded:
            return "discarded";
        default:
            return "unknown";
    }
}

void collect_problems(const Value& v, const std::string& path, std::vector<std::string>& out) {
    switch (v.type()) {
        case Value::value_t::null:
        case Value::value_t::boolean:
        case Value::value_t::string:
            return;
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned:
            if (Val::is_int(v)) return;
            break;
        case Value::value_t::array: {
            size_t i = 0;
            for (const Value& item : v)
                collect_problems(item, path + "[" + std::to_string(i++) + "]", out);
            return;
        }
        case Value::value_t::object:
            // Keys of this value type are always text; a non-text key cannot occur.
            for (auto it = v.begin(); it != v.end(); ++it)
                collect_problems(*it, path + "." + it.key(), out);
            return;
        default:
            break;
    }
    out.push_back(path + ": type " + type_name(v) + " is not allowed");
}

}  // namespace

// The writer with its 64 KB buffer lives on the heap, away from a deep walk's stack.
template <typename Drain>
void write_through(const Value& value, Drain drain) {
    auto sink = std::make_unique<Buffered<Drain>>(std::move(drain));
    write_value(*sink, value);
    sink->flush();
}

std::string to_text(const Value& value) {
    std::string text;
    write_through(value, [&text](std::string_view chunk) { text.append(chunk); });
    return text;
}

std::string hash_of(const Value& value) {
    Digest digest;
    write_through(value, [&digest](std::string_view chunk) {
        EVP_DigestUpdate(digest.ctx.get(), chunk.data(), chunk.size());
    });
    return digest.finish();
}

std::string sha256_hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), md.data(), &len, EVP_sha256(), nullptr);
    return to_hex(md.data(), len);
}

std::vector<std::string> problems(const Value& value, const std::string& path) {
    std::vector<std::string> out;
    collect_problems(value, path, out);
    return out;
}

}  // namespace Canon
