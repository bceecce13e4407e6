// The move preview: texts first (testable without widgets), then the card around them.
#include "client/match/order_card.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "client/ui/kit_box.h"
#include "client/ui/kit_chip.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"
#include "rules/military/movement.h"
#include "rules/rules.h"

namespace {

// Turns an order into a small set of texts and then into a card. `preview` splits on the path:
// without one it fills a title and a hint, with one it fills a title, round chips, an arrival line
// and perhaps a last line. `build` relies on that split, since a hint that is not empty ends the
// card early. The title keys come from this table, where a null key or an absent type falls back
// to the default for its column.
struct TitleRow {
    std::string_view type;
    const char* with_path;  // nullptr: the default of its column
    const char* without_path;
};

// The summary key by order type, with and without a path.
constexpr std::array<TitleRow, 7> TITLES{{
    {"assault", "ARMY_ORDER_ASSAULT", nullptr},
    {"scout", "ARMY_ORDER_SCOUT", "ARMY_ORDER_SCOUT_PICK"},
    {"raid", "ARMY_ORDER_RAID", "ARMY_ORDER_RAID_PICK"},
    {"hold", nullptr, "ARMY_ORDER_HOLD"},
    {"found", nullptr, "ARMY_ORDER_FOUND"},
    {"overwatch", nullptr, "ARMY_ORDER_OVERWATCH"},
    {"bombard", nullptr, "ARMY_ORDER_BOMBARD"},
}};
constexpr std::array<std::string_view, 4> STANDING = {"hold", "found", "overwatch", "bombard"};

// A matching row with a null key does not end the search with an empty result: "assault" without a
// path ends at ARMY_ORDER_NONE, and "move", which has no row, gets ARMY_ORDER_MOVE once it has a
// path.
QString key_for(std::string_view type, bool with_path) {
    for (const TitleRow& row : TITLES) {
        if (row.type != type) continue;
        const char* key = with_path ? row.with_path : row.without_path;
        if (key) return QString::fromLatin1(key);
    }
    return with_path ? QStringLiteral("ARMY_ORDER_MOVE") : QStringLiteral("ARMY_ORDER_NONE");
}

// A forecast without a band reads as BAND_UNKNOWN, so the text still gets a key to look up.
QString band_text(const Value& forecast) {
    return UiKit::t(QStringLiteral("BAND_") +
                    QString::fromStdString(Val::get_text(forecast, "band", "unknown")).toUpper());
}

}  // namespace

