// The device the program runs on: phone or desktop, a display or none, the safe area, vibration
// and the system's handler for addresses.
#pragma once

#include <optional>
#include <vector>

#include <QMargins>
#include <QString>

class Device {
  public:
    // What a test pretends the device is; the real answers come back with `use_profile({})`.
    struct Profile {
        bool mobile = false;
        bool display = true;
        QMargins insets;   // safe-area insets in window pixels
        int keyboard = 0;  // height of the on-screen keyboard in window pixels
    };

    static bool is_mobile();
    // False on Qt's offscreen and minimal platforms, where nothing is ever seen.
    static bool has_display();
    // The insets of the display's safe area (notches, rounded corners, system bars) in window
    // pixels; zero on a desktop.
    static QMargins safe_insets();
    static void vibrate(int msec);
    // The height of the on-screen keyboard in window pixels; 0 while none is up or off a phone.
    static int keyboard_height();

    static void use_profile(std::optional<Profile> profile);
    // The vibrations asked for under a test profile, in order.
    static const std::vector<int>& vibrations();

    // Hands the address to the system's handler for addresses; false when none took it.
    static bool open_address(const QString& address);
    // The addresses asked to be opened under a test profile, in order.
    static const std::vector<QString>& opened_addresses();
};
