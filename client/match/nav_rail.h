// The column of five buttons beside the table (research, command, diplomacy, round report,
// menu) with their count badges.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "client/ui/kit_box.h"
#include "rules/base/value.h"

class NavRail : public KitBox {
    Q_OBJECT

  public:
    static constexpr double WIDTH = 104.0;

    // The badges of research, command, diplomacy and the round report.
    struct Badges {
        int study = 0;
        int plans = 0;
        int offers = 0;
        int battles = 0;
    };

    explicit NavRail(QWidget* parent = nullptr);

    static Badges badges(const Value& view, const Value& events,
                         const std::vector<std::string>& open);
    void show_badges(const Value& view, const Value& events, const std::vector<std::string>& open);

  Q_SIGNALS:
    void section_requested(const QString& section);
    void dispatch_requested();
    void menu_requested();
};
