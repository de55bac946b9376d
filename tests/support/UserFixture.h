#pragma once
#include "support/ScriptedUser.h"
#include "support/TestHome.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <memory>

namespace fwtest {

// A test of the program with its own home folders and the scripted user
// installed. It starts from the state a new run of the program starts with,
// and leaves that state behind: every window made during the test is
// destroyed after it, and the modules' state and the platform's seams are
// put back, so no test depends on the ones run before it.
class UserFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts back every module's state (texts, language, root URL, recent
    // list, update checker, settings) and the seams that tests set (the
    // bundle, the archiver, the maker of the update checker), as a new run
    // of the program in this process finds them. Windows are not touched.
    static void ResetProgramState();

    std::unique_ptr<TestHome> home;
    ScriptedUser* user = nullptr; // owned by the installed seam

private:
    // The default locale the test found: the interface language sets it
    // during the test (English unless the test switches), so it is put back
    // after.
    QLocale localeFound_;
};

} // namespace fwtest
