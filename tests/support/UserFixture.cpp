#include "support/UserFixture.h"

#include "platform/framework/WindowRegistry.h"

namespace fwtest {

void UserFixture::SetUp()
{
    home = std::make_unique<TestHome>();
    auto scripted = std::make_unique<ScriptedUser>();
    user = scripted.get();
    fw::InstallInteraction(std::move(scripted));
}

void UserFixture::TearDown()
{
    EXPECT_TRUE(user->AllAnswersUsed()) << "the test announced answers that nothing asked for";
    fw::WindowRegistry::DestroyAll();
    fw::InstallInteraction(nullptr);
    user = nullptr;
    home.reset();
}

} // namespace fwtest
