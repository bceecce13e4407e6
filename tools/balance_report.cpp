// Plays the balance sample (numbers 0..279 on "skirmish" and 0..83 on "standard", every seat a
// level 2 "balanced" bot) and writes content/balance.md: win rates per faction and per seat
// position, rounds and end reasons per preset. Fails when a faction wins more than twice or less
// than half the factions' mean rate. No timings, so a rerun writes the same file.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ai/match_runner.h"
#include "tools/shipped_content.h"

namespace {

// Each sample's matches are played through MatchRunner::play, and each summary is folded into
// three sets of counts: per faction, per seat position and per preset. Only then is the Markdown
// built, in memory, from those counts, and the same text goes to the report file and to standard
// output. The balance verdict falls out of the faction table and decides only the exit code, so an
// unbalanced result still leaves a full report behind.
struct Sample {
    const char* preset;
    int64_t matches;
};
// The report's opening text in main spells out these presets and number ranges by hand, so a
// change here needs the same change there.
constexpr Sample SAMPLES[] = {{"skirmish", 280}, {"standard", 84}};

// Counts seats, not matches: a match with three winning seats adds three wins across the tallies.
struct Tally {
    int64_t wins = 0;
    int64_t played = 0;
};

// The reasons sit in an ordered map, so they are listed by name and not by when they first came
// up, which keeps the output stable.
struct PresetTally {
    int64_t matches = 0;
    int64_t rounds = 0;
    int64_t fewest = 0;
    int64_t most = 0;
    int64_t errors = 0;
    std::map<std::string, int64_t> reasons;
};

// A rate in percent with one decimal, from integers only.
std::string percent(int64_t part, int64_t whole) {
    // Digits past the first decimal are cut, not rounded: 2 of 3 gives 2000 / 3 = 666 tenths,
    // shown as "66.6%". An empty whole gives "-" instead of dividing by zero.
    if (whole <= 0) return "-";
    const int64_t tenths = part * 1000 / whole;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

}  // namespace

int main() {
    const std::optional<Value> shipped = ShippedContent::load();
    if (!shipped) return 1;
    const Value& content = *shipped;
    const std::vector<std::string> faction_ids =
        Val::text_list(Val::get_list(content, "faction_ids"));
    std::map<std::string, Tally> factions;
    // The seat number indexes this vector unchecked, so a preset with more than eight seats needs
    // a larger one.
    std::vector<Tally> positions(8);
    std::vector<std::pair<std::string, PresetTally>> presets;

    for (const Sample& sample : SAMPLES) {
        PresetTally tally;
        for (int64_t n = 0; n < sample.matches; ++n) {
            const Value summary = MatchRunner::play(n, sample.preset, content);
            const Value& winners = Val::get_list(summary, "winners");
            const Value& seat_factions = Val::get_list(summary, "factions");
            for (int64_t s = 0; s < Val::size(seat_factions); ++s) {
                bool won = false;
                // Winners are seat numbers, matched against the index into the summary's factions.
                // A seat listed twice still wins once, and with no winners each seat just counts
                // as played.
                for (const Value& w : winners) won = won || Val::to_int(w) == s;
                Tally& f = factions[Val::to_text(Val::at(seat_factions, s))];
                Tally& p = positions[static_cast<std::size_t>(s)];
                ++f.played;
                ++p.played;
                f.wins += won;
                p.wins += won;
            }
            const int64_t rounds = Val::get_int(summary, "rounds");
            // The first match sets the minimum outright; starting from the initial 0, std::min
            // would stay at 0.
            tally.fewest = tally.matches == 0 ? rounds : std::min(tally.fewest, rounds);
            tally.most = std::max(tally.most, rounds);
            tally.rounds += rounds;
            ++tally.matches;
            tally.errors += Val::size(Val::get_list(summary, "errors"));
            const std::string reason = Val::get_text(summary, "reason");
            ++tally.reasons[reason.empty() ? "unfinished" : reason];
        }
        presets.emplace_back(sample.preset, tally);
    }

    bool balanced = true;
    std::ostringstream out;
    out << "# Balance report\n\n"
        << "Written by `tools/balance_report`: numbers 0 to 279 on \"skirmish\" and 0 to 83 on "
           "\"standard\", every seat a level 2 \"balanced\" bot. A win counts for every seat "
           "among the winners.\n\n"
        << "## Win rate per faction\n\n| faction | seats played | wins | rate "
           "|\n|---|---|---|---|\n";
    // Rates in tenths of a percent; the mean is compared as sum / count by cross products.
    std::vector<int64_t> rates;
    // Rates are pushed in the order of faction_ids, which the check below relies on to name a
    // faction by index. A faction that was never played gets an empty tally and rate 0, and so
    // counts as out of balance once any other has a rate above 0.
    for (const std::string& id : faction_ids) {
        const Tally& t = factions[id];
        rates.push_back(t.played > 0 ? t.wins * 1000 / t.played : 0);
        out << "| " << id << " | " << t.played << " | " << t.wins << " | "
            << percent(t.wins, t.played) << " |\n";
    }
    int64_t rate_sum = 0;
    for (const int64_t r : rates) rate_sum += r;
    const int64_t count = static_cast<int64_t>(rates.size());
    // The factor 1000 cancels the one in percent: rates 100, 200 and 600 give 900 * 1000 / 3000 =
    // 300 tenths, "30.0%".
    out << "\nMean rate: " << percent(rate_sum, count * 1000) << ".\n";
    for (std::size_t i = 0; i < rates.size(); ++i) {
        // Multiplying by count avoids a rounded mean. With rates 100, 200 and 600 the sum is 900:
        // 600 * 3 = 1800 does not exceed 1800, so exactly twice the mean passes, while 2 * 100 * 3
        // = 600 is below 900 and fails.
        if (rates[i] * count > 2 * rate_sum || 2 * rates[i] * count < rate_sum) {
            balanced = false;
            out << "\nOut of balance: " << faction_ids[i] << ".\n";
        }
    }

    out << "\n## Win rate per seat position\n\n| seat | played | wins | rate "
           "|\n|---|---|---|---|\n";
    for (std::size_t s = 0; s < positions.size(); ++s) {
        const Tally& t = positions[s];
        if (t.played == 0) continue;
        out << "| " << s << " | " << t.played << " | " << t.wins << " | "
            << percent(t.wins, t.played) << " |\n";
    }
    out << "\n## Rounds and end reasons per preset\n\n"
        << "| preset | matches | mean rounds | fewest | most | error lines | end reasons |\n"
        << "|---|---|---|---|---|---|---|\n";
    for (const auto& [name, t] : presets) {
        out << "| " << name << " | " << t.matches << " | "
            << (t.matches > 0 ? t.rounds / t.matches : 0) << " | " << t.fewest << " | " << t.most
            << " | " << t.errors << " | ";
        bool first = true;
        for (const auto& [reason, n] : t.reasons) {
            out << (first ? "" : ", ") << reason << " " << n;
            first = false;
        }
        out << " |\n";
    }

    const std::string path = std::string(SO_CONTENT_DIR) + "/balance.md";
    // Binary mode keeps the line ends as "\n" on every platform, so the bytes do not depend on
    // where the tool ran.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << out.str();
    // A failed open also leaves the stream in a failed state, so this test covers it too.
    if (!file) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return 1;
    }
    std::fputs(out.str().c_str(), stdout);
    return balanced ? 0 : 1;
}
