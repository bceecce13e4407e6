// The skills sheet: one part per character, its card and, while it has a point or a drafted
// skill, the skills it may learn.
#include "client/match/character_skills_sheet.h"

#include <algorithm>

#include <QResizeEvent>
#include <QStringList>

#include "client/app/screen_shape.h"
#include "client/match/match_cards.h"
#include "client/match/order_draft.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_kit.h"
#include "rules/military/armies.h"

namespace {

// Builds the skills sheet for one army and writes each choice into the order draft. rebuild()
// finds the army, looks up its lord and hero and hands each one found to _character(), which draws
// the card, a status line and the skill options. Pressing an option changes the draft and runs
// rebuild() again, so the buttons keep no state of their own: the draft decides what shows as
// picked.
QString name_of(const Value& record) {
    return UiKit::t(QString::fromStdString(Val::get_text(record, "name_key")));
}

}  // namespace

CharacterSkillsSheet::CharacterSkillsSheet(QWidget* parent) : ArmyDraftSheet(parent) {
    setObjectName(QStringLiteral("skills_sheet"));
}

void CharacterSkillsSheet::rebuild() {
    // Names, units and skills are all looked up in the content, so until it is set the sheet stays
    // as it is.
    if (!content_) return;
    const Value& content = *content_;
    const Value* found = nullptr;
    // begin_column() hands the army back through `found`. If that stays null the method stops on
    // the next line, so everything below can rely on a real army.
    KitBox* col = begin_column("SKILLS_GONE", found);
    if (!found) return;
    const Value army = *found;
    col->add(MatchCards::header(QStringLiteral("army"),
                                UiKit::t("SKILLS_TITLE", {{"id", army_id_}}),
                                UiKit::seat_color(Val::get_int(army, "owner", -1))));
    const Value* lord = Armies::character_of(army, "lord", content);
    const Value* hero = Armies::character_of(army, "hero", content);
    // Adds an expanding holder with stretch 1 and returns the scroll column inside it. In the
    // sheet's own column it takes the spare height, so the closing button stays outside the
    // scrolling part; in the wide row two equal stretches share the width.
    auto scrolling = [](KitBox* into) {
        auto* holder = new QWidget;
        holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        into->add(holder, 1);
        return UiKit::scroll_column(holder, 6);
    };
    if (!lord && !hero) {
        scrolling(col)->add(UiKit::label(UiKit::t("SKILLS_EMPTY"), UiKit::BODY, UiKit::DIM, true));
    } else if (wide_ && lord && hero) {
        // Halves are used only when both characters exist. A lord alone on a wide screen falls
        // through to the single column below.
        KitBox* halves = col->add(UiKit::row(20), 1);
        _character(scrolling(halves), "lord", *lord);
        _character(scrolling(halves), "hero", *hero);
    } else {
        KitBox* body = scrolling(col);
        if (lord) _character(body, "lord", *lord);
        if (hero) _character(body, "hero", *hero);
    }
    // Closing has nothing to save, since each press on an option has already changed the draft.
    col->add(UiKit::button(
                 UiKit::t("MATCH_DONE"), [this] { Q_EMIT closed(); }, true))
        ->setObjectName(QStringLiteral("MATCH_DONE"));
}

