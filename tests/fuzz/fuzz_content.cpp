// Feeds arbitrary bytes to the content loader as the eleven files, split at each 0x01 byte:
// parsing and checking must never crash, hang or throw, whatever the files hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rules/base/canon.h"
#include "rules/content/content_db.h"
#include "tests/fuzz/longest_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LongestInput::note("fuzz_content", size);
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    Value files = Value::object();
    ContentDb::Problems problems;
    for (std::string_view name : ContentDb::FILES) {
        const size_t cut = rest.find('\x01');
        const std::string_view text = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        std::optional<Value> parsed =
            ContentDb::parse_file(std::string(name) + ".json", text, problems);
        // A file that failed to parse is checked as an empty one, to reach the checks anyway.
        files[std::string(name)] = parsed ? std::move(*parsed) : Value::object();
    }
    const Value result = ContentDb::validate(files);
    const bool ok = Val::get_bool(result, "ok");
    if (ok != Val::get_list(result, "errors").empty()) std::abort();
    if (!Val::get(result, "data").is_object()) std::abort();
    Canon::to_text(result);
    return 0;
}
