// The navigation rail: counts from the round's battles, the open choices and the offers made
// to the seat.
#include "client/match/nav_rail.h"

#include <algorithm>

#include <QFontMetrics>

#include "client/match/explain.h"
#include "client/ui/kit_button.h"
#include "client/ui/ui_kit.h"

NavRail::NavRail(QWidget* parent) : KitBox(QBoxLayout::TopToBottom, 8, parent) {
    setObjectName(QStringLiteral("nav_rail"));
}

NavRail::Badges NavRail::badges(const Value& view, const Value& events,
                                const std::vector<std::string>& open) {
    Badges b;
    const int64_t me = Val::get_int(view, "me", -1);
    b.battles = static_cast<int>(Val::size(Explain::battles(events, me)));
    b.study = std::count(open.begin(), open.end(), "research") > 0 ? 1 : 0;
    b.plans = static_cast<int>(open.size()) - b.study;
    for (const Value& offer : Val::get_list(view, "offers"))
        if (Val::get_int(offer, "to", -1) == me) ++b.offers;
    return b;
}

void NavRail::show_badges(const Value& view, const Value& events,
                          const std::vector<std::string>& open) {
    UiKit::clear(this);
    const Badges b = badges(view, events, open);
    struct Entry {
        const char* icon;
        const char* caption;
        const char* name;
        int badge;
        std::function<void()> action;
    };
    const Entry entries[] = {
        {"nav_research", "CMD_RESEARCH", "nav_research", b.study,
         [this] { Q_EMIT section_requested(QStringLiteral("research")); }},
        {"nav_command", "CMD_DOCTRINE", "nav_command", b.plans,
         [this] { Q_EMIT section_requested(QStringLiteral("doctrine")); }},
        {"nav_diplomacy", "CMD_DIPLOMACY", "nav_diplomacy", b.offers,
         [this] { Q_EMIT section_requested(QStringLiteral("diplomacy")); }},
        {"nav_dispatch", "MATCH_DISPATCH", "nav_dispatch", b.battles,
         [this] { Q_EMIT dispatch_requested(); }},
        {"nav_menu", "MATCH_MENU", "nav_menu", 0, [this] { Q_EMIT menu_requested(); }},
    };
    for (const Entry& e : entries) {
        KitButton* button =
            UiKit::nav_button(QString::fromLatin1(e.icon), UiKit::t(QString::fromLatin1(e.caption)),
                              e.action, e.badge);
        button->setObjectName(QString::fromLatin1(e.name));
        // At least WIDTH square, and wide enough that its caption is never cut.
        const QString caption = UiKit::t(QString::fromLatin1(e.caption));
        const int text = QFontMetrics(UiKit::bold_font(UiKit::FINE)).horizontalAdvance(caption);
        button->setMinimumSize(std::max(UiKit::px(WIDTH), text + UiKit::px(20)), UiKit::px(WIDTH));
        add(button);
    }
}
