// Requests through Qt: each reply is dropped from the tables before anything is called, and
// signals are cut before an abort, since abort() itself emits finished().
#include "platform/qt_http_transport.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// Errors Qt reports for an answer that did come, with its status line and body (4xx, 5xx).
bool answered_error(QNetworkReply::NetworkError error) {
    const int code = static_cast<int>(error);
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}

}  // namespace

QtHttpTransport::QtHttpTransport() {
    manager_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QtHttpTransport::~QtHttpTransport() {
    for (auto& [id, reply] : replies_) {
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

uint64_t QtHttpTransport::send(const HttpRequest& request, std::function<void(HttpAnswer)> done) {
    const QUrl url(QString::fromStdString(request.url), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "https" && url.scheme() != "http")) return 0;
    QNetworkRequest qrequest(url);
    qrequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          QNetworkRequest::ManualRedirectPolicy);
    qrequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                          QNetworkRequest::AlwaysNetwork);
    qrequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    qrequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    // Bodies come as sent, so the cap counts the bytes that arrive and no decompression can
    // grow an answer past it.
    qrequest.setRawHeader("Accept-Encoding", "identity");
    for (const auto& [name, value] : request.headers)
        qrequest.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    const QByteArray body = QByteArray::fromStdString(request.body);
    QNetworkReply* reply = nullptr;
    if (request.method == "GET")
        reply = manager_.get(qrequest);
    else if (request.method == "POST")
        reply = manager_.post(qrequest, body);
    else if (request.method == "PUT")
        reply = manager_.put(qrequest, body);
    if (!reply) return 0;
    const uint64_t id = ++next_;
    replies_[id] = reply;
    done_[id] = std::move(done);
    const int64_t cap = request.max_body;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [this, id, reply, cap](qint64 received, qint64 total) {
                         if (cap <= 0 || (received <= cap && total <= cap)) return;
                         // Too long to be an answer: give up now rather than read it all. The
                         // captures are copied first, as cutting the signals frees this slot.
                         QtHttpTransport* self = this;
                         const uint64_t which = id;
                         QNetworkReply* cut = reply;
                         QObject::disconnect(cut, nullptr, nullptr, nullptr);
                         cut->abort();
                         self->_finish(which, HttpAnswer{});
                     });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, id, reply, cap] {
        HttpAnswer answer;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QNetworkReply::NetworkError error = reply->error();
        // An error beside a 4xx or 5xx status is that status; beside any other (a body cut
        // off, a failed decompression) the answer is broken, so it is none.
        const bool answered =
            status.isValid() &&
            (error == QNetworkReply::NoError || (answered_error(error) && status.toInt() >= 400));
        if (answered) {
            const QByteArray bytes = reply->readAll();
            if (cap <= 0 || bytes.size() <= cap) {
                answer.status = status.toInt();
                answer.body = bytes.toStdString();
            }
        }
        QtHttpTransport* self = this;
        const uint64_t which = id;
        self->_finish(which, std::move(answer));
    });
    return id;
}

void QtHttpTransport::cancel(uint64_t id) {
    const auto found = replies_.find(id);
    if (found == replies_.end()) return;
    QNetworkReply* reply = found->second;
    replies_.erase(found);
    done_.erase(id);
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    reply->abort();
    reply->deleteLater();
}

void QtHttpTransport::_finish(uint64_t id, HttpAnswer answer) {
    const auto found = replies_.find(id);
    if (found == replies_.end()) return;
    QNetworkReply* reply = found->second;
    replies_.erase(found);
    std::function<void(HttpAnswer)> done = std::move(done_[id]);
    done_.erase(id);
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    reply->deleteLater();
    if (done) done(std::move(answer));
}
