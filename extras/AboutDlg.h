/*
 * Only fw::Singleton, a friend, may call the private constructor; AboutDlg() returns that
 * instance.
 */
#pragma once
// The About window.
#include "platform/framework/Window.h"
#include "platform/framework/WindowRegistry.h"

class AboutDlg : public fw::Window {
private:
    AboutDlg();
    template <class T>
    friend T& fw::Singleton();
};

class AboutDlg& AboutDlg();
