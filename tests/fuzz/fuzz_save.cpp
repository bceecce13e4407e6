// Feeds arbitrary bytes to the saved-match reader as one save file: loading must never crash,
// hang or throw, and a save it finds playable must save and load back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/local_session.h"
#include "net/match_store.h"
#include "rules/base/canon.h"
#include "rules/content/content_db.h"
#include "tests/fuzz/longest_input.h"
#include "tests/support/fake_ports.h"

namespace {

const Value& content() {
    static const Value loaded = Val::get(ContentDb::load_all(SO_CONTENT_DIR), "data");
    return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LongestInput::note("fuzz_save", size);
    TestPorts::FakePorts fake;
    const NetPorts ports = fake.ports();
    const std::string id = "1700000000-1";
    fake.files.put(MatchStore::path_of(ports, id),
                   std::string(reinterpret_cast<const char*>(data), size));
    const MatchStore::Loaded loaded = MatchStore::load_match(ports, id, content());
    if (loaded.playable() != (loaded.session != nullptr)) std::abort();
    if (loaded.playable() && !loaded.problems.empty()) std::abort();
    MatchStore::list_all(ports, content());
    if (!loaded.session) return 0;
    const std::string before = Canon::hash_of(loaded.session->state());
    if (!loaded.session->save()) std::abort();
    const MatchStore::Loaded again = MatchStore::load_match(ports, id, content());
    if (again.status != MatchStore::CURRENT || !again.session) std::abort();
    if (Canon::hash_of(again.session->state()) != before) std::abort();
    return 0;
}
