// Writes the small .glb models the table tests load: fitted figures and scenery, and broken
// files (garbage, a node cycle, an accessor past its buffer, a reference to another file).
// Usage: glb_fixtures <fixture dir>, normally tests/support/fixtures/table.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Each model is put together as a glTF JSON document and a separate byte vector, which are joined
// into one .glb only at the end. add_box_mesh appends geometry to both, main then adds the nodes
// that place the meshes, and write_glb registers the buffer, pads both parts and writes the
// headers. The broken models mostly take the same path, with one thing spoiled in the nodes, an
// accessor or the buffer entry, so the rest of the file stays well formed. Node 0 is the scene's
// root, so main has to push the root node first.
struct Box {
    float low[3];
    float high[3];
};

// Appends a box's 8 corners and 12 triangles to the binary chunk and its accessors to `gltf`;
// returns the mesh index.
int add_box_mesh(Json& gltf, std::vector<uint8_t>& bin, const Box& b, int material) {
    // glTF wants accessor data aligned to its component size, 4 bytes for the float positions.
    // Padding goes in before the offset is taken, so the view starts at the aligned byte.
    auto align = [&bin] {
        while (bin.size() % 4) bin.push_back(0);
    };
    align();
    const std::size_t pos_offset = bin.size();
    // Bits 0, 1 and 2 of the corner number pick high over low for x, y and z: corner 5 (binary
    // 101) is high x, low y, high z. The triangle list depends on this numbering.
    for (int c = 0; c < 8; ++c) {
        const float p[3] = {c & 1 ? b.high[0] : b.low[0], c & 2 ? b.high[1] : b.low[1],
                            c & 4 ? b.high[2] : b.low[2]};
        const auto* bytes = reinterpret_cast<const uint8_t*>(p);
        bin.insert(bin.end(), bytes, bytes + sizeof p);
    }
    // Two triangles per face, in the order low z, high z, low y, high y, low x, high x. Each is
    // wound counterclockwise seen from outside, which glTF takes as the front; swapping two
    // indices would turn that triangle inward.
    const uint16_t tris[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                               2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    const std::size_t index_offset = bin.size();
    const auto* bytes = reinterpret_cast<const uint8_t*>(tris);
    bin.insert(bin.end(), bytes, bytes + sizeof tris);
    // Taken before the pushes, so it is the index of the position view and views + 1 that of the
    // index view. This keeps the references right when a second box joins the same model.
    const auto views = static_cast<int>(gltf["bufferViews"].size());
    // The lengths follow from the data: 8 corners * 3 floats * 4 bytes = 96, and below, 36 indices
    // * 2 bytes = 72.
    gltf["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", pos_offset}, {"byteLength", 96}});
    gltf["bufferViews"].push_back(
        {{"buffer", 0}, {"byteOffset", index_offset}, {"byteLength", 72}});
    const auto accessors = static_cast<int>(gltf["accessors"].size());
    // glTF requires min and max on a POSITION accessor, and a loader may take the bounds from them
    // without reading the vertices. They must therefore match the corners written above.
    gltf["accessors"].push_back({{"bufferView", views},
                                 {"componentType", 5126},
                                 {"count", 8},
                                 {"type", "VEC3"},
                                 {"min", {b.low[0], b.low[1], b.low[2]}},
                                 {"max", {b.high[0], b.high[1], b.high[2]}}});
    gltf["accessors"].push_back(
        {{"bufferView", views + 1}, {"componentType", 5123}, {"count", 36}, {"type", "SCALAR"}});
    Json primitive = {{"attributes", {{"POSITION", accessors}}}, {"indices", accessors + 1}};
    // A negative material leaves the key out, which in glTF means the default material.
    if (material >= 0) primitive["material"] = material;
    gltf["meshes"].push_back({{"primitives", Json::array({primitive})}});
    return static_cast<int>(gltf["meshes"].size()) - 1;
}

// The scene already names node 0, though the node list starts empty, so the result is valid only
// once a node is pushed. Material 0 is the only one there is, and buffers stays empty for
// write_glb to fill.
Json empty_gltf() {
    return {
        {"asset", {{"version", "2.0"}, {"generator", "glb_fixtures"}}},
        {"scene", 0},
        {"scenes", Json::array({{{"nodes", Json::array({0})}}})},
        {"nodes", Json::array()},
        {"meshes", Json::array()},
        {"materials",
         Json::array({{{"pbrMetallicRoughness", {{"baseColorFactor", {0.8, 0.2, 0.1, 1.0}}}}}})},
        {"accessors", Json::array()},
        {"bufferViews", Json::array()},
        {"buffers", Json::array()}};
}

// Copies the number in the host's byte order; GLB fields are little-endian, so the tool has to run
// on a little-endian host.
void put_u32(std::string& out, uint32_t v) {
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}

