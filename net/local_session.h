// A match played on this device: hot-seat humans and bots, the local round loop, and saving the
// whole match after every change.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net/match_session.h"
#include "net/ports.h"
#include "net/state_migration.h"
#include "rules/base/value.h"

class LocalSession : public MatchSession {
  public:
    static constexpr int64_t SAVE_VERSION = StateMigration::SAVE_VERSION;
    // How often create draws another id number while the drawn one names an existing file.
    static constexpr int ID_DRAWS = 64;

    // A new match, already saved (a failed save is reported and the session still given). Null,
    // with the reason in *problem, when the setup refuses the config or the human seats are not
    // distinct seats. The content must outlive the session.
    static std::shared_ptr<LocalSession> create(const NetPorts& ports, const Value& content,
                                                const std::vector<std::string>& factions,
                                                const std::vector<int64_t>& human,
                                                const std::string& preset, int64_t level = 2,
                                                bool as_tutorial = false,
                                                const std::vector<std::string>& lords = {},
                                                std::string* problem = nullptr);
    // From an envelope the migration has upgraded and validated; null without a valid id and a
    // "state" map.
    static std::shared_ptr<LocalSession> from_save(const NetPorts& ports, const Value& data,
                                                   const Value& content);
    // The playable saved match, else null.
    static std::shared_ptr<LocalSession> load_match(const NetPorts& ports,
                                                    const std::string& match_id,
                                                    const Value& content);
    // The playable saved matches (SavedMatchEntry), newest first.
    static Value list_matches(const NetPorts& ports, const Value& content);
    static void delete_match(const NetPorts& ports, const std::string& match_id);

    // The session interface.
    std::vector<int64_t> human_seats() const override { return humans_; }
    Value view(int64_t player) const override;
    Value events(int64_t player) const override;
    std::shared_ptr<Value> draft(int64_t player) override;
    void save_draft(int64_t player) override;
    bool has_committed(int64_t player) const override;
    bool commit(int64_t player) override;
    bool is_tutorial() const override { return tutorial_; }
    bool can_finish() const override { return true; }
    void finish_with_bots() override;
    bool is_finished() const override;

    // Resolves rounds until the match is finished.
    void run_to_end();
    // Writes the envelope; true when written.
    bool save();
    // Why the last save failed, "" after a good one (or before any): the first save of a new
    // or adopted match fails before anyone can listen to `failed`.
    const std::string& save_problem() const { return save_problem_; }
    // The SaveEnvelope of the current fields.
    Value envelope() const;

    const std::string& id() const { return id_; }
    const Value& state() const { return state_; }
    int64_t master_seed() const { return master_seed_; }
    int64_t updated() const { return updated_; }
    int64_t bot_level() const { return bot_level_; }
    const Value& content() const { return *content_; }
    const NetPorts& ports() const { return ports_; }
    // Every event of the last resolved round, unfiltered.
    const Value& last_events() const { return events_; }

  private:
    LocalSession(const NetPorts& ports, const Value& content) : ports_(ports), content_(&content) {}

    // Plans the bots, resolves the round, saves, records a finished match and emits.
    void _resolve();
    bool _alive(int64_t seat) const;
    bool _is_human(int64_t seat) const;

    NetPorts ports_;
    const Value* content_;
    std::string id_;
    Value state_ = Value::object();
    std::vector<int64_t> humans_;
    int64_t master_seed_ = 0;
    int64_t updated_ = 0;
    int64_t bot_level_ = 2;
    bool tutorial_ = false;
    std::map<int64_t, std::shared_ptr<Value>> drafts_;
    std::set<int64_t> committed_;
    Value events_ = Value::array();
    std::string save_problem_;
};
