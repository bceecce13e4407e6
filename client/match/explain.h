// The news of one resolved round as one seat sees it: the news lines, the headline and a summary
// per battle, read from that seat's share of the round events.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <QString>
#include <QStringList>

#include "rules/base/value.h"

namespace Explain {

// Which key of a news row applies.
enum class Split {
    ALWAYS,  // `key`
    MINE,    // `key` when the event is mine, else `other` ("" for no line)
    CUSTOM,  // chosen by the row's own step
};

// Placeholders are "name" or "name:source". A source "+key" shows a seat (key + 1), "=key" a
// text unchanged, "@key" a building, "#key" a doctrine option, any other key its number. Without
// a source, "hex", "unit", "tech", "skill", "name" (a character), "kind", "type" and "term" show
// their own kind of value, and any other name the number under the key of that name.
struct NewsRow {
    std::string_view kind;
    Split split;
    std::string_view key;
    std::string_view other;
    std::string_view fields;
    bool halts;  // the event's "army" stops its advance line
};

inline constexpr NewsRow NEWS[] = {
    {"stopped", Split::CUSTOM, "EV_STOP_", "", "army hex", true},
    {"engaged", Split::CUSTOM, "EV_ENGAGED_", "", "hex", false},
    {"retreated", Split::MINE, "EV_RETREATED", "EV_ENEMY_RETREATED", "army hex", true},
    {"slipped", Split::MINE, "EV_SLIPPED", "EV_ENEMY_SLIPPED", "army hex", true},
    {"scout_evaded", Split::ALWAYS, "EV_SCOUT_EVADED", "", "army hex", true},
    {"raid_evaded", Split::ALWAYS, "EV_RAID_EVADED", "", "army hex", true},
    {"battle_ended", Split::CUSTOM, "", "", "hex", false},
    {"battle_continues", Split::ALWAYS, "EV_BATTLE_ON", "", "hex", false},
    {"army_destroyed", Split::MINE, "EV_DESTROYED", "EV_ENEMY_DESTROYED", "army", false},
    {"overwatch_fired", Split::MINE, "EV_OVERWATCH_MINE", "EV_OVERWATCH_THEIRS",
     "army hex wounds kills", false},
    {"bombarded", Split::MINE, "EV_BOMBARDED_MINE", "EV_BOMBARDED_THEIRS", "army hex wounds kills",
     false},
    {"looted", Split::ALWAYS, "EV_LOOTED", "", "materiel hex", false},
    {"plundered", Split::MINE, "EV_PLUNDERED", "EV_PLUNDERED_FROM", "materiel hex seat:+player",
     false},
    {"raided", Split::MINE, "EV_RAIDED_MINE", "EV_RAIDED_FROM", "materiel hex seat:+player", false},
    {"captured", Split::CUSTOM, "", "", "hex", false},
    {"relic_taken", Split::MINE, "EV_RELIC_MINE", "EV_RELIC_LOST", "hex seat:+player", false},
    {"founded", Split::ALWAYS, "EV_FOUNDED", "", "hex", false},
    {"found_failed", Split::ALWAYS, "EV_FOUND_FAILED", "", "why:=why", false},
    {"eliminated", Split::ALWAYS, "EV_ELIMINATED", "", "seat:+player", false},
    {"income", Split::CUSTOM, "EV_INCOME", "", "materiel energy upkeep", false},
    {"built", Split::ALWAYS, "EV_BUILT", "", "unit", false},
    {"grief_levy", Split::ALWAYS, "EV_GRIEF", "", "unit", false},
    {"build_waiting", Split::ALWAYS, "EV_BUILD_WAITING", "", "", false},
    {"build_blocked", Split::ALWAYS, "EV_BUILD_BLOCKED", "", "", false},
    {"work_done", Split::ALWAYS, "EV_WORK_DONE", "", "name:@building level", false},
    {"demolished", Split::ALWAYS, "EV_DEMOLISHED", "", "name:@building", false},
    {"researched", Split::ALWAYS, "EV_RESEARCHED", "", "tech", false},
    {"doctrine_chosen", Split::ALWAYS, "EV_DOCTRINE", "", "name:#doctrine", false},
    {"order_rejected", Split::ALWAYS, "EV_REJECTED", "", "why:=why", false},
    {"lord_raised", Split::CUSTOM, "", "", "name hex", false},
    {"lord_replaced", Split::ALWAYS, "EV_LORD_REPLACED", "", "name army", false},
    {"character_wounded", Split::ALWAYS, "EV_CHARACTER_WOUNDED", "", "name round:back", false},
    {"character_returned", Split::ALWAYS, "EV_CHARACTER_RETURNED", "", "name hex", false},
    {"skill_learned", Split::ALWAYS, "EV_SKILL_LEARNED", "", "unit skill", false},
    {"treaty_offered", Split::CUSTOM, "", "", "type", false},
    {"treaty_made", Split::CUSTOM, "", "", "type", false},
    {"treaty_broken", Split::ALWAYS, "EV_TREATY_BROKEN", "", "seat:+player with:+with", false},
    {"pact_violated", Split::ALWAYS, "EV_PACT_VIOLATED", "", "seat:+player with:+with term", false},
    {"whisper_result", Split::ALWAYS, "EV_WHISPER_RESULT", "", "seat:+target kind", false},
    {"verdict_pronounced", Split::ALWAYS, "EV_VERDICT_PRONOUNCED", "",
     "seat:+player army:target owner:+owner until", false},
    {"verdict_fulfilled", Split::ALWAYS, "EV_VERDICT_FULFILLED", "", "seat:+player army", false},
    {"verdict_lapsed", Split::ALWAYS, "EV_VERDICT_LAPSED", "", "seat:+player army command", false},
    {"wreck_left", Split::ALWAYS, "EV_WRECK_LEFT", "", "unit hex", false},
    {"wreck_rebuilt", Split::ALWAYS, "EV_WRECK_REBUILT", "", "unit materiel hex", false},
    {"wreck_scrapped", Split::MINE, "EV_WRECK_SCRAPPED_MINE", "EV_WRECK_SCRAPPED_FROM",
     "unit materiel hex seat:+player", false},
    {"scored", Split::MINE, "EV_SCORED", "", "vp", false},
    {"agenda_scored", Split::ALWAYS, "EV_AGENDA", "", "seat:+player vp", false},
};

// When a headline row applies to its event.
enum class When {
    ALWAYS,
    MINE,
    NOT_MINE,
    NOT_WINNER,
    ONLY_WINNER,
    SHARED_WINNER,
    CAPITAL_FROM_ME,
    IN_PLAYERS,
    MY_SIDE_WON,
    WOUNDED,
};

struct HeadRow {
    int64_t weight;
    std::string_view kind;
    When when;
    std::string_view key;
};

// The first row of an event's kind whose condition holds gives its weight.
inline constexpr HeadRow HEADLINES[] = {
    {100, "match_finished", When::NOT_WINNER, "HEAD_LOST_MATCH"},
    {100, "match_finished", When::ONLY_WINNER, "HEAD_WON_MATCH"},
    {100, "match_finished", When::SHARED_WINNER, "HEAD_SHARED_MATCH"},
    {90, "eliminated", When::MINE, "HEAD_KNOCKED_OUT"},
    {80, "captured", When::CAPITAL_FROM_ME, "HEAD_CAPITAL_LOST"},
    {70, "captured", When::MINE, "HEAD_CAPTURED"},
    {65, "treaty_broken", When::IN_PLAYERS, "HEAD_BETRAYED"},
    {65, "pact_violated", When::IN_PLAYERS, "HEAD_PACT_VIOLATED"},
    {60, "battle_ended", When::MY_SIDE_WON, "HEAD_BATTLE_WON"},
    {60, "battle_ended", When::ALWAYS, "HEAD_BATTLE_LOST"},
    {50, "relic_taken", When::MINE, "HEAD_RELIC"},
    {50, "relic_taken", When::ALWAYS, "HEAD_RELIC_LOST"},
    {45, "treaty_made", When::IN_PLAYERS, "HEAD_TREATY"},
    {40, "battle_continues", When::ALWAYS, "HEAD_BATTLE_ON"},
    {30, "founded", When::ALWAYS, "HEAD_FOUNDED"},
    {25, "verdict_fulfilled", When::MINE, "HEAD_VERDICT_DONE"},
    {22, "bombarded", When::WOUNDED, "HEAD_BOMBARDED"},
    {22, "overwatch_fired", When::WOUNDED, "HEAD_OVERWATCH"},
    {20, "researched", When::ALWAYS, "HEAD_RESEARCHED"},
    {18, "verdict_pronounced", When::ALWAYS, "HEAD_VERDICT"},
    {16, "wreck_rebuilt", When::ALWAYS, "HEAD_WRECK_REBUILT"},
    {15, "whisper_result", When::MINE, "HEAD_WHISPER"},
    {12, "lord_raised", When::ALWAYS, "HEAD_LORD_RAISED"},
    {10, "built", When::ALWAYS, "HEAD_BUILT"},
    {10, "grief_levy", When::ALWAYS, "HEAD_BUILT"},
    {8, "work_done", When::ALWAYS, "HEAD_WORK_DONE"},
};

// The halt codes and engagement rules whose texts the keys compose.
inline constexpr std::array<std::string_view, 4> STOP_CODES = {"impassable", "capital_protected",
                                                               "way_blocked", "out_of_movement"};
inline constexpr std::array<std::string_view, 5> ENGAGED_KEYS = {
    "EV_ENGAGED_M2", "EV_ENGAGED_M4", "EV_ENGAGED_A_M3", "EV_ENGAGED_D_M3", "EV_ENGAGED_WARDENS"};

// The news lines in event order, then the advance lines of my armies that moved unhindered.
QStringList lines(const Value& events, int64_t me, int64_t width);
// The text of the weightiest event, the earlier on a tie; "HEAD_QUIET" without one.
QString headline(const Value& events, int64_t me, int64_t width);
// One {"cell", "result", "mine", "theirs"} per battle that ended or goes on, in event order.
Value battles(const Value& events, int64_t me);

}  // namespace Explain
