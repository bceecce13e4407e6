// The news engine. Events may come from a server in any shape: every read goes through the
// value helpers, so a missing key reads as 0, "" or [] and an event that is not a map says
// nothing.
#include "client/match/explain.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "client/ui/ui_text.h"

namespace Explain {
namespace {

QString upper(const std::string& id) {
    return QString::fromStdString(id).toUpper();
}

// Builds the text key from an id: prefix "UNIT_" and a unit of "archer" give UNIT_ARCHER. A
// missing field leaves the bare prefix as the key.
QString tr_id(const char* prefix, const Value& e, std::string_view key) {
    return UiKit::t(QLatin1String(prefix) + upper(Val::get_text(e, key)));
}

std::string text_of(const QString& s) {
    return s.toStdString();
}

QString hex_of(const Value& e, int64_t width) {
    // The optional keeps a missing cell apart from cell 0: the first gives an empty text, the
    // second a hex name.
    const std::optional<int64_t> cell = Val::find_int(e, "cell");
    return cell ? UiKit::hex_name(*cell, width) : QString();
}

QString building(const Value& e, std::string_view key) {
    const std::string id = Val::get_text(e, key);
    return id == "settlement" ? UiKit::t(QStringLiteral("SET_SETTLEMENT"))
                              : UiKit::t(QStringLiteral("BUILDING_") + upper(id));
}

QString character(const Value& e) {
    const std::string name = Val::get_text(e, "name");
    return name.empty() ? tr_id("UNIT_", e, "unit") : UiKit::t(QString::fromStdString(name));
}

const Value& as_list(const Value& events) {
    return Val::is_list(events) ? events : Val::empty_list();
}

// Whether a list of seats holds me.
bool has_seat(const Value& seats, int64_t me) {
    for (const Value& seat : seats)
        if (Val::as_int(seat) == me) return true;
    return false;
}

// Battle events list the attacker first and the defender second; treaty events list their two
// parties. A missing entry reads as -1, which is no seat.
int64_t seat_at(const Value& e, int64_t at) {
    return Val::to_int(Val::at(Val::get_list(e, "players"), at), -1);
}

// My side of a battle event: "a" when the attacker's owner is me.
struct Sides {
    // The letters double as keys: the event's "a" or "d" holds that side's army, "lost_a" or
    // "lost_d" its losses, and `winner` names the winning letter.
    std::string mine, theirs;
    int64_t other_seat;
};

// Players [2, 0] seen by seat 0 give mine "d", theirs "a" and other_seat 2. A seat that is not
// first in the list is taken as the defender, whether it is listed or not.
Sides sides_of(const Value& e, int64_t me) {
    const bool attacker = seat_at(e, 0) == me;
    return {attacker ? "a" : "d", attacker ? "d" : "a", seat_at(e, attacker ? 1 : 0)};
}

int64_t lost(const Value& e, const std::string& side) {
    return Val::get_int(e, "lost_" + side);
}

// Fills the placeholders a row names.
void fill_fields(Value& values, const Value& e, std::string_view fields, int64_t width) {
    // Fields are tokens parted by single spaces. A token is a bare name or `name:source`, where a
    // mark at the front of the source chooses how the value is read and the rest is the event's
    // key. So "seat:+player" with player 2 sets `seat` to 3. A colon must be followed by at least
    // one character, because front() on an empty source is undefined.
    while (!fields.empty()) {
        const size_t end = fields.find(' ');
        const std::string_view token = fields.substr(0, end);
        fields = end == std::string_view::npos ? std::string_view() : fields.substr(end + 1);
        const size_t colon = token.find(':');
        const std::string name(token.substr(0, colon));
        if (colon != std::string_view::npos) {
            const std::string_view source = token.substr(colon + 1);
            const std::string key(source.substr(1));
            switch (source.front()) {
                case '+':
                    values[name] = Val::get_int(e, key, -1) + 1;
                    break;
                case '=':
                    values[name] = Val::get_text(e, key);
                    break;
                case '@':
                    values[name] = text_of(building(e, key));
                    break;
                case '#':
                    values[name] = text_of(tr_id("DOCTRINE_", e, key));
                    break;
                default:
                    // No mark in front, so the whole source is the key, its first character
                    // included.
                    values[name] = Val::get_int(e, source);
                    break;
            }
        } else if (name == "hex") {
            values[name] = text_of(hex_of(e, width));
        } else if (name == "unit") {
            values[name] = text_of(tr_id("UNIT_", e, "unit"));
        } else if (name == "tech") {
            values[name] = text_of(tr_id("TECH_", e, "tech"));
        } else if (name == "skill") {
            values[name] = text_of(tr_id("SKILL_", e, "skill"));
        } else if (name == "name") {
            values[name] = text_of(character(e));
        } else if (name == "kind") {
            values[name] = text_of(tr_id("WHISPER_KIND_", e, "kind"));
        } else if (name == "type") {
            values[name] = text_of(tr_id("TYPE_", e, "type"));
        } else if (name == "term") {
            values[name] = text_of(tr_id("TERM_", e, "term"));
        } else {
            // A bare name without a branch of its own is read as an integer under the same key.
            values[name] = Val::get_int(e, name);
        }
    }
}

const NewsRow* news_row(std::string_view kind) {
    for (const NewsRow& row : NEWS)
        if (row.kind == kind) return &row;
    return nullptr;
}

// The key of a row whose choice is its own; "" for no line.
std::string custom_key(const NewsRow& row, const Value& e, int64_t me, Value& values,
                       std::set<int64_t>& halted) {
    const std::string_view kind = row.kind;
    const bool mine = Val::get_int(e, "player", -1) == me;
    // The reason is appended as sent, without upper-casing, so the text keys must match its case.
    if (kind == "stopped") return "EV_STOP_" + Val::get_text(e, "why");
    if (kind == "engaged") {
        const Sides s = sides_of(e, me);
        // The letter of my side is also the event key of my army. Marking that army as halted
        // keeps lines() from reporting that it advanced as well.
        const int64_t army = Val::get_int(e, s.mine);
        halted.insert(army);
        values["army"] = army;
        values["seat"] = s.other_seat + 1;
        const std::string rule = Val::get_text(e, "rule");
        // Without a second seat there is no player to name, so this is asked before the choice by
        // rule.
        if (s.other_seat < 0) return "EV_ENGAGED_WARDENS";
        if (rule == "M3") return s.mine == "a" ? "EV_ENGAGED_A_M3" : "EV_ENGAGED_D_M3";
        return std::string(row.key) + rule;
    }
    if (kind == "battle_ended") {
        const Sides s = sides_of(e, me);
        values["mine"] = lost(e, s.mine);
        values["theirs"] = lost(e, s.theirs);
        // Asked before the winner: a stalled battle that names no winner would otherwise read as
        // lost.
        if (Val::get_bool(e, "stalled"))
            return s.mine == "a" ? "EV_BATTLE_STALLED_A" : "EV_BATTLE_STALLED_D";
        return Val::get_text(e, "winner") == s.mine ? "EV_BATTLE_WON" : "EV_BATTLE_LOST";
    }
    // `seat` is the other party: with from 1 and player 0, seat 0 reads that it captured from 2,
    // and seat 1 that it lost to 1. A third seat gets both, the captor in `seat` and the loser in
    // `from`.
    if (kind == "captured") {
        const int64_t from = Val::get_int(e, "from", -1);
        const int64_t player = Val::get_int(e, "player", -1);
        if (mine) {
            values["seat"] = from + 1;
            return "EV_CAPTURED_BY_ME";
        }
        values["seat"] = player + 1;
        if (from == me) return "EV_CAPTURED_FROM_ME";
        values["from"] = from + 1;
        return "EV_CAPTURED_OTHER";
    }
    if (kind == "lord_raised")
        return Val::get_bool(e, "recovered") ? "EV_LORD_DEPLOYED" : "EV_LORD_RAISED";
    const bool term = !Val::get_text(e, "term").empty();
    if (term) values["term"] = text_of(tr_id("TERM_", e, "term"));
    if (kind == "treaty_offered") {
        const bool out = Val::get_int(e, "from", -1) == me;
        // Names the other party: with from 0 and players [0, 2], seat 0 reads of an offer to seat
        // 3, and seat 2 of one from seat 1.
        values["seat"] = (out ? seat_at(e, 1) : Val::get_int(e, "from", -1)) + 1;
        return std::string(out ? "EV_TREATY_OFFERED_OUT" : "EV_TREATY_OFFERED_IN") +
               (term ? "_TERM" : "");
    }
    if (kind == "treaty_made") {
        values["a"] = seat_at(e, 0) + 1;
        values["b"] = seat_at(e, 1) + 1;
        return term ? "EV_TREATY_MADE_TERM" : "EV_TREATY_MADE";
    }
    return std::string(row.key);  // "income": its addition follows
}

// One event's line ("" for none); marks the armies it halts.
QString news_line(const Value& e, int64_t me, int64_t width, std::set<int64_t>& halted) {
    // A kind without a row in NEWS gives no line and halts nothing.
    const NewsRow* row = news_row(Val::get_text(e, "t"));
    if (!row) return {};
    if (row->halts) halted.insert(Val::get_int(e, "army"));
    const bool mine = Val::get_int(e, "player", -1) == me;
    Value values = Value::object();
    // Filled first, so that custom_key can add to these values or replace them.
    fill_fields(values, e, row->fields, width);
    std::string key;
    switch (row->split) {
        case Split::ALWAYS:
            key = row->key;
            break;
        case Split::MINE:
            // An empty `other` makes the event silent for everyone but its player, through the
            // empty-key test below.
            key = mine ? row->key : row->other;
            break;
        case Split::CUSTOM:
            key = custom_key(*row, e, me, values, halted);
            break;
    }
    if (key.empty()) return {};
    QString line = UiKit::t(QString::fromStdString(key), values);
    const int64_t off = Val::get_int(e, "squads_off");
    if (row->kind == "income" && off > 0)
        line += QLatin1Char(' ') + UiKit::t(QStringLiteral("EV_SQUADS_OFF"), Value{{"count", off}});
    return line;
}

bool head_applies(When when, const Value& e, int64_t me) {
    const bool mine = Val::get_int(e, "player", -1) == me;
    switch (when) {
        case When::ALWAYS:
            return true;
        case When::MINE:
            return mine;
        case When::NOT_MINE:
            return !mine;
        case When::NOT_WINNER:
        case When::ONLY_WINNER:
        case When::SHARED_WINNER: {
            const Value& winners = Val::get_list(e, "winners");
            const bool won = has_seat(winners, me);
            if (when == When::NOT_WINNER) return !won;
            // Winners [0, 2] seen by seat 0: won is true and the size is not 1, so SHARED_WINNER
            // holds and ONLY_WINNER does not; with [0] alone it is the other way round.
            return won && (when == When::ONLY_WINNER) == (Val::size(winners) == 1);
        }
        case When::CAPITAL_FROM_ME:
            return Val::get_int(e, "from", -1) == me && Val::get_bool(e, "capital");
        case When::IN_PLAYERS:
            return has_seat(Val::get_list(e, "players"), me);
        case When::MY_SIDE_WON:
            return Val::get_text(e, "winner") == sides_of(e, me).mine;
        case When::WOUNDED:
            return Val::get_int(e, "wounds") > 0;
    }
    return false;
}

}  // namespace

// Works in two passes: events give their lines in order while my moves are only collected, then
// each moved army that was not halted gets one closing line. A halt can come after the moves it
// ends, so the advance lines have to wait for the whole list.
QStringList lines(const Value& events, int64_t me, int64_t width) {
    QStringList out;
    std::vector<std::pair<int64_t, int64_t>> moving;  // army, last cell; first-move order
    std::set<int64_t> halted;
    for (const Value& e : as_list(events)) {
        if (!Val::is_map(e)) continue;
        if (Val::get_text(e, "t") == "moved" && Val::get_int(e, "player", -1) == me) {
            const int64_t army = Val::get_int(e, "army");
            const int64_t cell = Val::get_int(e, "cell");
            auto it = std::find_if(moving.begin(), moving.end(),
                                   [&](const auto& m) { return m.first == army; });
            // Later moves overwrite the cell: army 4 passing through cells 10, 11 and 12 leaves
            // one line, naming the hex of 12.
            if (it == moving.end())
                moving.emplace_back(army, cell);
            else
                it->second = cell;
        }
        const QString line = news_line(e, me, width, halted);
        if (!line.isEmpty()) out << line;
    }
    for (const auto& [army, cell] : moving) {
        if (halted.count(army)) continue;
        out << UiKit::t(QStringLiteral("EV_ADVANCED"),
                        Value{{"army", army}, {"hex", text_of(UiKit::hex_name(cell, width))}});
    }
    return out;
}

// Keeps the heaviest headline seen. The strict comparison lets the earliest event win a tie, and
// only a weight above 0 replaces the quiet default.
QString headline(const Value& events, int64_t me, int64_t width) {
    QString best = UiKit::t(QStringLiteral("HEAD_QUIET"));
    int64_t weight = 0;
    for (const Value& e : as_list(events)) {
        if (!Val::is_map(e)) continue;
        const std::string kind = Val::get_text(e, "t");
        for (const HeadRow& row : HEADLINES) {
            // The first row that fits speaks for the event, even when its weight is too low to
            // win, because the break below skips the rest. Among rows of one kind, the preferred
            // one must therefore stand first in HEADLINES.
            if (row.kind != kind || !head_applies(row.when, e, me)) continue;
            if (row.weight > weight) {
                weight = row.weight;
                best = UiKit::t(QString::fromUtf8(row.key.data(), row.key.size()),
                                Value{{"hex", text_of(hex_of(e, width))}});
            }
            break;
        }
    }
    return best;
}

// Gives one entry per battle event, in event order, told from my side. Dispatch turns `result`
// into a text key and a colour, so these strings and its EV_BATTLE_ texts must change together.
Value battles(const Value& events, int64_t me) {
    Value out = Value::array();
    for (const Value& e : as_list(events)) {
        // An event that is not a map has an empty kind and drops out at the test below.
        const std::string kind = Val::get_text(e, "t");
        if (kind != "battle_ended" && kind != "battle_continues") continue;
        const Sides s = sides_of(e, me);
        std::string result = "on";
        if (kind == "battle_ended") {
            // The same order as in custom_key, so the battle card and the news line agree on a
            // stall.
            if (Val::get_bool(e, "stalled"))
                result = s.mine == "a" ? "stalled_a" : "stalled_d";
            else
                result = Val::get_text(e, "winner") == s.mine ? "won" : "lost";
        }
        out.push_back({{"cell", Val::get_int(e, "cell")},
                       {"result", result},
                       {"mine", lost(e, s.mine)},
                       {"theirs", lost(e, s.theirs)}});
    }
    return out;
}

}  // namespace Explain
