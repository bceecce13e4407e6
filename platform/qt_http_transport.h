// net's HTTP transport on QNetworkAccessManager: redirects are never followed, and a network
// error after the status line, or a body over the request's cap, is no answer.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include <QNetworkAccessManager>

#include "net/ports.h"

class QNetworkReply;

class QtHttpTransport : public HttpTransport {
  public:
    QtHttpTransport();
    ~QtHttpTransport() override;

    uint64_t send(const HttpRequest& request, std::function<void(HttpAnswer)> done) override;
    void cancel(uint64_t id) override;

  private:
    void _finish(uint64_t id, HttpAnswer answer);

    QNetworkAccessManager manager_;
    std::map<uint64_t, QNetworkReply*> replies_;
    std::map<uint64_t, std::function<void(HttpAnswer)>> done_;
    uint64_t next_ = 0;
};