// Takes the document and bytes by value, so the padding and the buffer entry never reach the
// caller's copies. With external_buffer the bytes are used only for their length: the JSON points
// to a file that is not written here.
bool write_glb(const std::filesystem::path& path, Json gltf, std::vector<uint8_t> bin,
               bool external_buffer = false) {
    while (bin.size() % 4) bin.push_back(0);
    if (external_buffer) {
        gltf["buffers"].push_back({{"uri", "outside.bin"}, {"byteLength", bin.size()}});
    } else {
        gltf["buffers"].push_back({{"byteLength", bin.size()}});
    }
    // Dumped only after the buffer entry is in. GLB chunks must end on a 4-byte boundary, and the
    // JSON is padded with spaces because a parser skips them, where zero bytes would be invalid.
    std::string json = gltf.dump();
    while (json.size() % 4) json.push_back(' ');
    std::string out = "glTF";
    put_u32(out, 2);
    const bool with_bin = !external_buffer;
    // The total covers the 12-byte file header and an 8-byte header per chunk: 600 bytes of JSON
    // and one box of 168 make 12 + 8 + 600 + 8 + 168 = 796.
    put_u32(out, static_cast<uint32_t>(12 + 8 + json.size() + (with_bin ? 8 + bin.size() : 0)));
    put_u32(out, static_cast<uint32_t>(json.size()));
    put_u32(out, 0x4E4F534A);  // "JSON"
    out += json;
    if (with_bin) {
        put_u32(out, static_cast<uint32_t>(bin.size()));
        put_u32(out, 0x004E4942);  // "BIN\0"
        out.append(reinterpret_cast<const char*>(bin.data()), bin.size());
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << out;
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: glb_fixtures <fixture dir>\n";
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    const std::filesystem::path good = root / "models" / "assets" / "models";
    const std::filesystem::path bad = root / "bad_models" / "assets" / "models";
    bool ok = true;

    {  // A figure 1 x 2 x 1, placed off centre by its parent node: fitting must undo that.
        Json g = empty_gltf();
        std::vector<uint8_t> bin;
        const int mesh = add_box_mesh(g, bin, {{-0.5F, 0, -0.5F}, {0.5F, 2, 0.5F}}, 0);
        // The child index 1 refers to the node pushed next. The shift puts the box at x 4.5 to 5.5
        // and y 1 to 3, so a loader that ignores parent transforms gets a visibly different place.
        g["nodes"].push_back({{"translation", {5.0, 1.0, 0.0}}, {"children", {1}}});
        g["nodes"].push_back({{"mesh", mesh}});
        // Using &= lets the remaining files be written after a failure, which is reported once at
        // the end.
        ok &= write_glb(good / "mini_judge2.glb", g, bin);
    }
    {  // Scenery of two parts: the first found (depth first) is a unit cube, the second taller.
        Json g = empty_gltf();
        std::vector<uint8_t> bin;
        const int cube = add_box_mesh(g, bin, {{-0.5F, 0, -0.5F}, {0.5F, 1, 0.5F}}, 0);
        const int tall = add_box_mesh(g, bin, {{-0.25F, 0, -0.25F}, {0.25F, 3, 0.25F}}, -1);
        // The order of the children makes the cube the first mesh found; swapping them would
        // change what the fixture tests.
        g["nodes"].push_back({{"children", {1, 2}}});
        g["nodes"].push_back({{"mesh", cube}});
        g["nodes"].push_back({{"mesh", tall}, {"translation", {2.0, 0.0, 0.0}}});
        ok &= write_glb(good / "scenery_deadwood2.glb", g, bin);
    }
    for (const char* name : {"structure_stronghold", "scenery_relic"}) {
        Json g = empty_gltf();
        std::vector<uint8_t> bin;
        const int mesh = add_box_mesh(g, bin, {{-0.4F, 0, -0.4F}, {0.4F, 1, 0.4F}}, 0);
        g["nodes"].push_back({{"mesh", mesh}});
        ok &= write_glb(good / (std::string(name) + ".glb"), g, bin);
    }

    {  // Not a model at all.
        // This file bypasses write_glb, which otherwise creates the folder. Its text starts with
        // the right four magic bytes, so a check of those alone does not reject it.
        std::filesystem::create_directories(bad);
        std::ofstream(bad / "mini_rider.glb", std::ios::binary) << "glTF but not really";
    }
    {  // Nodes that hold each other.
        Json g = empty_gltf();
        std::vector<uint8_t> bin;
        const int mesh = add_box_mesh(g, bin, {{0, 0, 0}, {1, 1, 1}}, 0);
        g["nodes"].push_back({{"mesh", mesh}, {"children", {1}}});
        // Node 0 holds node 1 and node 1 holds node 0, so a walk that neither marks visited nodes
        // nor limits its depth would never end.
        g["nodes"].push_back({{"children", {0}}});
        ok &= write_glb(bad / "mini_lantern.glb", g, bin);
    }
    {  // An accessor that claims far more vertices than its buffer holds.
        Json g = empty_gltf();
        std::vector<uint8_t> bin;
        const int mesh = add_box_mesh(g, bin, {{0, 0, 0}, {1, 1, 1}}, 0);
        // Accessor 0 is the position accessor, the first one add_box_mesh pushes. At 12 bytes a
        // vertex it now claims 1,200,000 bytes from a view of 96.
        g["accessors"][0]["count"] = 100000;
        g["nodes"].push_back({{"mesh", mesh}});
        ok &= write_glb(bad / "mini_mortar.glb", g, bin);
    }
    {  // Its buffer lives in another file.
        Json g = empty_gltf();
        std::vector<uint8_t> bin;
        const int mesh = add_box_mesh(g, bin, {{0, 0, 0}, {1, 1, 1}}, 0);
        g["nodes"].push_back({{"mesh", mesh}});
        ok &= write_glb(bad / "mini_bell.glb", g, bin, true);
    }
    if (!ok) {
        std::cerr << "glb_fixtures: could not write every file\n";
        return 1;
    }
    return 0;
}
