#pragma once
// The program's one menu bar, and the accessors through which the rest of
// the program reaches single items by name. The accessors look the item up
// afresh on every call.
#include "platform/framework/MenuItem.h"

class MainMenuBar : public fw::MenuBar {
public:
    MainMenuBar();
    void Constructor();
    void Untitled0(); // File
    void Untitled1(); // Edit
    void Untitled2(); // Tools
    void Untitled3(); // Help
};

// The one instance, made on first use.
class MainMenuBar& MainMenuBar();

fw::MenuItem* FichierMenu();
fw::MenuItem* MenuOpenRecent();
fw::MenuItem* SubMenu0();
fw::MenuItem* SubMenu1();
fw::MenuItem* SubMenu2();
fw::MenuItem* SubMenu3();
fw::MenuItem* SubMenu4();
fw::MenuItem* SubMenu5();
fw::MenuItem* SubMenu6();
fw::MenuItem* SubMenu7();
fw::MenuItem* SubMenu8();
fw::MenuItem* SubMenu9();
fw::MenuItem* UntitledSeparator();
fw::MenuItem* MenuItemSuppress();
fw::MenuItem* FilePrtOptions();
fw::MenuItem* EditMenu();
fw::MenuItem* MenuTools();
fw::MenuItem* MenuShowHideTools();
fw::MenuItem* AideMenu();
fw::MenuItem* AideHelp();
fw::MenuItem* AidePreferences();
fw::MenuItem* MenuCheckUpdate();
fw::MenuItem* AideApropos();

// Slot k (0 to 9) of the recent-items submenu; nullptr for any other k.
fw::MenuItem* SubMenu(int k);
