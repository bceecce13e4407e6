// Which model shows which unit, stronghold, relic and scenery, and the loading, measuring and
// fitting of those models. Every model is optional: a missing one gives a plain shape.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <QMatrix4x4>
#include <QObject>

#include "client/map/scene/mesh_data.h"
#include "client/map/scene/scene_node.h"
#include "rules/base/value.h"

namespace MiniLibrary {

// A model name and the height in world units it is fitted to.
struct ModelLook {
    std::string_view model;
    double height = 0;
    bool empty() const { return model.empty(); }
    bool operator==(const ModelLook&) const = default;
};

struct UnitModel {
    std::string_view unit;
    ModelLook look;
};

struct TerrainModel {
    std::string_view terrain;
    ModelLook look;
};

// 45 units share 21 models.
inline constexpr std::array<UnitModel, 45> UNIT_MODELS = {{
    {"writ_bearers", {"mini_judge2", 1.75}},
    {"seal_halberdiers", {"mini_judge2", 1.85}},
    {"assize_bailiffs", {"mini_judge2", 1.6}},
    {"lantern_wardens", {"mini_lantern", 1.75}},
    {"oath_riders", {"mini_rider", 2.05}},
    {"chancery_paladins", {"mini_rider", 2.1}},
    {"judgment_trebuchet", {"mini_mortar", 1.35}},
    {"toll_catapult", {"mini_mortar", 1.25}},
    {"ember_mortar", {"mini_mortar", 1.2}},
    {"harbor_culverins", {"mini_mortar", 1.15}},
    {"pall_levy", {"mini_levy_v2", 1.7}},
    {"shroud_hounds", {"mini_levy_v2", 1.5}},
    {"host_wardens", {"mini_levy_v2", 1.6}},
    {"bell_ringers", {"mini_bell", 1.7}},
    {"ash_reapers", {"mini_bell", 1.85}},
    {"censer_crews", {"mini_censer", 1.6}},
    {"kiln_wardens", {"mini_kilnwarden", 1.65}},
    {"slag_crossbows", {"mini_kilnwarden", 1.65}},
    {"kiln_stokers", {"mini_kilnwarden", 1.5}},
    {"brass_strider", {"mini_strider_v2", 1.9}},
    {"cinder_dragoons", {"mini_strider_v2", 1.75}},
    {"crucible_colossus", {"mini_strider_v2", 2.25}},
    {"reef_runners", {"mini_runner", 1.7}},
    {"squall_archers", {"mini_runner", 1.7}},
    {"gale_lookouts", {"mini_runner", 1.55}},
    {"storm_skiffs", {"mini_skiff", 1.55}},
    {"tally_keepers", {"mini_tally", 1.8}},
    {"tempest_corsairs", {"mini_tally", 1.9}},
    {"relic_wardens", {"mini_warden", 1.75}},
    {"assize_justiciar", {"mini_lord_assize", 2.15}},
    {"assize_marshal", {"mini_lord_assize", 2.15}},
    {"assize_examiner", {"mini_lord_assize", 2.15}},
    {"assize_lector", {"mini_hero_assize", 1.9}},
    {"host_bell_mother", {"mini_lord_host", 2.1}},
    {"host_pall_bearer", {"mini_lord_host", 2.1}},
    {"host_vigil_keeper", {"mini_lord_host", 2.1}},
    {"host_dirge_singer", {"mini_hero_host", 1.9}},
    {"kiln_kilnmaster", {"mini_lord_kiln", 2.05}},
    {"kiln_forgewarden", {"mini_lord_kiln", 2.05}},
    {"kiln_ashmarshal", {"mini_lord_kiln", 2.05}},
    {"kiln_glazier", {"mini_hero_kiln", 1.8}},
    {"gale_storm_captain", {"mini_lord_gale", 2.1}},
    {"gale_reef_admiral", {"mini_lord_gale", 2.1}},
    {"gale_tide_reaver", {"mini_lord_gale", 2.1}},
    {"gale_storm_witch", {"mini_hero_gale", 1.95}},
}};

inline constexpr ModelLook STRONGHOLD = {"structure_stronghold", 1.1};
inline constexpr ModelLook RELIC = {"scenery_relic", 1.15};
inline constexpr std::array<TerrainModel, 2> SCENERY = {{
    {"deadwood", {"scenery_deadwood2", 1.05}},
    {"rubble", {"scenery_rubble", 0.85}},
}};

// The packaged file of a model: "assets/models/<name>.glb".
QString model_path(std::string_view model);

// Whether the model's file exists and loads with at least one mesh. A file that fails to load
// is remembered as missing for the run and warned about once; a missing file is asked again.
bool has(std::string_view model);

// A new wrapper node under `parent` holding a copy of the model fitted to `height`: scaled
// uniformly by height / box height, its box centred over the origin in x and z, its bottom at
// 0. Null when the model is missing.
SceneNode* piece(std::string_view model, double height, QObject* parent);

// The model's first mesh (depth first, a node before its children) and its fitting transform
// followed by the mesh's placement in the model; an empty mesh when the model is missing.
struct Instanced {
    std::shared_ptr<const MeshData> mesh;
    QMatrix4x4 xform;
    bool empty() const { return !mesh; }
};
Instanced instanced(std::string_view model, double height);

// Points per unit id, read once from a content for repeated looks; 0 for an unknown unit.
class UnitPoints {
  public:
    explicit UnitPoints(const Value& content);
    int64_t of(const std::string& unit) const;

  private:
    std::unordered_map<std::string, int64_t> points_;
};

// The look of the army's most valuable unit among its squads with wounds left (the earlier on
// equal points); empty when none has wounds left or that unit has no model entry.
ModelLook army_look(const Value& army, const Value& content);
ModelLook army_look(const Value& army, const UnitPoints& points);
// The look of a unit id; empty for a unit without an entry.
ModelLook unit_look(std::string_view unit);

// Forgets every loaded and failed model (for tests that change the packaged files).
void _clear_cache();

}  // namespace MiniLibrary
