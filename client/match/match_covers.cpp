// The hand-off and waiting covers, the dispatch sound and the lord's voice.
#include "client/match/match_cards.h"

#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"

namespace MatchCards {

QWidget* handoff_cover(const Value&, int64_t, const Value&, std::function<void()>) {
    return UiKit::panel();
}
QWidget* waiting_cover(const std::vector<std::string>&, const QString&, std::function<void()>,
                       std::function<void()>) {
    return UiKit::panel();
}
Value _dispatch_choice(const Value&, const Value&, int64_t, const Value&) {
    return Value{{"sound", "dispatch"}, {"speaker", ""}, {"moment", ""}};
}
void dispatch_sound(const Value&, const Value&, int64_t, const Value&) {}
QString _army_speaker(const Value&, const Value&) {
    return {};
}
bool lord_says(const Value&, const Value&, const QString&) {
    return false;
}

}  // namespace MatchCards
