// The records of finished local matches and the records sheet made from them: standings per
// faction over the human seats, totals and recent matches.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/ports.h"
#include "rules/base/value.h"

class LocalSession;

namespace Records {

inline constexpr int64_t VERSION = 1;
inline constexpr int64_t KEEP = 500;

// Adds the finished match (not the tutorial, with a human seat, not yet recorded); true when an
// entry was added and written.
bool record(const NetPorts& ports, const LocalSession& session);
// Records every finished playable saved match not yet recorded; the number added.
int64_t backfill(const NetPorts& ports, const Value& content);
// The same over a listing already made (SavedMatchEntry rows): one read of the records, a load
// only of the finished playable saves not yet recorded, and at most one write.
int64_t backfill(const NetPorts& ports, const Value& content, const Value& entries);
// The RecordEntry of the session's match.
Value entry_for(const LocalSession& session);
// StandingRows, best first; entries of another shape are passed over.
Value standings(const Value& entries, std::string_view preset = "");
// {"played", "wins", "win_pct"}.
Value totals(const Value& entries, std::string_view preset = "");
// The newest `count` entries of the preset, newest first.
Value recent(const Value& entries, std::string_view preset = "", int64_t count = 5);
// The file's entries, oldest first; none when the file is missing or unreadable.
Value load_all(const NetPorts& ports);
void clear(const NetPorts& ports);

// Wins as a whole percentage of played, rounded half up.
int64_t win_pct(int64_t wins, int64_t played);
// Whether the entry has every key of a RecordEntry and its seats, with their kinds.
bool is_entry(const Value& entry);

}  // namespace Records
