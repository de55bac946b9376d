#pragma once
// The first window the user sees; it gives way to the main window after
// 3000 ms or a click, once.
#include "platform/framework/ImageWell.h"
#include "platform/framework/StaticText.h"
#include "platform/framework/Timer.h"
#include "platform/framework/Window.h"
#include "platform/framework/WindowRegistry.h"

#include <memory>

class SplashScreen : public fw::Window {
public:
    fw::StaticText* STSplash = nullptr;
    fw::StaticText* STInfos = nullptr;
    std::unique_ptr<fw::Timer> TimerSplash;
    fw::ImageWell* ImageWell1 = nullptr;

    void TimerSplash_Action();
    bool Event_MouseDown(int x, int y) override;
    void CacheSplashScreen();

private:
    SplashScreen();
    void Layout();
    void CreateControls();
    void _CreateControls0();
    template <class T>
    friend T& fw::Singleton();
};

class SplashScreen& SplashScreen();
