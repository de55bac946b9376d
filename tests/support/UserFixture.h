#pragma once
#include "support/ScriptedUser.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>
#include <memory>

namespace fwtest {

// A test with its own home folders and the scripted user installed; every
// window made during the test is destroyed after it.
class UserFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TestHome> home;
    ScriptedUser* user = nullptr; // owned by the installed seam
};

} // namespace fwtest
