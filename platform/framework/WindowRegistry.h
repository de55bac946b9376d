#pragma once
// Each window class of the program has exactly one instance, made on first
// use of its accessor and kept until the program ends. The registry owns them
// so they go before the Qt application does.
#include "platform/framework/Window.h"

#include <functional>
#include <memory>
#include <typeindex>

namespace fw {

namespace WindowRegistry {
Window* Find(std::type_index type);
Window& Keep(std::type_index type, std::unique_ptr<Window> window);
// Destroys every window (at quit, and between tests), then runs the
// teardowns registered for other program-wide objects (newest first).
void DestroyAll();
void AtDestroyAll(std::function<void()> teardown);
} // namespace WindowRegistry

// The one instance of T: made on first use (its design applied and its
// controls made by the constructor), then its Open event raised.
template <class T>
T& Singleton()
{
    if (Window* w = WindowRegistry::Find(typeid(T)))
        return static_cast<T&>(*w);
    T& made = static_cast<T&>(WindowRegistry::Keep(typeid(T), std::unique_ptr<Window>(new T)));
    made.RaiseOpen();
    return made;
}

} // namespace fw
