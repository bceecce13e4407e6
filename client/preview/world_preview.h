// The world preview: one generated map on the table for browsing the generator by seed, seat
// count and size, with the map's fingerprint, the frame rate and the facts of a tapped hex. It
// loads a content copy of its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <QPointer>
#include <QString>
#include <QVector3D>

#include "client/app/screen.h"
#include "client/ui/ui_text.h"
#include "rules/base/value.h"

class HexMapView;
class Hud;
class TableCamera;

class WorldPreview : public Screen {
    Q_OBJECT
  public:
    static constexpr int64_t FIRST_SEED = 20261124;
    static constexpr std::array<int64_t, 4> SEAT_CHOICES{2, 4, 6, 8};
    static constexpr std::array<const char*, 3> SIZE_CHOICES{"small", "standard", "large"};

    explicit WorldPreview(QString content_dir = UiKit::packaged_path(QStringLiteral("content")),
                          QWidget* parent = nullptr);
    ~WorldPreview() override;

    void rebuild() override;

    int64_t seed() const { return seed_; }
    int64_t seats() const { return seats_; }
    const std::string& size() const { return size_; }
    const Value& map() const { return map_; }
    // Null after a failed content load.
    HexMapView* table() const;
    TableCamera* camera() const;
    Hud* hud() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void _show_map();
    void _new_map();
    void _next_seats();
    void _next_size();
    void _recenter();
    void _tapped(QVector3D origin, QVector3D direction);

    Value content_ = Value::object();
    Value map_ = Value::object();
    int64_t seed_ = FIRST_SEED;
    int64_t seats_ = 4;
    std::string size_ = "large";
    QPointer<HexMapView> table_;
    QPointer<TableCamera> camera_;
    QPointer<Hud> hud_;
};
