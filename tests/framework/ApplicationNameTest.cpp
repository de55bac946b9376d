// The platform names the program by the name its application object was
// given (the unhandled-error message, which takes it too, is checked with the
// program's own application object in the core tests).
#include "platform/framework/Application.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ApplicationName : public ::testing::Test {
protected:
    void TearDown() override
    {
        fw::Application::SetBundleForTesting(QString());
        QCoreApplication::setApplicationName(qtName_);
    }

private:
    const QString qtName_ = QCoreApplication::applicationName();
};

TEST_F(ApplicationName, TheNameGivenToTheApplicationObjectNamesTheProgramAndItsExecutableInTheBundle)
{
    fw::Application app(u"Tool Maker"_s);
    EXPECT_EQ(fw::Application::Name(), u"Tool Maker"_s);
    fw::Application::SetBundleForTesting(u"/Applications/Tool Maker.app"_s);
    ASSERT_NE(app.ExecutableFile(), nullptr);
    EXPECT_EQ(app.ExecutableFile()->NativePath(), u"/Applications/Tool Maker.app/Contents/MacOS/Tool Maker"_s);
}

TEST_F(ApplicationName, WithoutANameTheRunningExecutablesStays)
{
    const QString executable = QCoreApplication::applicationName();
    ASSERT_FALSE(executable.isEmpty());
    fw::Application app;
    EXPECT_EQ(fw::Application::Name(), executable);
    EXPECT_EQ(app.ExecutableFile()->NativePath(), QCoreApplication::applicationFilePath());
}

} // namespace
