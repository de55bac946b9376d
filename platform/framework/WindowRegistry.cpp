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

Window& Keep(std::type_index type, std::unique_ptr<Window> window)
{
    Entries().push_back(Entry{type, std::move(window)});
    return *Entries().back().window;
}

void DestroyAll()
{
    // Newest first, so a window made by another's constructor goes first.
    auto& entries = Entries();
    while (!entries.empty()) {
        auto w = std::move(entries.back().window);
        entries.pop_back();
        w.reset();
    }
}

} // namespace fw::WindowRegistry
