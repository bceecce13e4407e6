// The navigation rail: counts from the round's battles, the open choices and the offers made
// to the seat.
#include "client/match/nav_rail.h"

#include <algorithm>

#include <QFontMetrics>

#include "client/match/explain.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_kit.h"

// Turns the match state into counts and rebuilds a column of buttons from them. `show_badges`
// empties the rail, takes the numbers from the static `badges`, which needs no widget, and adds a
// button per table entry. A click changes nothing here: it emits a signal, and whoever is
// connected opens the section, report or menu. Captions are fitted last, because their widths can
// be measured only on finished labels.
NavRail::NavRail(QWidget* parent) : KitBox(QBoxLayout::TopToBottom, 8, parent) {
    setObjectName(QStringLiteral("nav_rail"));
}

NavRail::Badges NavRail::badges(const Value& view, const Value& events,
                                const std::vector<std::string>& open) {
    Badges b;
    const int64_t me = Val::get_int(view, "me", -1);
    b.battles = static_cast<int>(Val::size(Explain::battles(events, me)));
    // Research has its own badge and is taken out of the plans: three open choices with "research"
    // among them give study 1 and plans 2.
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
        button->setMinimumSize(UiKit::px(WIDTH), UiKit::px(WIDTH));
        button->setMaximumWidth(UiKit::px(WIDTH));
        add(button);
    }
    // The rail keeps its width: captions too long for it are all set at the one smaller size
    // that fits the longest, so they still read as one row of labels.
    QList<KitLabel*> captions;
    for (const KitButton* b : findChildren<KitButton*>(QString(), Qt::FindDirectChildrenOnly))
        captions += b->findChildren<KitLabel*>(QString(), Qt::FindDirectChildrenOnly);
    // The width less 8 on both sides: 104 - 16 = 88 design units, scaled like the buttons.
    const double room = UiKit::pxf(WIDTH - 2 * 8);
    double scale = 1.0;
    // The smallest ratio wins: with 88 pixels of room, a caption 110 wide gives 0.8 for the whole
    // row. Starting at 1.0 means captions are never enlarged, and the floor of 1 avoids dividing
    // by zero on an empty text.
    for (const KitLabel* c : captions)
        scale = std::min(scale,
                         room / std::max(1, QFontMetrics(c->font()).horizontalAdvance(c->text())));
    if (scale < 1.0) {
        for (KitLabel* c : captions) {
            QFont font = c->font();
            // A font sized in points reports -1 here and keeps its size. Truncation rounds down,
            // so the result does not outgrow the room.
            if (font.pixelSize() > 0) font.setPixelSize(std::max(1, int(font.pixelSize() * scale)));
            c->setFont(font);
        }
    }
}
