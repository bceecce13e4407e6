// The still 3D scene behind the home screen: a small two-seat map from a fixed seed with a
// stronghold on the first capital, the relics and up to three miniatures beside it, seen through
// a fixed camera that shifts aside for the menu column.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <QPointer>

#include "client/map/hex_map_view.h"
#include "rules/base/value.h"

class MenuBackdrop : public HexMapView {
    Q_OBJECT
  public:
    // One above the world preview's first seed.
    static constexpr int64_t SEED = 20261125;
    static constexpr std::array<std::string_view, 3> ARMY = {"writ_bearers", "oath_riders",
                                                             "lantern_wardens"};
    // The miniatures' turns about the vertical axis, in radians, in the order of ARMY.
    static constexpr std::array<double, 3> TURNS = {-0.4, 0.0, 0.4};
    static constexpr double FOV = 35.0;

    explicit MenuBackdrop(const Value& content, QWidget* parent = nullptr);

    // The width in 2D units that the menu covers on the right; re-aims the camera. Invokable,
    // as the home screen holds its backdrop as a plain widget.
    Q_INVOKABLE void set_room(double right);
    double room() const { return room_; }
    // The sideways shift of the view in 3D units for the room and the view's height.
    double h_offset() const { return camera().offset; }
    int64_t capital() const { return capital_; }
    // The free cells beside the capital that the ARMY miniatures take, in order (a miniature
    // stands there only when its model loads).
    const std::vector<int64_t>& army_cells() const { return army_cells_; }
    // The miniatures placed, the stronghold first, then the relics, then the army.
    std::vector<SceneNode*> placed() const;

    // The capital's passable neighbours that are not "deadwood", at most three, in neighbour
    // order.
    static std::vector<int64_t> free_cells(const Value& map, const Value& content, int64_t capital);
    // The offset that moves the scene out from under `room` units of a view `height` units high.
    static double offset_for(double room, double height);

    // Builds the backdrop on another map (the generated one at first).
    void show_map(const Value& map, const Value& content);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void _place(std::string_view model, double height, int64_t cell, double turn);
    void _aim();

    double room_ = 0;
    int64_t capital_ = -1;
    std::vector<int64_t> army_cells_;
    std::vector<QPointer<SceneNode>> placed_;
};
