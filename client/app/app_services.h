// The program's services, assembled once by main and outliving the event loop: the real net
// ports, the held listing of saves and the two shared online clients, which the shell's screen
// makers capture. Tests build their own ports and never make these.
#pragma once

#include <memory>

#include <QRect>
#include <QString>

#include "client/home/home_screen.h"
#include "net/ports.h"
#include "platform/credential_store.h"
#include "platform/qt_http_transport.h"
#include "rules/base/value.h"

class ChatClient;
class PlayClient;
class SaveIndex;

class AppServices {
  public:
    // Needs the application object; makes the shared chat and play clients.
    AppServices();
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    const NetPorts& ports() const { return ports_; }
    ChatClient& chat() const { return *chat_; }
    PlayClient& play() const { return *play_; }
    // The listing of saves over the content, made on the first call; the content is the
    // shell's, loaded once and kept for the run.
    SaveIndex& saves(const Value& content);
    // What a home screen is given; `backdrop` is left to the caller.
    HomeServices home(const Value& content);

    // The first window: the whole available area on a phone, else the largest upright 9:16
    // window within 90% of the available height and width, centred in it.
    static QRect first_window(const QRect& available, bool mobile);
    // The line printed when there is no window system to open a window on, "" when there is
    // one or a platform was chosen (Linux only).
    static QString no_display_line(bool has_qpa, bool has_display, bool has_wayland);

  private:
    DiskFiles files_;
    SystemClock clock_;
    SystemEntropy entropy_;
    StderrLog log_;
    QtHttpTransport http_;
    std::unique_ptr<KeychainCredentialStore> credentials_;
    NetPorts ports_;
    std::unique_ptr<SaveIndex> saves_;
    ChatClient* chat_ = nullptr;
    PlayClient* play_ = nullptr;
};
