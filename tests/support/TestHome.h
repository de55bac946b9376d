#pragma once
// Gives a test its own HOME and XDG folders, so no test touches a real
// user's files.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace fwtest {

class TestHome {
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    QString Path() const { return dir_.path(); }
    QString Config() const { return dir_.path() + QStringLiteral("/.config"); }
    QString Documents() const { return dir_.path() + QStringLiteral("/Documents"); }

private:
    QTemporaryDir dir_;
    QByteArray oldHome_, oldConfig_, oldData_, oldCache_;
};

} // namespace fwtest