namespace OrderCard {

// Each element is the round in which that step is reached, in ascending order, so the last one is
// the total. For {1, 1, 2, 3, 3} the chips count 2, 1 and 2 steps, and the arrival line gets now
// 2, later 3, rounds 3.
void route_lines(const std::vector<int64_t>& rounds, Preview& into) {
    const int64_t total = rounds.empty() ? 0 : rounds.back();
    const auto steps_in = [&rounds](int64_t r) {
        return std::count(rounds.begin(), rounds.end(), r);
    };
    // A longer route is cut to the first three rounds here, while the arrival line below still
    // counts all of its steps and rounds.
    for (int64_t r = 1; r <= std::min(total, CHIP_ROUNDS); ++r) {
        // The number in the label is the distance from the current round, so round 2 of the route
        // is labelled with 1.
        const QString label =
            UiKit::t(r == 1 ? QStringLiteral("ARMY_THIS_ROUND") : QStringLiteral("ARMY_ROUND_N"),
                     {{"n", r - 1}});
        into.chips.emplace_back(label + QStringLiteral("  ") + QString::number(steps_in(r)),
                                r == 1);
    }
    const auto length = static_cast<int64_t>(rounds.size());
    const int64_t now = steps_in(1);
    // Holds as well for an empty route, where both sides are 0: no chips, and an arrival line with
    // 0 steps.
    if (now == length) {
        into.eta = UiKit::t(QStringLiteral("ARMY_ETA_NOW"), {{"steps", length}});
    } else {
        into.eta = UiKit::t(QStringLiteral("ARMY_ETA"),
                            {{"now", now}, {"later", length - now}, {"rounds", total}});
    }
}

QString forecast_text(const Value& view, int64_t army_id, int64_t target, const Value& content) {
    const int64_t me = Val::get_int(view, "me", -1);
    // Armies are searched before strongholds, so a foreign army on the target decides the forecast
    // and the garrison is asked for only when there is none. The first match returns; later ones
    // on the same cell do not count.
    for (const Value& other : Val::get_list(view, "armies")) {
        if (Val::get_int(other, "cell", -1) != target || Val::get_int(other, "owner", -1) == me)
            continue;
        const Value f =
            Rules::forecast(view, army_id, Val::get_int(other, "id"), FORECAST_RUNS, content);
        return UiKit::t(QStringLiteral("FORECAST"), {{"band", band_text(f).toStdString()},
                                                     {"win", Val::get_int(f, "win")},
                                                     {"runs", FORECAST_RUNS}});
    }
    for (const Value& hold : Val::get_list(view, "strongholds")) {
        if (Val::get_int(hold, "cell", -1) != target || Val::get_int(hold, "owner", -1) == me)
            continue;
        const Value f = Rules::forecast_garrison(view, army_id, Val::get_int(hold, "id"),
                                                 FORECAST_RUNS, content);
        return UiKit::t(QStringLiteral("FORECAST_GARRISON"), {{"squads", Val::get_int(f, "squads")},
                                                              {"band", band_text(f).toStdString()},
                                                              {"win", Val::get_int(f, "win")},
                                                              {"runs", FORECAST_RUNS}});
    }
    return {};
}

Preview preview(const Value& view, const CellIndex& index, const Value& content, const Value& army,
                const Value& order, const QString& note) {
    Preview out;
    const std::string type = Val::get_text(order, "type", "none");
    const Value& path = Val::get_list(order, "path");
    const int64_t width = Val::get_int(Val::get_map(view, "map"), "width");
    const bool assaulting = type == "assault";
    // Without a path the function returns from this block, leaving chips, `eta` and `last` empty.
    if (path.empty()) {
        out.accent = Val::one_of(type, STANDING) ? UiKit::EDGE : UiKit::EDGE_DIM;
        Value fill = Value::object();
        if (type == "bombard") {
            const int64_t target = Val::get_int(order, "target", -1);
            // A bombardment whose target is not chosen yet shows "?" in place of a hex name.
            fill["hex"] =
                target < 0 ? std::string("?") : UiKit::hex_name(target, width).toStdString();
        }
        out.title = UiKit::t(key_for(type, false), fill);
        const bool march = Val::get_bool(order, "march");
        // A note from the caller takes the place of the reach hint, so the player reads the
        // particular message instead of the general one.
        out.hint = !note.isEmpty() ? note
                                   : UiKit::t(march ? QStringLiteral("ARMY_REACH_HINT_MARCH")
                                                    : QStringLiteral("ARMY_REACH_HINT"));
        return out;
    }
    out.accent = (assaulting || type == "raid") ? UiKit::BAD : UiKit::TEXT;
    // The path's last cell is the destination; it names the hex in the title and is the cell the
    // forecast looks at.
    const int64_t last = Val::to_int(path.back(), -1);
    out.title =
        UiKit::t(key_for(type, true), {{"hex", UiKit::hex_name(last, width).toStdString()}});
    route_lines(Movement::rounds_for_path(index, content, army, path, Val::get_bool(order, "march"),
                                          view, type),
                out);
    // A note also spares the forecast with its 150 runs, as both would use the same line.
    if (!note.isEmpty()) {
        out.last = note;
    } else if (assaulting) {
        out.last = forecast_text(view, Val::get_int(army, "id"), last, content);
    }
    return out;
}

QWidget* wrapped(QWidget* label) {
    // `sizePolicy` returns a copy, so the changed policy has to be set back on the label to take
    // effect.
    QSizePolicy policy = label->sizePolicy();
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

KitPanel* build(const Value& view, const CellIndex& index, const Value& content, const Value& army,
                const Value& order, const QString& note) {
    const Preview p = preview(view, index, content, army, order, note);
    KitPanel* card = UiKit::card(p.accent);
    card->setObjectName(QStringLiteral("order_card"));
    auto* col = UiKit::column(6);
    card->layout()->addWidget(col);
    col->add(wrapped(UiKit::title(p.title, UiKit::LEAD, UiKit::TEXT, true)));
    // A hint means there is no route, so the chips and the arrival line are left out.
    if (!p.hint.isEmpty()) {
        col->add(wrapped(UiKit::label(p.hint, UiKit::SMALL, UiKit::DIM, true)));
        return card;
    }
    // At most three chips, which fit one row at either design width.
    auto* chips = UiKit::row(8);
    for (const auto& [text, first] : p.chips) {
        chips->add(UiKit::chip(text, first ? UiKit::TEXT : UiKit::DIM, first));
    }
    // The stretch takes up the spare width, which keeps the chips together at the start of the
    // row.
    chips->box()->addStretch(1);
    col->add(chips);
    col->add(wrapped(UiKit::label(p.eta, UiKit::SMALL, UiKit::DIM, true)));
    if (!p.last.isEmpty()) col->add(wrapped(UiKit::label(p.last, UiKit::SMALL, UiKit::TEXT, true)));
    return card;
}

}  // namespace OrderCard
