// Feedwright's entry: the program's start-up and event loop, run by the
// platform's application.
#include "program/core/App.h"
#include "platform/framework/ApplicationStart.h"

int main(int argc, char** argv)
{
    return fw::RunApplication(argc, argv, [] {
        _Startup({FEEDWRIGHT_MAJOR_VERSION, FEEDWRIGHT_MINOR_VERSION, FEEDWRIGHT_BUG_VERSION,
                  FEEDWRIGHT_NONRELEASE_VERSION});
        return App().Run();
    });
}
