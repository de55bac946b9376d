#pragma once
#include <functional>

namespace fw {

// Every event handler of the program runs through here. What escapes a
// handler goes to the unhandled-error handling: a message, then the program
// quits with a non-zero status.
void Dispatch(const std::function<void()>& handler);
// The same for handlers with a Boolean result; false when the handler failed.
bool DispatchBool(const std::function<bool()>& handler);
// Runs the program, start-up and event loop, and gives its exit status.
// What escapes, an error of any kind before the loop runs included, takes
// the same road: the message, then a non-zero status.
int RunProgram(const std::function<int()>& program);

} // namespace fw
