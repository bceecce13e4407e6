// The sheet where an army's lord and hero choose the skill they learn this round.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "client/match/army_draft_sheet.h"
#include "rules/base/value.h"

class KitBox;
class OrderDraft;

class CharacterSkillsSheet : public ArmyDraftSheet {
    Q_OBJECT

  public:
    explicit CharacterSkillsSheet(QWidget* parent = nullptr);

  private:
    void rebuild() override;
    void _character(KitBox* into, std::string_view kind, const Value& squad);
};
