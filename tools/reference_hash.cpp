// Replays the reference match and the golden matches: --check fails on any difference from the
// stored hashes, --write stores the new ones (the REFERENCE_HASH line and the golden file).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ai/match_runner.h"
#include "tools/shipped_content.h"

namespace {

// Both paths point into the source tree. The header is edited as plain text, so a new
// REFERENCE_HASH counts only after a rebuild; until then this program still compares with the
// digest it was compiled with.
const std::string HEADER = std::string(SO_SOURCE_DIR) + "/ai/match_runner.h";
const std::string GOLDEN = std::string(SO_SOURCE_DIR) + "/tests/support/golden_matches.json";

// Binary mode keeps line endings as they are, so writing the header back changes nothing but the
// digest. When the file cannot be opened, text is left untouched.
bool read_file(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

bool write_file(const std::string& path, const std::string& text) {
    // The new text goes to a sibling file first, so a write that fails part way leaves the real
    // file as it was.
    const std::string temp = path + ".tmp";
    {
        // The inner scope closes the stream, which flushes it, before the rename below moves the
        // file into place.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!(out << text)) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

// Swaps the quoted digest after "REFERENCE_HASH =" for the new one; false when not found.
bool replace_reference(std::string& header, const std::string& hash) {
    const std::size_t name = header.find("REFERENCE_HASH =");
    if (name == std::string::npos) return false;
    const std::size_t open = header.find('"', name);
    // A missing opening quote is passed on as npos, so the one test below covers both quotes.
    const std::size_t close = open == std::string::npos ? open : header.find('"', open + 1);
    if (close == std::string::npos) return false;
    // Only the text between the quotes is replaced: with open at 10 and close at 14, three
    // characters from 11 on go. The new digest may therefore differ in length.
    header.replace(open + 1, close - open - 1, hash);
    return true;
}

// The first round whose hash differs, 0 when both lists agree.
int64_t first_difference(const Value& want, const Value& got) {
    // The longer list sets the range, so extra rounds on either side are looked at too. Rounds are
    // reported from 1, which leaves 0 free for "no difference": for a,b,c against a,x,c the loop
    // stops at r = 1 and returns 2.
    const int64_t n = std::max(Val::size(want), Val::size(got));
    for (int64_t r = 0; r < n; ++r) {
        if (Val::at(want, r) != Val::at(got, r)) return r + 1;
    }
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage: reference_hash --check | --write\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return usage();
    const std::string mode = argv[1];
    if (mode != "--check" && mode != "--write") return usage();
    const bool write = mode == "--write";

    const std::optional<Value> shipped = ShippedContent::load();
    if (!shipped) return 1;
    const Value& content = *shipped;
    // Tracks errors reported by the matches, apart from changed hashes: with --write a changed
    // hash is expected, but an error still makes the exit code 1.
    bool clean = true;

    const Value reference =
        MatchRunner::play(MatchRunner::REFERENCE_MATCH, MatchRunner::REFERENCE_PRESET, content);
    const Value& hashes = Val::get_list(reference, "hashes");
    // The hash of the last round stands for the whole match; "none" avoids calling back() on an
    // empty list.
    const std::string hash = hashes.empty() ? "none" : Val::to_text(hashes.back());
    for (const Value& line : Val::get_list(reference, "errors")) {
        std::printf("reference error: %s\n", Val::to_text(line).c_str());
        clean = false;
    }
    const bool reference_same = hash == MatchRunner::REFERENCE_HASH;
    std::printf("reference match %lld: %s %s\n",
                static_cast<long long>(MatchRunner::REFERENCE_MATCH), hash.c_str(),
                reference_same ? "unchanged" : "CHANGED");

    std::string golden_text;
    // Parsing runs without exceptions, so an unreadable file and malformed JSON both end at the
    // list check below, which also guards the loop over golden["matches"].
    Value golden =
        read_file(GOLDEN, golden_text) ? Value::parse(golden_text, nullptr, false) : Value();
    if (!Val::is_list(Val::get(golden, "matches"))) {
        std::fprintf(stderr, "%s: no list of matches\n", GOLDEN.c_str());
        return 1;
    }
    bool golden_same = true;
    for (Value& entry : golden["matches"]) {
        std::vector<int64_t> levels;
        for (const Value& l : Val::get_list(entry, "levels")) levels.push_back(Val::to_int(l));
        const Value summary =
            MatchRunner::play(Val::get_int(entry, "number"), Val::get_text(entry, "preset"),
                              content, levels, Val::text_list(Val::get_list(entry, "styles")));
        for (const Value& line : Val::get_list(summary, "errors")) {
            std::printf("match %lld error: %s\n",
                        static_cast<long long>(Val::get_int(entry, "number")),
                        Val::to_text(line).c_str());
            clean = false;
        }
        // This has to run before the entry takes over the new hashes below, or the list would be
        // compared with itself.
        const int64_t differs =
            first_difference(Val::get_list(entry, "hashes"), Val::get_list(summary, "hashes"));
        std::printf("golden match %lld %s: %lld rounds, %s\n",
                    static_cast<long long>(Val::get_int(entry, "number")),
                    Val::get_text(entry, "preset").c_str(),
                    static_cast<long long>(Val::size(Val::get_list(summary, "hashes"))),
                    differs == 0
                        ? "unchanged"
                        : ("first differs after round " + std::to_string(differs)).c_str());
        golden_same = golden_same && differs == 0;
        // Updated in memory in both modes; --check returns before anything reaches the disk.
        entry["hashes"] = Val::get_list(summary, "hashes");
    }

    if (!write) return clean && reference_same && golden_same ? 0 : 1;
    std::string header;
    // The order matters: neither file is touched until the header has been read and its digest
    // found.
    if (!read_file(HEADER, header) || !replace_reference(header, hash) ||
        !write_file(HEADER, header) || !write_file(GOLDEN, golden.dump(2) + "\n")) {
        std::fprintf(stderr, "could not write %s or %s\n", HEADER.c_str(), GOLDEN.c_str());
        return 1;
    }
    std::printf("wrote %s and %s\n", HEADER.c_str(), GOLDEN.c_str());
    return clean ? 0 : 1;
}
