// The settings sheet: the audio cards, the gameplay cards and the footer, drawn whole after
// every change and when the window turns.
#include "client/home/settings_screen.h"

#include <cmath>

#include <QVBoxLayout>

#include "client/app/game_settings.h"
#include "client/app/screen_shape.h"
#include "client/ui/kit_bar.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"

namespace {

// Slack for the limit tests of the steppers. Repeated steps of 0.1 gather rounding errors: ten of
// them add up to 0.9999999999999999, which must count as having reached 1.
constexpr double EPSILON = 0.001;

// Hands back the same pointer with its own type, so a widget can be named inside the call that
// adds it to a layout.
template <typename W>
W* keyed(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// "-" or "+": a square button one touch size each way, its glyph at heading size.
KitButton* step_button(const QString& glyph, const QString& name, std::function<void()> press,
                       bool enabled) {
    KitButton* b = UiKit::button(glyph, std::move(press));
    b->set_text_size(UiKit::HEADING);
    b->setFixedSize(UiKit::px(UiKit::TOUCH), UiKit::px(UiKit::TOUCH));
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    b->setEnabled(enabled);
    return keyed(b, name);
}

// "-", a bar of value out of full, "+".
KitBox* stepper(const QString& name, double value, double full, const QColor& color,
                std::function<void()> down, bool down_ok, std::function<void()> up, bool up_ok) {
    // The parts are named after the row: "music" gives "music/-", "music/bar" and "music/+". The
    // bar alone stretches, since the buttons have a fixed size.
    KitBox* row = UiKit::row(12);
    row->add(
        step_button(QStringLiteral("-"), name + QStringLiteral("/-"), std::move(down), down_ok), 0,
        Qt::AlignVCenter);
    row->add(keyed(UiKit::bar(value, full, color, 14), name + QStringLiteral("/bar")), 1,
             Qt::AlignVCenter);
    row->add(step_button(QStringLiteral("+"), name + QStringLiteral("/+"), std::move(up), up_ok), 0,
             Qt::AlignVCenter);
    return row;
}

// Returns the outer panel for the caller to place and points `inside` at the column that takes the
// content, so `inside` may be used only after this call.
KitPanel* card(KitBox*& inside) {
    KitPanel* c = UiKit::card();
    inside = UiKit::column(10);
    c->layout()->addWidget(inside);
    return c;
}

KitButton* choice(const QString& text, const QString& name, bool current,
                  std::function<void()> press) {
    return keyed(UiKit::button(text, std::move(press), current), name);
}

}  // namespace

SettingsScreen::SettingsScreen(QWidget* parent) : QWidget(parent) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
}

// Everything _draw reads is stored before it runs. A later call replaces both values, so opening
// again without `tools` drops that button.
void SettingsScreen::open(std::array<double, 2> padding, std::function<void()> tools) {
    padding_ = padding;
    tools_ = std::move(tools);
    opened_ = true;
    _draw();
}

void SettingsScreen::rebuild() {
    // Before open() there is no padding or tools action to draw with, so the call does nothing.
    if (opened_) _draw();
}

bool SettingsScreen::_wide_now() const {
    // Before it is in a window, it is drawn upright.
    const bool in_scene = parentWidget() != nullptr || isVisible();
    return in_scene && ScreenShape::of(this);
}

void SettingsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only a change between upright and wide needs other widgets; the layouts handle any other
    // change of size. _draw records the shape first, so further resizes in the same shape do not
    // draw again.
    if (opened_ && _wide_now() != wide_) _draw();
}

// The setter must run before _draw, which reads the settings afresh. This is also why the buttons
// may capture plain values: each change replaces them with buttons that hold the new ones.
std::function<void()> SettingsScreen::_change(std::function<void()> setter) {
    return [this, setter = std::move(setter)] {
        setter();
        _draw();
    };
}

