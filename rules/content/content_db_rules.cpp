// The checks of the rules file: rule numbers, presets, the relic wardens and the computer
// player's profiles.
#include "rules/content/content_db.h"
#include "rules/content/content_db_detail.h"

namespace ContentDb {
namespace {

// Checks the rules map in passes that append what they find to the caller's `problems` and carry
// on, so one run can list many faults. _check_rules runs first: it walks the range tables, hands
// the "bot" part to _check_bot, compares pairs of numbers and ends with the presets, for which
// `content` must already hold the map generator's sizes. The three remaining checks compare rules
// with other content, so they can run only once the unit index, the number of agendas kept and the
// stratagem index exist.
struct Group {
    const char* name;
    // The list refers to its ranges without owning them. The array behind it lives as long as
    // GROUPS because both are set up together at namespace scope; a Group filled from a temporary
    // list inside a function would be left dangling.
    std::initializer_list<IntRange> keys;
};

// A row here makes the group and each of its keys required in the rules file, with both ends of a
// range allowed. Rows are checked from top to bottom, so their order is also the order of the
// problem lines.
const Group GROUPS[] = {
    {"start", {{"materiel", 0, 500}, {"energy", 0, 500}, {"command", 0, 10}}},
    {"command",
     {{"per_round", 0, 10},
      {"cap", 1, 50},
      {"found_cost", 0, 20},
      {"march_cost", 0, 10},
      {"march_mp", 0, 6}}},
    {"stronghold",
     {{"claim_radius", 1, 4},
      {"base_materiel", 0, 50},
      {"base_energy", 0, 50},
      {"found_materiel", 0, 200},
      {"min_spacing", 2, 12},
      {"walls_cover", 0, 3},
      {"vision", 1, 6}}},
    {"army",
     {{"max_squads", 1, 6},
      {"points_cap", 10, 1000},
      {"max_armies", 1, 16},
      {"queue_max", 1, 6},
      {"vision", 1, 6},
      {"max_rank", 0, 9},
      {"rank_leadership_max", 0, 4}}},
    {"upkeep", {{"points_per_step", 1, 200}, {"free_steps", 0, 50}, {"step_divisor", 1, 100}}},
    {"movement", {{"river_ends_move", 0, 1}, {"max_waits", 1, 9}, {"path_river_penalty", 0, 9}}},
    {"battle",
     {{"rounds_per_round", 1, 6},
      {"stall_age", 1, 10},
      {"charge_target", 2, 14},
      {"charge_bonus_dice", 0, 3},
      {"dug_in_save", 0, 3},
      {"back_rank_hit_penalty", 0, 3},
      {"flank_hit_bonus", 0, 3},
      {"shaken_hit_penalty", 0, 3},
      {"morale_half_strength", 0, 3},
      {"morale_lost_fight", 0, 3}}},
    {"forecast", {{"favoured_pct", 1, 100}, {"risky_pct", 0, 99}}},
    {"research", {{"base", 0, 50}, {"per_stronghold", 0, 20}, {"catchup_pct", 10, 100}}},
    {"diplomacy", {{"break_command", 0, 10}, {"oathbreaker_rounds", 0, 20}}},
    {"intrigue",
     {{"whisper_cost", 0, 10}, {"max_whispers_per_round", 0, 10}, {"pact_capital_radius", 1, 10}}},
    {"agendas", {{"pick", 0, 5}, {"veteran_rank", 1, 9}}},
    {"characters",
     {{"base_lords", 1, 8},
      {"lords_per_stronghold", 0, 4},
      {"max_lords", 1, 12},
      {"max_heroes", 0, 8},
      {"lords_per_army", 0, 2},
      {"heroes_per_army", 0, 2},
      {"recovery_rounds", 1, 20}}},
    {"tactics",
     {{"scout_mp", 0, 6},
      {"scout_vision", 0, 4},
      {"raid_materiel", 0, 50},
      {"overwatch_range", 1, 6},
      {"bombard_range", 1, 8}}},
    {"scoring",
     {{"relic_vp", 0, 20},
      {"capital_vp", 0, 20},
      {"leader_bounty_vp", 0, 20},
      {"capital_safe_rounds", 0, 30}}},
};

constexpr IntRange LEVEL_INTS[] = {{"skip_pct", 0, 100},
                                   {"min_win_pct", 0, 100},
                                   {"forecast_runs", 1, 200},
                                   {"stratagem_reserve", 0, 99},
                                   {"income_pct", 0, 200}};

// Not the whole of a style: check_style also asks for defend_stance, threat_radius and
// building_focus.
constexpr IntRange STYLE_INTS[] = {
    {"wanted_holds_div", 1, 20},     {"max_holds", 1, 12},         {"site_weight", 0, 200},
    {"relic_weight", 0, 200},        {"army_weight", 0, 200},      {"stronghold_weight", 0, 200},
    {"strength_ratio_pct", 30, 150}, {"min_assault_squads", 1, 6}, {"march_pct", 0, 100},
};

constexpr std::string_view BUILDING_FOCUSES[] = {"balanced", "military", "defence", "economy"};

// Gives an empty result when there is no integer to compare. Callers test for that first, so a
// comparison between two keys is skipped when either value is unusable.
std::optional<int64_t> group_int(const Value& rules, std::string_view group, std::string_view key) {
    return Val::find_int(Val::get_map(rules, group), key);
}

void check_style(const Value& style, const std::string& place, Problems& problems) {
    for (const IntRange& r : STYLE_INTS)
        _need_int(style, r.key, r.lowest, r.highest, place, problems);
    _need(style, "defend_stance", Kind::Bool, place, problems);
    _need_int(style, "threat_radius", 0, 15, place, problems);
    // The name is looked up only when the value is a text, so a value of the wrong type gets one
    // line and not a second one about an unknown focus.
    if (_need(style, "building_focus", Kind::Text, place, problems)) {
        const std::string focus = Val::get_text(style, "building_focus");
        if (!Val::one_of(focus, BUILDING_FOCUSES))
            _report(problems, "%s: unknown building_focus '%s'", {place, focus});
    }
}

void check_presets(const Value& rules, const Value& content, Problems& problems) {
    if (!_need(rules, "presets", Kind::Map, "rules", problems)) return;
    const Value& presets = Val::get(rules, "presets");
    if (!Val::has(presets, "skirmish")) _report(problems, "rules.presets: missing 'skirmish'", {});
    // Indexes the sizes inside `content` without copying them, so `content` must stay unchanged
    // while the loop runs. With only "standard" defined, a preset "skirmish" asking for "huge"
    // gives "rules.presets.skirmish: unknown map_size 'huge'".
    const IdView sizes(Val::get(Val::get_map(content, "mapgen"), "sizes"));
    for (const auto& [name, preset] : presets.items()) {
        const std::string place = "rules.presets." + name;
        if (!preset.is_object()) {
            _report(problems, "%s: not an object", {place});
            continue;
        }
        _need_int(preset, "rounds", 1, MAX_ROUNDS, place, problems);
        _need_int(preset, "vp_target", 1, 10000, place, problems);
        if (_need(preset, "map_size", Kind::Text, place, problems)) {
            const std::string size = Val::get_text(preset, "map_size");
            if (!sizes.has(size)) _report(problems, "%s: unknown map_size '%s'", {place, size});
        }
    }
}

}  // namespace

void _check_rules(const Value& rules, const Value& content, Problems& problems) {
    _need_text(rules, "ruleset", "rules", problems);
    // Only the kind is checked here, because the units it names are not known yet; _check_neutral
    // looks inside later.
    _need(rules, "neutral", Kind::Map, "rules", problems);
    for (const Group& group : GROUPS) {
        if (!_need(rules, group.name, Kind::Map, "rules", problems)) continue;
        const std::string place = std::string("rules.") + group.name;
        for (const IntRange& r : group.keys)
            _need_int(Val::get(rules, group.name), r.key, r.lowest, r.highest, place, problems);
    }
    _check_bot(rules, problems);
    const std::optional<int64_t> favoured = group_int(rules, "forecast", "favoured_pct");
    const std::optional<int64_t> risky = group_int(rules, "forecast", "risky_pct");
    // Each value can be within its own range and the pair still be wrong: risky_pct 70 with
    // favoured_pct 60 is reported, while 60 with 60 passes.
    if (favoured && risky && *risky > *favoured)
        _report(problems, "rules.forecast: risky_pct is above favoured_pct", {});
    const std::optional<int64_t> veteran = group_int(rules, "agendas", "veteran_rank");
    const std::optional<int64_t> max_rank = group_int(rules, "army", "max_rank");
    // Ties two groups together: veteran_rank 5 with max_rank 4 is reported, since no army could
    // reach that rank under the cap; 4 with 4 passes.
    if (veteran && max_rank && *veteran > *max_rank)
        _report(problems, "rules.agendas: veteran_rank is above army.max_rank", {});
    check_presets(rules, content, problems);
}

void _check_bot(const Value& rules, Problems& problems) {
    if (!_need(rules, "bot", Kind::Map, "rules", problems)) return;
    const Value& bot = Val::get(rules, "bot");
    if (!_need(bot, "levels", Kind::Map, "rules.bot", problems)) return;
    const Value& levels = Val::get(bot, "levels");
    // Levels are a fixed set, so the loop follows BOT_LEVELS and not the file, and each missing
    // level is reported. Styles below are open: the loop follows the file, any name will do, and
    // only "balanced" must be there.
    for (std::string_view level : BOT_LEVELS) {
        if (!_need(levels, level, Kind::Map, "rules.bot.levels", problems)) continue;
        const Value& profile = Val::get(levels, level);
        const std::string place = "rules.bot.levels." + std::string(level);
        for (const IntRange& r : LEVEL_INTS)
            _need_int(profile, r.key, r.lowest, r.highest, place, problems);
        // Whether the id exists is left to _check_level_stratagems, which has the stratagem index.
        _need(profile, "stratagem", Kind::Text, place, problems);
    }
    if (!_need(bot, "styles", Kind::Map, "rules.bot", problems)) return;
    const Value& styles = Val::get(bot, "styles");
    if (!Val::has(styles, "balanced"))
        _report(problems, "rules.bot.styles: missing 'balanced'", {});
    for (const auto& [name, style] : styles.items()) {
        const std::string place = "rules.bot.styles." + name;
        if (!style.is_object())
            _report(problems, "%s: not an object", {place});
        else
            check_style(style, place, problems);
    }
}

void _check_neutral(const Value& rules, const IdMap& units, Problems& problems) {
    const Value& neutral = Val::get(rules, "neutral");
    // Returns without a line because _check_rules already reports a "neutral" that is missing or
    // not a map.
    if (!neutral.is_object()) return;
    if (!_need(neutral, "units", Kind::List, "rules.neutral", problems)) return;
    const Value& wardens = Val::get(neutral, "units");
    if (wardens.empty()) _report(problems, "%s: '%s' is empty", {"rules.neutral", "units"});
    // The kind must be tested first, as get_ref throws on a value that is not a string. A number 7
    // in the list is reported as unknown unit '7'.
    for (const Value& item : wardens)
        if (!item.is_string() || !units.has(item.get_ref<const std::string&>()))
            _report(problems, "rules.neutral: unknown unit '%s'", {_as_text(item)});
}

void _check_pick(const Value& rules, int64_t agendas_kept, Problems& problems) {
    const std::optional<int64_t> pick = group_int(rules, "agendas", "pick");
    // Compares with the agendas that were kept, not with those written in the file. A pick of 3
    // with 2 kept is reported; a pick equal to the count passes.
    if (pick && *pick > agendas_kept)
        _report(problems, "rules.agendas: 'pick' is %d but only %d agendas exist",
                {*pick, agendas_kept});
}

void _check_level_stratagems(const Value& rules, const IdMap& stratagems, Problems& problems) {
    const Value& levels = Val::get(Val::get_map(rules, "bot"), "levels");
    if (!levels.is_object()) return;
    // Goes through the levels found in the file, so a level outside BOT_LEVELS has its stratagem
    // checked here as well.
    for (const auto& [level, profile] : levels.items()) {
        const Value& stratagem = Val::get(profile, "stratagem");
        if (!stratagem.is_string()) continue;
        const std::string& id = stratagem.get_ref<const std::string&>();
        // An empty id is accepted as naming no stratagem; any other must be in the index.
        if (!id.empty() && !stratagems.has(id))
            _report(problems, "rules.bot.levels.%s: unknown stratagem '%s'", {level, id});
    }
}

}  // namespace ContentDb
