// Wire helpers: nothing here throws, and nothing here looks at more than the text it is given.
#include "net/wire.h"

#include <cmath>

#include "rules/content/content_db.h"

namespace Wire {

namespace {

// Compares plain ASCII ranges, so the answer does not depend on the locale and bytes from 0x80 up
// are always escaped.
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Slashes, "@", "?" and "#" are not host characters, so a base with a path or a user name fails
// here: "example.org/api" stops at the slash.
bool host_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

bool loopback_host(std::string_view host) {
    if (host == "localhost" || host == "[::1]") return true;
    // 127.0.0.0/8 written as four decimal parts.
    if (host.substr(0, 4) != "127.") return false;
    int parts = 0;
    size_t i = 0;
    // The <= gives a trailing dot one more round: in "127.0.0.1." the last part is empty and is
    // refused.
    while (i <= host.size()) {
        size_t j = host.find('.', i);
        if (j == std::string_view::npos) j = host.size();
        const std::string_view part = host.substr(i, j - i);
        if (part.empty() || part.size() > 3) return false;
        int n = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + (c - '0');
        }
        if (n > 255) return false;
        ++parts;
        i = j + 1;
    }
    return parts == 4;
}

}  // namespace

std::string segment(std::string_view id) {
    if (id.empty() || id == "." || id == "..") return "";
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(id.size());
    for (char ch : id) {
        // Without the cast a char above 0x7F could be negative and index before HEX. The byte 0xC3
        // gives 12 and 3, so "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

std::optional<int64_t> whole(const Value& v) {
    if (const std::optional<int64_t> n = Val::as_int(v)) return n;
    if (!v.is_number_float()) return std::nullopt;
    const double d = v.get_ref<const Value::number_float_t&>();
    // 7.0 becomes 7, while 7.5, infinities and NaN are refused. The bound lies below 2^53, up to
    // which a double holds whole numbers exactly, so the cast loses nothing.
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) >= 9000000000000000.0)
        return std::nullopt;
    return static_cast<int64_t>(d);
}

bool usable_base(std::string_view base) {
    bool secure = false;
    if (base.substr(0, 8) == "https://") {
        secure = true;
        base.remove_prefix(8);
    } else if (base.substr(0, 7) == "http://") {
        base.remove_prefix(7);
    } else {
        return false;
    }
    std::string_view host = base;
    std::string_view port;
    // A bracketed address has colons of its own, so it is cut at the bracket before a port is
    // looked for: "[::1]:8080" gives the host "[::1]" and the port "8080".
    if (!base.empty() && base.front() == '[') {
        const size_t close = base.find(']');
        if (close == std::string_view::npos) return false;
        host = base.substr(0, close + 1);
        const std::string_view rest = base.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return false;
            port = rest.substr(1);
            if (port.empty()) return false;
        }
        // Only the loopback address is accepted in brackets.
        if (host != "[::1]") return false;
    } else {
        const size_t colon = base.find(':');
        if (colon != std::string_view::npos) {
            host = base.substr(0, colon);
            port = base.substr(colon + 1);
            if (port.empty()) return false;
        }
        if (host.empty()) return false;
        for (char c : host)
            if (!host_char(c)) return false;
    }
    // At most five digits get as far as the range test. A path after the port fails on its slash,
    // as in "443/".
    if (port.size() > 5) return false;
    int64_t p = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
        p = p * 10 + (c - '0');
    }
    // An empty port means that none was given, since a colon with nothing after it was refused
    // above.
    if (!port.empty() && (p < 1 || p > 65535)) return false;
    return secure || loopback_host(host);
}

Value answer_map(std::string_view body) {
    // parse_file needs somewhere to put its problems, but they are dropped here: a caller cannot
    // tell a broken body from an empty object.
    ContentDb::Problems problems;
    std::optional<Value> parsed = ContentDb::parse_file("answer", body, problems);
    if (!parsed) return Value::object();
    return std::move(*parsed);
}

std::string text_or(const Value& answer, std::string_view key, std::string_view fallback) {
    const Value* v = Val::find(answer, key);
    if (v && v->is_string() && !v->get_ref<const std::string&>().empty())
        return v->get_ref<const std::string&>();
    return std::string(fallback);
}

std::string trimmed(std::string_view text) {
    auto blank = [](char c) {
        // Unsigned, so that the bytes of non-ASCII UTF-8 characters do not compare as negative and
        // get trimmed.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

}  // namespace Wire
