#pragma once
#include <functional>

namespace fw {

// The program's entry on the platform. Makes the Qt application (argc and
// argv are Qt's to read), installs the Qt side of the interaction seam, sets
// the look (the Fusion style and the default type), then runs program (the
// program's start-up and its event loop) on RunProgram's road, so that an
// error of any kind is shown and ends the program with a non-zero status.
// Ends in order: the windows and the program-wide objects go while the Qt
// application still exists. Returns the exit status.
int RunApplication(int& argc, char** argv, const std::function<int()>& program);

} // namespace fw
