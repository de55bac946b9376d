#pragma once
// A program made the way the entry makes it, in a test home, with the
// scripted user; optionally its Open event run.
#include "program/core/App.h"
#include "support/UserFixture.h"

#include <QString>

class ProgramFixture : public fwtest::UserFixture {
protected:
    void SetUp() override;
    // A new run of the program in the same process and home: the windows
    // and the program's state go, then start-up runs again (without Open).
    void Restart();
    // Runs the Open event as the framework does after start-up.
    void Open();
    // The preferences file of the test home.
    QString PrefsPath() const;
    QByteArray PrefsBytes() const;
    void WritePrefs(const QByteArray& content) const;

private:
    // Start-up as the entry runs it, for the built bundle.
    void Start();
};
