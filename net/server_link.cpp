// The request plumbing of both server clients: deadlines on the scheduler, failover, the queue.
#include "net/server_link.h"

#include <algorithm>
#include <iterator>

#include "net/wire.h"

// --- Exchange --------------------------------------------------------------------------------

Exchange::Exchange(const NetPorts& ports, double timeout_seconds, int64_t max_body)
    : ports_(ports), timeout_(timeout_seconds), max_body_(max_body) {}

Exchange::~Exchange() {
    // Drops a running request without calling its done callback.
    cancel();
}

bool Exchange::send(const std::string& method, const std::string& url, const Headers& headers,
                    const std::string& body, Done done) {
    // A new send replaces the one in flight, whose callback is dropped uncalled.
    cancel();
    if (!ports_.http || !ports_.scheduler) return false;
    HttpRequest request;
    request.method = method;
    request.url = url;
    request.headers = headers;
    request.body = body;
    request.max_body = max_body_;
    // Each request captures its own number. cancel and _finish raise the counter, so a late answer
    // or timer from an earlier request no longer matches and is ignored.
    const uint64_t generation = ++generation_;
    std::weak_ptr<int> alive = alive_;
    const uint64_t id = ports_.http->send(request, [this, alive, generation](HttpAnswer answer) {
        // alive is tested first because the other conditions read members, which are gone once the
        // Exchange is destroyed.
        if (alive.expired() || generation != generation_ || request_ == 0) return;
        _finish(answer.status, std::move(answer.body));
    });
    // done is stored only after this check, so a request that did not start cannot call it.
    if (id == 0) return false;
    request_ = id;
    done_ = std::move(done);
    deadline_ = ports_.scheduler->after(timeout_, [this, alive, generation] {
        if (alive.expired() || generation != generation_ || request_ == 0) return;
        // This timer has already fired, so its id is cleared to keep _finish from cancelling it.
        deadline_ = 0;
        ports_.http->cancel(request_);
        _finish(0, "");
    });
    return true;
}

void Exchange::cancel() {
    ++generation_;
    if (request_ != 0 && ports_.http) ports_.http->cancel(request_);
    if (deadline_ != 0 && ports_.scheduler) ports_.scheduler->cancel(deadline_);
    request_ = 0;
    deadline_ = 0;
    done_ = nullptr;
}

// The single end for both answers and deadlines. All request state is cleared before done runs, so
// done may call send again on this Exchange, as ActionQueue does when it moves to the next
// address.
void Exchange::_finish(int64_t status, std::string body) {
    if (deadline_ != 0) ports_.scheduler->cancel(deadline_);
    deadline_ = 0;
    request_ = 0;
    ++generation_;
    // A body of exactly max_body_ bytes is accepted; one byte more turns the answer into status 0
    // with no text.
    if (static_cast<int64_t>(body.size()) > max_body_ || status < 0) {
        status = 0;
        body.clear();
    }
    // Moved to a local first, since a send from inside the callback assigns done_ anew.
    Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(status, std::move(body));
}

// --- ActionQueue -----------------------------------------------------------------------------

ActionQueue::ActionQueue(const NetPorts& ports, double timeout_seconds, int64_t max_body,
                         Hooks hooks)
    : ports_(ports), hooks_(std::move(hooks)), exchange_(ports, timeout_seconds, max_body) {}

void ActionQueue::push(RequestJob job) {
    queue_.push_back(std::move(job));
    pump();
}

void ActionQueue::pump() {
    // One job is in flight at a time; _answered pumps again for the next.
    if (in_flight_ || queue_.empty()) return;
    if (!hooks_.attached()) {
        // Several pushes within a frame share one deferred pump. If the program is still not
        // attached when it runs, it defers itself again.
        if (pump_due_ || !ports_.scheduler) return;
        pump_due_ = true;
        std::weak_ptr<int> alive = alive_;
        ports_.scheduler->end_of_frame([this, alive] {
            if (alive.expired()) return;
            pump_due_ = false;
            pump();
        });
        return;
    }
    _send_head();
}

void ActionQueue::_send_head() {
    const std::vector<std::string> servers = hooks_.servers();
    // A base that has left the list gets nothing more, the token least of all.
    if (!base_.empty() && std::find(servers.begin(), servers.end(), base_) == servers.end()) {
        base_.clear();
        position_ = 0;
    }
    // The fixed base wins; otherwise position_ picks the candidate. With no base, two servers and
    // position_ 1, the second is tried, and an empty list gives "", which fails the queue.
    const std::string base = !base_.empty()               ? base_
                             : position_ < servers.size() ? servers[position_]
                                                          : std::string();
    if (base.empty()) {
        _fail();
        return;
    }
    hooks_.sending();
    // The job stays at the front of the queue until some server answers, so a failover can send it
    // again.
    const RequestJob& job = queue_.front();
    sent_to_ = base;
    in_flight_ = true;
    // A GET goes out with no body, where an empty Value would otherwise be sent as the text
    // "null".
    const std::string body = job.method == "GET" ? std::string() : body_text(job.body);
    const bool started =
        exchange_.send(job.method, base + job.path, hooks_.headers(), body,
                       [this](int64_t status, std::string text) { _answered(status, text); });
    if (!started) {
        in_flight_ = false;
        _fail();
        return;
    }
    hooks_.changed();
}

void ActionQueue::_answered(int64_t status, std::string body) {
    in_flight_ = false;
    if (queue_.empty()) return;
    if (status == 0) {
        // Only an unfixed base fails over. With three servers, position_ goes 0, 1, 2, and silence
        // from the third fails the queue; silence from a fixed base fails it at once.
        if (base_.empty() && position_ + 1 < hooks_.servers().size()) {
            ++position_;
            _send_head();
        } else {
            _fail();
        }
        return;
    }
    // Any nonzero status fixes the base, even a refusal, since it proves that the server answers.
    if (base_.empty()) base_ = sent_to_;
    // Taken off the queue before the hooks run, so a hook that pushes another job cannot have this
    // one sent again.
    RequestJob job = std::move(queue_.front());
    queue_.pop_front();
    const Value answer = Wire::answer_map(body);
    if (status == 200)
        hooks_.accepted(job, answer);
    else
        hooks_.refused(job, status, answer);
    hooks_.changed();
    pump();
}

void ActionQueue::_fail() {
    // Every waiting job is dropped, not just the head. The queue, base and position are reset
    // before the hook is called, so a job pushed from it starts over at the first address.
    std::vector<RequestJob> dropped(std::make_move_iterator(queue_.begin()),
                                    std::make_move_iterator(queue_.end()));
    queue_.clear();
    base_.clear();
    position_ = 0;
    hooks_.failed(std::move(dropped));
}

std::string ActionQueue::base() const {
    if (base_.empty()) return base_;
    // Only hides a base that has left the list; _send_head is what clears it.
    const std::vector<std::string> servers = hooks_.servers();
    return std::find(servers.begin(), servers.end(), base_) == servers.end() ? std::string()
                                                                             : base_;
}

std::string body_text(const Value& body) {
    try {
        // Compact text on one line; should dumping still throw, an empty object is sent instead.
        return body.dump(-1, ' ', false, Value::error_handler_t::replace);
    } catch (...) {
        return "{}";
    }
}
