// The update check in its steps: one server at a time, the next after any failure, and a
// manifest read through the guarded parser with every field checked before it is believed.
#include "client/home/updater.h"

#include <optional>

#include <QStringDecoder>

#include "net/wire.h"
#include "platform/build_info.h"
#include "platform/device.h"
#include "platform/ui_clock.h"

namespace {

// Stateless decoding treats the text as complete, so a character cut off at the end counts as an
// error too.
bool utf8(std::string_view text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder does its work only when its result is converted to a QString; without this
    // variable hasError() would have nothing to report.
    const QString decoded = decoder(QByteArrayView(text.data(), qsizetype(text.size())));
    (void)decoded;
    return !decoder.hasError();
}

// A build number: a whole number below 9e15 in size, or decimal text of 1 to 15 digits.
std::optional<int64_t> build_number(const Value* v) {
    if (!v) return std::nullopt;
    if (v->is_string()) {
        const std::string& text = v->get_ref<const std::string&>();
        // Fifteen digits give at most 999999999999999, so the sum below cannot overflow an
        // int64_t. Signs and spaces are refused, while leading zeros pass: "007" is 7.
        if (text.empty() || text.size() > 15) return std::nullopt;
        int64_t n = 0;
        for (char c : text) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
        }
        return n;
    }
    const std::optional<int64_t> n = Wire::whole(*v);
    if (!n || *n >= 9000000000000000 || *n <= -9000000000000000) return std::nullopt;
    return n;
}

// A plain file name ending in ".apk": it is appended to a base address, so nothing in it may
// change the address's path, query or host.
bool package_name(const std::string& apk) {
    static constexpr std::string_view END = ".apk";
    // The size test refuses a bare ".apk", which has no name before the ending. The comparison is
    // case-sensitive, so "game.APK" fails.
    if (apk.size() <= END.size() || apk.compare(apk.size() - END.size(), END.size(), END) != 0)
        return false;
    for (char ch : apk) {
        // As unsigned, bytes from 128 up are not taken for control characters and pass. The
        // percent sign is refused because an escape could spell a slash.
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f || ch == '/' || ch == '\\' || ch == '?' || ch == '#' ||
            ch == '%')
            return false;
    }
    return true;
}

// For optional fields: a missing key or a value of another type gives "" and does not spoil the
// manifest.
std::string text_or_empty(const Value& map, std::string_view key) {
    const Value* v = Val::find(map, key);
    return v && v->is_string() ? v->get_ref<const std::string&>() : std::string();
}

bool path_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

// The exchange is built from the member ports_, so ports_ must stay declared before exchange_. A
// time_scale of 0.05 turns the deadline of 4.0 into 0.2.
Updater::Updater(const NetPorts& ports, std::vector<std::string> servers, double time_scale,
                 QObject* parent)
    : QObject(parent),
      ports_(ports),
      servers_(std::move(servers)),
      exchange_(ports_, TIMEOUT * time_scale, MAX_BODY) {}

// The exchange cancels the request in flight and its deadline.
Updater::~Updater() = default;

int64_t Updater::build() {
    return BuildInfo::build();
}

Value Updater::parse(std::string_view text) {
    // The length is tested first, so an overlong text is not decoded at all.
    if (static_cast<int64_t>(text.size()) > MAX_BODY || !utf8(text)) return Value::object();
    const Value map = Wire::answer_map(text);
    const std::optional<int64_t> number = build_number(Val::find(map, "build"));
    const Value* apk = Val::find(map, "apk");
    // The build and the package name are both required; one bad field makes the whole manifest
    // empty.
    if (!number || !apk || !apk->is_string() || !package_name(apk->get_ref<const std::string&>()))
        return Value::object();
    Value out = Value::object();
    // Stored as a number even when it came as text, so "42" becomes 42. Keys other than these four
    // are not carried over.
    out["build"] = *number;
    out["apk"] = *apk;
    out["name"] = text_or_empty(map, "name");
    out["notes"] = text_or_empty(map, "notes");
    return out;
}

