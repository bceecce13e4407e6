// The saved-match listing with one entry held per file, keyed by the file's size, time and id.
#include "net/save_index.h"

#include <set>

#include "net/match_store.h"

SaveIndex::SaveIndex(const NetPorts& ports, const Value& content)
    : ports_(ports), content_(&content) {}

Value SaveIndex::list() {
    Value rows = Value::array();
    const std::optional<std::vector<std::string>> names =
        ports_.files->list(MatchStore::dir(ports_));
    if (!names) {
        held_.clear();
        return rows;
    }
    std::set<std::string> seen;
    for (const std::string& name : *names) {
        const std::optional<std::string> id = MatchStore::id_of_file(name);
        if (!id) continue;
        seen.insert(*id);
        // Taken before the read: a change while reading leaves an older key, so a reread.
        const std::optional<FileStat> stat = ports_.files->stat(MatchStore::path_of(ports_, *id));
        auto it = held_.find(*id);
        if (stat && it != held_.end() && it->second.stat == *stat) {
            rows.push_back(it->second.entry);
            continue;
        }
        ++reads_;
        Value entry = MatchStore::entry_of(ports_, *id, *content_);
        if (stat)
            held_[*id] = Held{*stat, entry};
        else
            held_.erase(*id);
        rows.push_back(std::move(entry));
    }
    for (auto it = held_.begin(); it != held_.end();)
        it = seen.count(it->first) ? std::next(it) : held_.erase(it);
    MatchStore::sort_newest_first(rows);
    return rows;
}

void SaveIndex::forget(const std::string& match_id) {
    held_.erase(match_id);
}
