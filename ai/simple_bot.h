// The computer player: one seat's Orders for the round from that seat's view alone, steered by
// the content's level, style and building plan. Every step order, tie-break and draw is fixed,
// since whole bot matches are compared by hash.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/base/rules_rng.h"
#include "rules/base/value.h"
#include "rules/map/cell_index.h"
#include "rules/map/pathing.h"

namespace SimpleBot {

// The highest path cost from an army at which the bot considers founding a stronghold.
inline constexpr int64_t FOUND_REACH = 12;
// Names the settlement itself in the building steps.
inline constexpr std::string_view SETTLEMENT = "settlement";
// The stratagem of a defensive hold; content without it gets a plain hold.
inline constexpr std::string_view BULWARK = "bulwark";

// Profiles.
// The BotLevel record of the level clamped to 1..3.
const Value& profile(const Value& content, int64_t level);
// The named BotStyle, or "balanced" when the content has no style of that name.
const Value& style_profile(const Value& content, std::string_view style);
int64_t income_pct(const Value& content, int64_t level);

// The seat's Orders for the round. Never throws; a view that is not a map or lacks its seat
// gets the four empty maps and no draw.
Value plan(const Value& view, const Value& content, RulesRng& rng, int64_t level = 2,
           std::string_view style = "balanced");

// The planning steps, in the order plan runs them; public for tests.

// Shared small queries.
// The content's rules group of that name; an empty map when it has none.
const Value& _rules_group(const Value& content, std::string_view group);
// The view's map width, at least 1.
int64_t _width(const Value& view);
// Whether an army of a seat hostile to the view's seat stands within `radius` of the cell.
bool _enemy_near(const Value& view, int64_t cell, int64_t radius);
int64_t _wanted_holds(const Value& view, const Value& style);
int64_t _holds_of(const Value& view, int64_t seat);
// Own strongholds in the view's order.
std::vector<const Value*> _own_holds(const Value& view, int64_t seat);
// Field armies: own, not garrisons, in the view's order.
std::vector<const Value*> _field_armies(const Value& view, int64_t seat);

// Lords, works, recruitment and command.
struct LordCost {
    int64_t materiel = 0;
    int64_t command = 0;
};
LordCost _plan_raise_lords(const Value& view, const Value& content, const Value& style,
                           Value& orders);
void _plan_works(const Value& view, const Value& content, const Value& style,
                 int64_t lords_materiel, Value& orders);
bool _is_threatened(const Value& view, const Value& hold, const Value& style);
bool _has_faction_tech(const Value& player, const Value& content);
bool _has_faction_tier(const Value& player, int64_t tier, const Value& content);
using WorkStep = std::pair<std::string, int64_t>;
std::vector<WorkStep> _work_order(const Value& view, const Value& hold, bool threatened,
                                  const Value& content, const Value& style);
bool _worth_building(const Value& view, const Value& hold, std::string_view id,
                     const Value& content);
std::set<int64_t> _plan_recruit(const Value& view, const Value& content, const Value& style,
                                RulesRng& rng, Value& orders);
void _plan_command(const Value& view, const Value& content, RulesRng& rng, Value& orders);

// Skills.
void _plan_skills(const Value& view, const Value& content, Value& orders);

// Diplomacy and whispers.
void _plan_diplomacy(const Value& view, RulesRng& rng, Value& orders);
void _plan_whispers(const Value& view, const Value& content, RulesRng& rng, Value& orders);

// Armies and targets.
struct Target {
    int64_t cell = -1;
    std::string kind;
    Pathing::FloodResult flood;
};
// What the army step knows of the round before its first army, and what earlier armies took.
struct ArmyContext {
    int64_t seat = -1;
    const Value* level = nullptr;
    const Value* style = nullptr;
    std::shared_ptr<const CellIndex> index;
    std::set<int64_t> engaged;
    std::map<int64_t, const Value*> hostile_holds;  // cell -> stronghold
    std::vector<int64_t> own_hold_cells;
    std::vector<int64_t> hostile_army_cells;          // first-seen order
    std::map<int64_t, const Value*> hostile_army_at;  // cell -> last army seen there
    int64_t purse = 0;
    int64_t materiel = 0;
    bool can_found = false;
    bool capitals_safe = false;
    std::set<int64_t> taken;
};
ArmyContext _army_context(const Value& view, const Value& content, const Value& level,
                          const Value& style, int64_t lords_command);
Target _pick_target(const Value& view, const Value& content, const Value& army,
                    const ArmyContext& ctx);
bool _odds_ok(const Value& view, const Value& content, const Value& army, int64_t target_cell,
              const ArmyContext& ctx);
void _plan_armies(const Value& view, const Value& content, RulesRng& rng, const Value& level,
                  const Value& style, const std::set<int64_t>& mustering, int64_t lords_command,
                  Value& orders);
int64_t _land_value(const Value& view, int64_t cell, const Value& content);
int64_t _bombard_target(const Value& view, const Value& army, const Value& content);

// Verdict.
void _plan_verdict(const Value& view, const Value& content, Value& orders);

}  // namespace SimpleBot