bool Updater::is_newer(const Value& manifest, int64_t running) {
    if (!manifest.is_object() || manifest.empty()) return false;
    const std::optional<int64_t> number = build_number(Val::find(manifest, "build"));
    // An equal build is not newer: with 42 running, 42 gives false and 43 gives true.
    return number && *number > running;
}

QString Updater::state_name(State state) {
    switch (state) {
        case State::IDLE:
            return QStringLiteral("IDLE");
        case State::CHECKING:
            return QStringLiteral("CHECKING");
        case State::CURRENT:
            return QStringLiteral("CURRENT");
        case State::AVAILABLE:
            return QStringLiteral("AVAILABLE");
        case State::UNREACHABLE:
            return QStringLiteral("UNREACHABLE");
    }
    // Reached only by a value outside the enumeration; the switch has no default, so compilers can
    // warn about an unhandled state.
    return QStringLiteral("IDLE");
}

bool Updater::usable_base(std::string_view base) {
    const size_t scheme = base.find("://");
    if (scheme == std::string_view::npos || base.empty() || base.back() != '/') return false;
    // The search starts after "://", so it finds the slash that ends the host. What comes before
    // goes to Wire::usable_base, what follows is checked here.
    const size_t slash = base.find('/', scheme + 3);
    if (!Wire::usable_base(base.substr(0, slash))) return false;
    // The path: "/" or plain segments, each followed by "/".
    std::string_view path = base.substr(slash + 1);
    while (!path.empty()) {
        // There is a slash to find on each pass, because the base ends in one. The path "a/b/"
        // gives "a", then "b"; "a//b/" fails on its empty segment.
        const size_t end = path.find('/');
        const std::string_view segment = path.substr(0, end);
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (char c : segment)
            if (!path_char(c)) return false;
        path.remove_prefix(end + 1);
    }
    return true;
}

void Updater::check() {
    // One check at a time: a second would reset position_ while an answer for another server is
    // still due.
    if (state_ == State::CHECKING) return;
    position_ = 0;
    // Set before _ask, which may reach UNREACHABLE in the same call; the other order would
    // overwrite that result.
    _set_state(State::CHECKING);
    _ask();
}

void Updater::install() {
    // The state is tested as well as the address, since apk_url_ keeps its value from an earlier
    // check while a new one runs.
    if (state_ != State::AVAILABLE || apk_url_.empty()) return;
    Device::open_address(QString::fromStdString(apk_url_));
}

// Starts at position_ and returns as soon as one request is sent, leaving position_ on that server
// for _answered. Bases that are unusable or whose request is not sent are passed over.
void Updater::_ask() {
    for (; position_ < servers_.size(); ++position_) {
        const std::string& base = servers_[position_];
        if (!usable_base(base)) continue;
        // A fresh address every time, so that no cache on the way answers.
        const std::string url =
            base + std::string(MANIFEST) + "?t=" + std::to_string(UiClock::shared().now_msec());
        const bool sent =
            exchange_.send("GET", url, {}, "",
                           [this](int64_t status, std::string body) { _answered(status, body); });
        if (sent) return;
    }
    // No server is left to ask; an empty list comes straight here.
    _set_state(State::UNREACHABLE);
}

void Updater::_answered(int64_t status, const std::string& body) {
    if (status == 200) {
        Value manifest = parse(body);
        // The first valid manifest ends the check, even when its build is not newer; later servers
        // are then not asked.
        if (!manifest.empty()) {
            const std::string& base = servers_[position_];
            // Taken from the manifest before it is moved into latest_, and joined to the base of
            // the server that answered.
            apk_url_ = base + Val::get_text(manifest, "apk");
            latest_ = std::move(manifest);
            // The state changes last, so that listeners of changed() find latest_ and apk_url_
            // already filled.
            _set_state(is_newer(latest_, build()) ? State::AVAILABLE : State::CURRENT);
            return;
        }
    }
    // Any other status or an invalid manifest moves on to the next server; without the step the
    // same one would be asked again.
    ++position_;
    _ask();
}

void Updater::_set_state(State state) {
    state_ = state;
    Q_EMIT changed();
}
