/*
 * The server listens on a loopback port chosen by the system and answers each request from a table
 * of routes keyed by the raw request path, counting hits per path. Each connection's bytes are
 * buffered until the blank line that ends the headers. Then that connection gets one response and
 * is closed, and any path without a route gets a 404. Tests set the routes before the code under
 * test connects, and Url builds addresses from the port chosen at listen time.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 that serves canned answers by path.
#include "tests/updater/TestEventLoop.h"

#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace updatertest {

class LocalFeedServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray location; // for redirects
        bool silent = false; // reads the request and never answers
    };

    LocalFeedServer()
    {
        EnsureApplication(); // the server's socket needs the event loop's dispatcher
        // Port 0 lets the system pick a free port, which Url reads back through serverPort.
        server_.listen(QHostAddress::LocalHost, 0);
        // The loop takes every connection that is waiting when the signal arrives.
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                Serve(socket);
        });
    }

    void Route(const QByteArray& path, Answer answer) { routes_.insert(path, std::move(answer)); }
    void Feed(const QByteArray& path, const QByteArray& body) { Route(path, {200, body, {}, false}); }
    QString Url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    int Hits(const QByteArray& path) const { return hits_.value(path); }

private:
    void Serve(QTcpSocket* socket)
    {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray& request = requests_[socket];
            request += socket->readAll();
            if (!request.contains("\r\n\r\n"))
                return;
            // For "GET /Foo/Foo.xml HTTP/1.1", splitting on spaces gives /Foo/Foo.xml as the
            // second piece, and a query string stays part of the key.
            const QByteArray path = request.split(' ').value(1);
            // The buffer is dropped once the headers are complete, so any later bytes on this
            // socket start a new request.
            requests_.remove(socket);
            ++hits_[path];
            const auto route = routes_.constFind(path);
            const Answer answer = route != routes_.cend() ? *route : Answer{404, "no such feed", {}, false};
            // A silent route counts the hit but leaves the socket open with no reply, so only the
            // client's time limit ends the wait.
            if (answer.silent)
                return;
            // Any status other than 200 or 404 gets the reason "Moved", which covers the 301
            // route.
            QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + " " +
                                  (answer.status == 200   ? "OK"
                                   : answer.status == 404 ? "Not Found"
                                                          : "Moved") +
                                  "\r\nContent-Type: application/rss+xml\r\nConnection: close\r\nContent-Length: " +
                                  QByteArray::number(answer.body.size()) + "\r\n";
            if (!answer.location.isEmpty())
                response += "Location: " + answer.location + "\r\n";
            response += "\r\n" + answer.body;
            socket->write(response);
            socket->disconnectFromHost();
        });
    }

    QTcpServer server_;
    QHash<QByteArray, Answer> routes_;
    QHash<QByteArray, int> hits_;
    // Partial requests are kept here by socket until their headers are complete.
    QHash<QTcpSocket*, QByteArray> requests_;
};

} // namespace updatertest
