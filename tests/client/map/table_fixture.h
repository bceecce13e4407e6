// The 6 x 6 table fixture (eight terrains, a five-cell river, two starts, two relics) and map
// builders for the table tests.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "client/map/mini_library.h"
#include "client/map/scene/mesh_data.h"
#include "client/ui/ui_kit.h"
#include "rules/base/value.h"
#include "rules/map/map_gen.h"
#include "tests/support/test_data.h"

namespace TableFixture {

inline const Value& board() {
    static const Value board = TestData::read_fixture("table/board_6x6.json");
    return board;
}
inline const Value& content() {
    return Val::get(board(), "content");
}
inline const Value& map() {
    return Val::get(board(), "map");
}

// A map of the fixture's terrains, every cell of terrain number `fill`.
inline Value plain_map(int64_t width, int64_t height, int64_t fill = 1) {
    Value m = map();
    m["width"] = width;
    m["height"] = height;
    m["terrain"] = Value::array();
    for (int64_t i = 0; i < width * height; ++i) m["terrain"].push_back(fill);
    m["rivers"] = Value::array();
    m["starts"] = Value::array();
    m["relics"] = Value::array();
    return m;
}

// Generated maps of the shipped content whose tables are pinned to the bit.
struct GeneratedMap {
    int64_t seed, seats;
    const char* size;
};
inline Value generated_map(const GeneratedMap& g) {
    return MapGen::generate(g.seed, g.seats, TestData::shipped_content(), g.size);
}

// A 64-bit FNV-1a digest of bytes, for pinning what must not move by a bit.
struct Digest {
    uint64_t value = 14695981039346656037ULL;
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 1099511628211ULL;
    }
    template <typename T>
    void add(const std::vector<T>& list) {
        const uint64_t count = list.size();
        add(&count, sizeof count);
        if (!list.empty()) add(list.data(), list.size() * sizeof(T));
    }
    void add(const MeshData& mesh) {
        add(mesh.positions);
        add(mesh.normals);
        add(mesh.colors);
        add(mesh.uvs);
        add(mesh.indices);
    }
};

// While alive, models come from a fixture folder ("models", "bad_models", or one without any)
// and the model cache starts empty.
struct ModelRoot {
    explicit ModelRoot(const char* folder) {
        UiKit::use_packaged_root(QStringLiteral(SO_FIXTURE_DIR "/table/") +
                                 QString::fromUtf8(folder));
        MiniLibrary::_clear_cache();
    }
    ~ModelRoot() {
        UiKit::use_packaged_root({});
        MiniLibrary::_clear_cache();
    }
    ModelRoot(const ModelRoot&) = delete;
    ModelRoot& operator=(const ModelRoot&) = delete;
};

}  // namespace TableFixture