void SettingsScreen::_draw() {
    wide_ = _wide_now();
    // The old sheet goes first, or the new page would be added beside it in the layout that the
    // constructor made.
    UiKit::clear(this);
    KitPanel* page = keyed(UiKit::panel(false, false, true), QStringLiteral("settings_sheet"));
    layout()->addWidget(page);
    KitBox* sheet = UiKit::sheet(page, padding_, wide_ ? WIDE_WIDTH : UiKit::READ_WIDTH);
    sheet->add(keyed(UiKit::title(UiKit::t("SETTINGS_TITLE"), UiKit::DISPLAY),
                     QStringLiteral("SETTINGS_TITLE")));

    // The holder takes the height that the title and footer leave over, so the cards scroll inside
    // it while the footer stays in place.
    auto scrolling = [](KitBox* into) {
        auto* holder = new QWidget;
        holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        into->add(holder, 1);
        return UiKit::scroll_column(holder, 12);
    };
    // Wide, the two groups stand side by side and each scrolls by itself; upright, they follow one
    // another in a single scrolling column.
    if (wide_) {
        KitBox* columns = sheet->add(UiKit::row(24), 1);
        columns->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        KitBox* left = columns->add(UiKit::column(0), 1);
        left->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        KitBox* right = columns->add(UiKit::column(0), 1);
        right->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        _audio(scrolling(left));
        _gameplay(scrolling(right));
    } else {
        KitBox* col = scrolling(sheet);
        _audio(col);
        _gameplay(col);
    }

    KitBox* footer = sheet->add(UiKit::row(12));
    footer->add(keyed(UiKit::button(UiKit::t("SETTINGS_RESET"),
                                    _change([] { GameSettings::reset_defaults(); })),
                      QStringLiteral("SETTINGS_RESET")),
                1);
    if (tools_) {
        // The press reads `tools_` from the screen instead of a copy, so it tests it again at that
        // moment.
        KitButton* tools = UiKit::button(UiKit::t("SETTINGS_TOOLS"), [this] {
            if (tools_) tools_();
        });
        tools->set_text_size(UiKit::SMALL);
        footer->add(keyed(tools, QStringLiteral("SETTINGS_TOOLS")), 1);
    }
    footer->add(keyed(UiKit::button(
                          UiKit::t("MATCH_DONE"), [this] { Q_EMIT closed(); }, true),
                      QStringLiteral("MATCH_DONE")),
                1);
}

void SettingsScreen::_audio(KitBox* column) {
    column->add(keyed(UiKit::section(UiKit::t("SETTINGS_SEC_AUDIO")),
                      QStringLiteral("SETTINGS_SEC_AUDIO")));
    // A null `set_volume` marks a sound that has a switch but no level; its `volume` is then never
    // read.
    struct Sound {
        const char* key;
        const char* name;
        bool on;
        double volume;
        void (*set_on)(bool);
        void (*set_volume)(double);
    };
    const Sound sounds[] = {
        {"SETTINGS_MUSIC_VOL", "music", GameSettings::is_music_enabled(),
         GameSettings::get_music_volume(), GameSettings::set_music_enabled,
         GameSettings::set_music_volume},
        {"SETTINGS_SFX_VOL", "sfx", GameSettings::is_sfx_enabled(), GameSettings::get_sfx_volume(),
         GameSettings::set_sfx_enabled, GameSettings::set_sfx_volume},
        {"SOUND_VOICE", "voice", GameSettings::is_voice_enabled(), 0,
         GameSettings::set_voice_enabled, nullptr},
    };
    for (const Sound& s : sounds) {
        const QString name = QString::fromLatin1(s.name);
        KitBox* in = nullptr;
        column->add(keyed(card(in), QStringLiteral("card/") + name));
        KitBox* head = in->add(UiKit::row(12));
        KitBox* words = head->add(UiKit::column(4), 1);
        words->add(UiKit::label(UiKit::t(s.key), UiKit::BODY, UiKit::TEXT, true));
        const QColor tone = s.on ? UiKit::EDGE : UiKit::DIM;
        if (s.set_volume) {
            // Rounded, not cut off: a volume of 0.9999999999999999 has to read 100, where the cast
            // alone would give 99.
            const int pct = static_cast<int>(std::lround(s.volume * 100));
            words->add(
                keyed(UiKit::label(UiKit::t("SETTINGS_PCT", {{"pct", pct}}), UiKit::SMALL, tone),
                      name + QStringLiteral("/pct")));
        }
        // `s` is captured by copy because the press comes long after the local array is gone. It
        // sets the opposite of the state that was drawn.
        KitButton* toggle = UiKit::button(UiKit::t(s.on ? "SOUND_ON" : "SOUND_OFF"),
                                          _change([s] { s.set_on(!s.on); }), s.on);
        toggle->setMinimumWidth(UiKit::px(180));
        toggle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        head->add(keyed(toggle, name + QStringLiteral("/toggle")), 0, Qt::AlignVCenter);
        if (!s.set_volume) continue;
        const double v = s.volume;
        // Both buttons work from the drawn volume, so 0.5 leads to 0.4 or 0.6. A sound that is off
        // keeps its bar, in the dim tone, with both buttons disabled.
        in->add(stepper(name, v, GameSettings::MAX_VOLUME, tone,
                        _change([s, v] { s.set_volume(v - VOL_STEP); }),
                        s.on && v > GameSettings::MIN_VOLUME + EPSILON,
                        _change([s, v] { s.set_volume(v + VOL_STEP); }),
                        s.on && v < GameSettings::MAX_VOLUME - EPSILON));
    }
}