void CharacterSkillsSheet::_character(KitBox* into, std::string_view kind, const Value& squad) {
    const Value& content = *content_;
    const Value& skills = Val::get_map(content, "skills");
    const Value& unit = Val::get_map(Val::get_map(content, "units"), Val::get_text(squad, "unit"));
    const std::string own_name = Val::get_text(squad, "name");
    // The press handlers below run after this call has returned, so they capture this owned string
    // and not the string_view, which would not keep its text alive.
    const std::string kind_text(kind);
    // A squad without a name of its own takes the unit's name, which then stands as both name and
    // title. The level is the rank plus one, so rank 2 reads as level 3.
    const Value values = {
        {"name", (own_name.empty() ? name_of(unit) : UiKit::t(QString::fromStdString(own_name)))
                     .toStdString()},
        {"title", name_of(unit).toStdString()},
        {"kind",
         UiKit::t(QStringLiteral("CHARACTER_") + QString::fromStdString(kind_text).toUpper())
             .toStdString()},
        {"level", Val::get_int(squad, "rank") + 1},
        {"aura", UiKit::effects_text(Val::get_map(unit, "aura")).toStdString()}};
    KitPanel* card = into->add(UiKit::card(UiKit::EDGE_DIM));
    card->setObjectName(QStringLiteral("character/") + QString::fromStdString(kind_text));
    auto* inner = UiKit::column(6);
    card->layout()->addWidget(inner);
    inner->add(UiKit::title(UiKit::t("CHARACTER_LINE", values), UiKit::LEAD, UiKit::EDGE, true));
    inner->add(UiKit::label(UiKit::t("CHARACTER_AURA", values), UiKit::SMALL, UiKit::TEXT, true));
    const Value& learned = Val::get_list(squad, "skills");
    if (learned.empty()) {
        inner->add(UiKit::label(UiKit::t("SKILLS_NONE_LEARNED"), UiKit::FINE, UiKit::DIM, true));
    } else {
        QStringList names;
        // A learned id that the content does not hold is left out of the line.
        for (const Value& id : learned)
            if (const Value* skill = Val::find(skills, Val::to_text(id))) names << name_of(*skill);
        inner->add(
            UiKit::label(UiKit::t("SKILLS_LEARNED",
                                  {{"skills", names.join(QStringLiteral(", ")).toStdString()}}),
                         UiKit::SMALL, UiKit::GOOD, true));
    }
    const std::string drafted = draft_->skill_of(army_id_, kind);
    // A drafted id that the content does not hold gives null, and from here on counts as no
    // drafted skill.
    const Value* drafted_skill = drafted.empty() ? nullptr : Val::find(skills, drafted);
    const int64_t points = Armies::skill_points(squad, content);
    KitLabel* line = nullptr;
    // The order of the cases matters: a drafted skill comes before open points. With neither, rank
    // 0 or 1 reads as locked, and rank 2 or more as all spent.
    if (drafted_skill) {
        line = UiKit::label(
            UiKit::t("SKILLS_DRAFTED", {{"skill", name_of(*drafted_skill).toStdString()}}),
            UiKit::SMALL, UiKit::EDGE, true);
    } else if (points > 0) {
        line = UiKit::label(UiKit::t("SKILLS_POINTS", {{"n", points}}), UiKit::SMALL, UiKit::GOOD,
                            true);
    } else if (Val::get_int(squad, "rank") < 2) {
        line = UiKit::label(UiKit::t("SKILLS_LOCKED"), UiKit::FINE, UiKit::DIM, true);
    } else {
        line = UiKit::label(UiKit::t("SKILLS_ALL_SPENT"), UiKit::FINE, UiKit::DIM, true);
    }
    line->setObjectName(QStringLiteral("points"));
    inner->add(line);
    // A drafted skill keeps the options on show even with no points left, so that the choice can
    // still be taken back.
    if (points <= 0 && !drafted_skill) return;
    // The content's `skill_order` decides both the order and the choice of options: a skill
    // missing from that list is not offered.
    for (const Value& entry : Val::get_list(content, "skill_order")) {
        const std::string id = Val::to_text(entry);
        if (std::find(learned.begin(), learned.end(), entry) != learned.end()) continue;
        const Value& skill = Val::get_map(skills, id);
        if (!Armies::skill_matches(skill, kind)) continue;
        const bool picked = id == drafted;
        KitButton* option = MatchCards::small(UiKit::button(
            UiKit::t("SKILLS_OPTION",
                     {{"name", name_of(skill).toStdString()},
                      {"desc", UiKit::t(QString::fromStdString(Val::get_text(skill, "desc_key")))
                                   .toStdString()}}),
            [this, kind_text, id, picked] {
                if (picked) {
                    draft_->clear_skill(army_id_, kind_text);
                } else {
                    draft_->set_skill(army_id_, kind_text, id);
                }
                // Redraws the whole sheet, because the status line and the highlight of the other
                // options depend on the draft too.
                rebuild();
            },
            picked));
        option->setMinimumHeight(UiKit::px(UiKit::TOUCH));
        option->setObjectName(
            QStringLiteral("skill/%1/%2")
                .arg(QString::fromStdString(kind_text), QString::fromStdString(id)));
        into->add(option);
    }
}
