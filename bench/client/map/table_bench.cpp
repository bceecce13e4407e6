// The table's build for one map and its refresh from a seat's view, fog and routes.
#include <benchmark/benchmark.h>

#include <memory>
#include <set>

#include "bench/bench_data.h"
#include "client/map/board_grid.h"
#include "client/map/fog_texture.h"
#include "client/map/path_layer.h"
#include "client/map/piece_layer.h"
#include "client/map/river_mesh.h"
#include "client/map/scenery_layer.h"
#include "client/map/site_markers.h"
#include "client/map/terrain_builder.h"
#include "rules/map/map_gen.h"
#include "rules/match/game_setup.h"
#include "rules/rules.h"

namespace {

const Value& content() {
    return BenchData::shipped_content();
}

// Everything a table builds once per map, as the host does.
void build_table(const Value& map) {
    // The nodes and layers made with new below are given this root as parent, and nothing here
    // deletes them by hand.
    SceneNode root;
    BoardGrid grid(map, content());
    TerrainBuilder terrain(grid);
    terrain.table(&root);
    FogTexture fog(grid);
    // Held in a variable because the vertex count is read from it at the end, after the mesh has
    // been given to its node.
    auto land = terrain.land();
    auto* land_node = new SceneNode(&root);
    land_node->set_mesh(land, terrain.material(&fog, false));
    // The water mesh can be null, and then no node is made for it. Land and water share one fog
    // texture and differ in the flag passed to material.
    if (auto water = terrain.water()) {
        auto* water_node = new SceneNode(&root);
        water_node->set_mesh(water, terrain.material(&fog, true));
    }
    RiverMesh::build(grid, &root);
    (new SceneryLayer(&root))->build(grid);
    (new SiteMarkers(&root))->build(grid);
    benchmark::DoNotOptimize(land->vertex_count());
}

void BM_BuildEightSeatLarge(benchmark::State& state) {
    // Generated before the loop, so the time covers the table's build and not the map's
    // generation.
    const Value map = MapGen::generate(7, 8, content(), "large");
    for (auto _ : state) build_table(map);
}
BENCHMARK(BM_BuildEightSeatLarge)->Unit(benchmark::kMillisecond);

void BM_Build34x48(benchmark::State& state) {
    Value map = MapGen::generate(7, 8, content(), "large");
    map["width"] = 34;
    map["height"] = 48;
    Value terrain = Value::array();
    const Value& old = Val::get_list(map, "terrain");
    // The old terrain is repeated in order until 34 * 48 = 1632 cells are filled: with 1000 old
    // cells, cell 1000 would take the value of cell 0 again. The new list is built apart and
    // assigned only afterwards, because old may refer into the map being changed.
    for (int64_t i = 0; i < 34 * 48; ++i) terrain.push_back(Val::at(old, i % Val::size(old)));
    map["terrain"] = terrain;
    // The rivers were generated for the former width and height, so they are emptied and this
    // build has none.
    map["rivers"] = Value::array();
    for (auto _ : state) build_table(map);
}
BENCHMARK(BM_Build34x48)->Unit(benchmark::kMillisecond);

// Seat 0's view of an 8-seat match with five armies for every army set up, a route for each of
// seat 0's armies and a move reach of 40 cells.
struct Refresh {
    Value view;
    Value paths = Value::array();
    std::set<int64_t> reach;
    // Declared before root, so it is destroyed after it: the layers under root are set up with
    // this pointer.
    std::unique_ptr<BoardGrid> grid;
    SceneNode root;
    PieceLayer* pieces = nullptr;
    PathLayer* routes = nullptr;
    std::unique_ptr<FogTexture> fog;

    explicit Refresh(bool all_seen) {
        view = GameSetup::new_match(BenchData::eight_seat_config(content(), 7), content());
        const Value& map = Val::get_map(view, "map");
        grid = std::make_unique<BoardGrid>(map, content());
        Value armies = Value::array();
        int64_t next = 1000;
        for (const Value& army : Val::get_list(view, "armies")) {
            // An army on cell 10 becomes five on cells 10, 13, 16, 19 and 22, wrapping to the
            // start of the map past the last cell. Each copy gets a new id from 1000 up, so no two
            // share one.
            for (int64_t copy = 0; copy < 5; ++copy) {
                Value a = army;
                a["id"] = next++;
                a["cell"] = (Val::get_int(army, "cell") + copy * 3) % grid->cell_count();
                armies.push_back(a);
            }
        }
        view["armies"] = armies;
        // With all_seen the whole match state is kept and every cell listed as visible. Otherwise
        // the state is cut down to seat 0's view, which must come after the copies are added so
        // that they are filtered too.
        if (all_seen) {
            view["visible"] = Value::array();
            for (int64_t c = 0; c < grid->cell_count(); ++c) view["visible"].push_back(c);
        } else {
            view = Rules::view_for(view, 0, content());
        }
        for (const Value& army : Val::get_list(view, "armies")) {
            if (Val::get_int(army, "owner") != 0) continue;
            const int64_t from = Val::get_int(army, "cell");
            // The next two cell numbers, wrapped at the end: from the last cell the route goes to
            // 0 and 1.
            const Value cells =
                Value::array({(from + 1) % grid->cell_count(), (from + 2) % grid->cell_count()});
            // paths is still empty only when the first route is made, so exactly that one is
            // selected.
            paths.push_back({{"from", from},
                             {"cells", cells},
                             {"rounds", {1, 2}},
                             {"assault", false},
                             {"selected", paths.empty()}});
        }
        for (int64_t c = 0; c < 40; ++c) reach.insert(c);
        TerrainBuilder(*grid).land();
        fog = std::make_unique<FogTexture>(*grid);
        pieces = new PieceLayer(&root);
        pieces->setup(grid.get());
        routes = new PathLayer(&root);
        routes->setup(grid.get());
        // Shown once here, so the first timed refresh already finds the pieces, fog and routes in
        // place.
        show(view);
    }
    // Only the view varies between calls; reach and paths stay as the constructor left them.
    void show(const Value& v) {
        pieces->show_view(v);
        fog->show_cells(Val::get_list(v, "visible"), reach);
        routes->show_paths(paths);
    }
};

// Arg 0: seat 0's view; arg 1: every piece of the match in sight, the heaviest refresh.
void BM_RefreshUnchanged(benchmark::State& state) {
    Refresh r(state.range(0) != 0);
    for (auto _ : state) r.show(r.view);
    state.counters["armies"] = static_cast<double>(Val::size(Val::get_list(r.view, "armies")));
}
BENCHMARK(BM_RefreshUnchanged)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RefreshOneArmyMoved(benchmark::State& state) {
    Refresh r(state.range(0) != 0);
    // A copy, so that r.view keeps the army on its old cell and the two views differ in that one
    // cell.
    Value moved = r.view;
    Value& army = moved["armies"][0];
    army["cell"] = (Val::get_int(army, "cell") + 1) % r.grid->cell_count();
    bool flip = false;
    for (auto _ : state) {
        // The constructor has already shown r.view, so the loop starts with moved and then
        // alternates. Each refresh therefore finds exactly one army changed; showing the same view
        // twice would measure the unchanged case.
        r.show(flip ? r.view : moved);
        flip = !flip;
    }
}
BENCHMARK(BM_RefreshOneArmyMoved)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