void SettingsScreen::_gameplay(KitBox* column) {
    column->add(keyed(UiKit::section(UiKit::t("SETTINGS_SEC_GAMEPLAY")),
                      QStringLiteral("SETTINGS_SEC_GAMEPLAY")));

    // One pointer serves all three cards: each call of card() moves it to the new column, so a
    // card's content must be added before the next card is made.
    KitBox* in = nullptr;
    column->add(keyed(card(in), QStringLiteral("card/map_anim")));
    in->add(UiKit::label(UiKit::t("SETTINGS_MAP_ANIM"), UiKit::BODY, UiKit::TEXT, true));
    KitBox* speeds = in->add(UiKit::row(10));
    const int anim = GameSettings::get_map_anim_speed();
    // Both limits are included. The number is part of the key, so speed 2 uses "SETTINGS_ANIM_2"
    // as its text key and as its object name.
    for (int speed = GameSettings::MIN_MAP_ANIM_SPEED; speed <= GameSettings::MAX_MAP_ANIM_SPEED;
         ++speed) {
        const QString key = QStringLiteral("SETTINGS_ANIM_%1").arg(speed);
        speeds->add(choice(UiKit::t(key, {{"speed", speed}}), key, speed == anim,
                           _change([speed] { GameSettings::set_map_anim_speed(speed); })),
                    1);
    }

    column->add(keyed(card(in), QStringLiteral("card/replay")));
    in->add(UiKit::label(UiKit::t("SETTINGS_REPLAY_SPEED"), UiKit::BODY, UiKit::TEXT, true));
    KitBox* replay = in->add(UiKit::row(10));
    const int current = GameSettings::get_replay_speed();
    // These choices share one text key, so the speed is appended to the object name to keep the
    // names apart.
    for (int speed : GameSettings::REPLAY_SPEEDS) {
        replay->add(choice(UiKit::t("SETTINGS_REPLAY_X", {{"speed", speed}}),
                           QStringLiteral("SETTINGS_REPLAY_X/%1").arg(speed), speed == current,
                           _change([speed] { GameSettings::set_replay_speed(speed); })),
                    1);
    }

    column->add(keyed(card(in), QStringLiteral("card/camera")));
    KitBox* head = in->add(UiKit::row(12));
    head->add(UiKit::label(UiKit::t("SETTINGS_CAM_SENS"), UiKit::BODY, UiKit::TEXT, true), 1);
    const double sens = GameSettings::get_camera_sensitivity();
    // One decimal is enough to show every step, as SENS_STEP is 0.1.
    head->add(keyed(UiKit::label(UiKit::t("SETTINGS_CAM_VAL",
                                          {{"value", QString::number(sens, 'f', 1).toStdString()}}),
                                 UiKit::BODY, UiKit::EDGE),
                    QStringLiteral("camera/value")),
              0, Qt::AlignVCenter);
    constexpr double lo = GameSettings::MIN_CAMERA_SENSITIVITY;
    constexpr double hi = GameSettings::MAX_CAMERA_SENSITIVITY;
    // The bar measures from the lowest sensitivity, not from zero, so it is empty at `lo` and full
    // at `hi`. With limits of 0.5 and 2.0, for example, a value of 1.0 would fill 0.5 of 1.5, a
    // third.
    in->add(stepper(QStringLiteral("camera"), sens - lo, hi - lo, UiKit::EDGE,
                    _change([sens] { GameSettings::set_camera_sensitivity(sens - SENS_STEP); }),
                    sens > lo + EPSILON,
                    _change([sens] { GameSettings::set_camera_sensitivity(sens + SENS_STEP); }),
                    sens < hi - EPSILON));
}
