#pragma once
// A program made the way the entry makes it, in a test home, with the
// scripted user; optionally its Open event run.
#include "program/core/App.h"
#include "support/UserFixture.h"

#include <QString>

class ProgramFixture : public fwtest::UserFixture {
protected:
    void SetUp() override;
    // Runs the Open event as the framework does after start-up.
    void Open();
    // The preferences file of the test home.
    QString PrefsPath() const;
    QByteArray PrefsBytes() const;
    void WritePrefs(const QByteArray& content) const;
};
