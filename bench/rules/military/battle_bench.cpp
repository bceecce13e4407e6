// A battle of two six-squad armies fought to its end, through the records and as a forecast run.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_data.h"
#include "rules/base/seed_plan.h"
#include "rules/military/armies.h"
#include "rules/military/battle.h"
#include "rules/military/battle_sim.h"

namespace {

struct Fixture {
    Value battle, a, d;
};

const Fixture& six_a_side() {
    static const Fixture f = [] {
        const Value& content = BenchData::shipped_content();
        Fixture out;
        out.a = Armies::new_army(1, 0, 5);
        out.d = Armies::new_army(2, 1, 6);
        out.a["order"]["stance"] = "assault";
        out.d["order"]["stance"] = "assault";
        for (const char* u : {"kiln_stokers", "kiln_stokers", "slag_crossbows", "cinder_dragoons",
                              "brass_strider", "ember_mortar"})
            Armies::add_squad(out.a, u, content);
        for (const char* u : {"reef_runners", "reef_runners", "squall_archers", "tempest_corsairs",
                              "storm_skiffs", "harbor_culverins"})
            Armies::add_squad(out.d, u, content);
        out.battle = Battle::new_battle(6, 1, 2, false);
        return out;
    }();
    return f;
}

int64_t stall_age(const Value& content) {
    return Val::get_int(Val::get_map(Val::get_map(content, "rules"), "battle"), "stall_age", 4);
}

// Fights the battle game round after game round until a side wins or it stalls.
void fight_out(Value& battle, Value& a, Value& d, int64_t seed, int64_t stall, const Value& content,
               Value* log) {
    for (int64_t age = 0; age < stall; ++age) {
        RulesRng rng = RulesRng::from_seed(seed + age, SeedPlan::BATTLE_STREAM + 1);
        const auto w = Battle::fight(battle, a, d, DefenderGround{1, true}, content, rng, log);
        battle["age"] = age + 1;
        if (!w.empty()) break;
    }
}

void fight_to_end(benchmark::State& st, bool logged) {
    const Value& content = BenchData::shipped_content();
    const Fixture& f = six_a_side();
    const int64_t stall = stall_age(content);
    int64_t seed = 0;
    for (auto _ : st) {
        st.PauseTiming();
        Value battle = f.battle, a = f.a, d = f.d, log = Value::array();
        st.ResumeTiming();
        fight_out(battle, a, d, ++seed, stall, content, logged ? &log : nullptr);
        benchmark::DoNotOptimize(log);
        st.PauseTiming();
        battle = Value();
        log = Value();
        st.ResumeTiming();
    }
}

void BM_BattleFightToEnd(benchmark::State& st) {
    fight_to_end(st, false);
}
BENCHMARK(BM_BattleFightToEnd)->Unit(benchmark::kMicrosecond);

void BM_BattleFightToEndLogged(benchmark::State& st) {
    fight_to_end(st, true);
}
BENCHMARK(BM_BattleFightToEndLogged)->Unit(benchmark::kMicrosecond);

// Out of line, so that instruction counts can be taken on it alone.
[[gnu::noinline]] Value copy_log(const Value& log) {
    return log;
}

// The floor under the log's cost: copying finished logs allocates exactly the values a fight's
// log holds and nothing more. Logs of many seeds, as the fight benchmarks vary theirs.
void BM_BattleLogCopy(benchmark::State& st) {
    const Value& content = BenchData::shipped_content();
    const Fixture& f = six_a_side();
    const int64_t stall = stall_age(content);
    std::vector<Value> logs;
    for (int64_t seed = 1; seed <= 16; ++seed) {
        Value battle = f.battle, a = f.a, d = f.d, log = Value::array();
        fight_out(battle, a, d, seed, stall, content, &log);
        logs.push_back(std::move(log));
    }
    std::size_t i = 0;
    for (auto _ : st) {
        Value copy = copy_log(logs[i++ % logs.size()]);
        benchmark::DoNotOptimize(copy);
        st.PauseTiming();
        copy = Value();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_BattleLogCopy)->Unit(benchmark::kMicrosecond);

// One forecast run: a fresh copy of a loaded battle on the forecast generator.
void BM_BattleSimRun(benchmark::State& st) {
    const Value& content = BenchData::shipped_content();
    const Fixture& f = six_a_side();
    const int64_t stall = stall_age(content);
    BattleSim loaded;
    loaded.load(f.battle, f.a, f.d, DefenderGround{1, true}, content);
    int64_t run = 0;
    for (auto _ : st) {
        BattleSim sim = loaded;
        RulesRng rng = RulesRng::from_seed(++run, SeedPlan::FORECAST_STREAM);
        std::string_view w;
        for (int64_t age = 0; age < stall && w.empty(); ++age) {
            w = sim.fight(rng);
            sim.add_age();
        }
        benchmark::DoNotOptimize(w);
    }
}
BENCHMARK(BM_BattleSimRun)->Unit(benchmark::kMicrosecond);

}  // namespace
