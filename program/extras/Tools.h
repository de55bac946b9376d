#pragma once
// The tools palette: ten icon buttons, of which only BBQuit acts. Nothing
// in the program shows it.
#include "platform/framework/BevelButton.h"
#include "platform/framework/Window.h"
#include "platform/framework/WindowRegistry.h"

class Tools : public fw::Window {
public:
    fw::BevelButton* BB1 = nullptr;
    fw::BevelButton* BB2 = nullptr;
    fw::BevelButton* BB3 = nullptr;
    fw::BevelButton* BB4 = nullptr;
    fw::BevelButton* BB5 = nullptr;
    fw::BevelButton* BBQuit = nullptr;
    fw::BevelButton* BB9 = nullptr;
    fw::BevelButton* BB8 = nullptr;
    fw::BevelButton* BB7 = nullptr;
    fw::BevelButton* BB6 = nullptr;

    void BBQuit_Action();
    void Event_Close() override {}
    void Event_Moved() override {}

private:
    Tools();
    void Layout();
    void CreateControls();
    void _CreateControls0();
    template <class T>
    friend T& fw::Singleton();
};

class Tools& Tools();
