/*
 * Keeps one owned window per type and the teardowns for other program-wide objects, each list in a
 * function-local static vector. Keep adds without looking for a type already there, so Find is
 * asked first. DestroyAll empties the windows, newest first, and then the teardowns, newest first.
 */
#include "platform/framework/WindowRegistry.h"

#include <map>
#include <vector>

namespace fw::WindowRegistry {

namespace {
struct Entry {
    std::type_index type;
    std::unique_ptr<Window> window;
};
std::vector<Entry>& Entries()
{
    static std::vector<Entry> entries;
    return entries;
}
} // namespace

Window* Find(std::type_index type)
{
    for (auto& e : Entries())
        if (e.type == type)
            return e.window.get();
    return nullptr;
}

// The reference stays valid as the vector grows, since the window lives on the heap and only its
// owning pointer moves.
Window& Keep(std::type_index type, std::unique_ptr<Window> window)
{
    Entries().push_back(Entry{type, std::move(window)});
    return *Entries().back().window;
}

namespace {
std::vector<std::function<void()>>& Teardowns()
{
    static std::vector<std::function<void()>> teardowns;
    return teardowns;
}
} // namespace

void AtDestroyAll(std::function<void()> teardown) { Teardowns().push_back(std::move(teardown)); }

void DestroyAll()
{
    // Newest first, so a window made by another's constructor goes first.
    auto& entries = Entries();
    while (!entries.empty()) {
        // The entry leaves the vector before the window is destroyed, so a destructor that calls
        // Find or Keep never sees that window.
        auto w = std::move(entries.back().window);
        entries.pop_back();
        w.reset();
    }
    auto& teardowns = Teardowns();
    while (!teardowns.empty()) {
        // A teardown is popped before it runs, so one that registers another teardown has it run
        // in the same loop.
        auto t = std::move(teardowns.back());
        teardowns.pop_back();
        t();
    }
}

} // namespace fw::WindowRegistry
