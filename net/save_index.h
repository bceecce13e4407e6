// The listing of saved matches kept between draws: each file's SavedMatchEntry, reread only
// when the file itself changed, so that a menu redraw costs a directory listing.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "net/ports.h"
#include "rules/base/value.h"

class SaveIndex {
  public:
    // The content must outlive the index.
    SaveIndex(const NetPorts& ports, const Value& content);

    // Equals `list_all` of MatchStore: one SavedMatchEntry per save, newest first.
    Value list();
    // Drops what is held for the match, so that the next list reads its file again: after a
    // delete, an adoption or an open that found something else than was listed.
    void forget(const std::string& match_id);

    const NetPorts& ports() const { return ports_; }
    const Value& content() const { return *content_; }
    // How many saves were read and checked, for tests and benchmarks.
    int64_t reads() const { return reads_; }

  private:
    struct Held {
        FileStat stat;
        Value entry;
    };

    NetPorts ports_;
    const Value* content_;
    std::map<std::string, Held> held_;
    int64_t reads_ = 0;
};
