/*
 * SetUp resets the modules and seams, then gives the test a fresh home and installs a
 * ScriptedUser, keeping a raw pointer while the seam owns it. TearDown checks for leftover
 * answers, destroys the windows, resets again and removes the seam before the home goes.
 */
#include "support/UserFixture.h"

#include "program/core/Verbaline.h"
#include "program/extras/OpenRecentModule.h"
#include "program/extras/SparkleModule.h"
#include "program/extras/TSparkle.h"
#include "platform/framework/Application.h"
#include "platform/framework/Shell.h"
#include "platform/framework/WindowRegistry.h"
#include "platform/kit/SparkleMBS.h"

namespace fwtest {

void UserFixture::ResetProgramState()
{
    Verbaline::ResetState();
    OpenRecentModule::ResetState();
    SparkleModule::ResetState();
    kit::SetCheckerMaker<TSparkle>({});
    fw::Application::SetBundleForTesting(QString());
    fw::Application::SetLanguage(QStringLiteral("en"));
    fw::Shell::SetDittoPathForTesting(QString());
}

void UserFixture::SetUp()
{
    // Saved before anything in the test can change the default locale.
    localeFound_ = QLocale();
    ResetProgramState();
    home = std::make_unique<TestHome>();
    auto scripted = std::make_unique<ScriptedUser>();
    user = scripted.get();
    fw::InstallInteraction(std::move(scripted));
}

void UserFixture::TearDown()
{
    // This has to run while the seam still holds the scripted user that user points to.
    EXPECT_TRUE(user->AllAnswersUsed()) << "the test announced answers that nothing asked for";
    fw::WindowRegistry::DestroyAll();
    ResetProgramState();
    QLocale::setDefault(localeFound_);
    fw::InstallInteraction(nullptr);
    user = nullptr;
    // The home goes last, so HOME and the XDG variables are restored after everything that could
    // still read them.
    home.reset();
}

} // namespace fwtest
