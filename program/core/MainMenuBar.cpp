/*
 * Builds the program's menu bar and gives the rest of the program access to its items by name.
 * Constructor runs four steps, File, Edit, Tools and Help. Each step appends a top menu to the
 * bar, looks it up again by name, and then appends items under it. MainMenuBar() makes the single
 * bar on first call and drops it when the window registry destroys everything. The item accessors
 * search the application's own menu bar, or this bar when the application has none, and they
 * return whatever Child finds for the name.
 */
#include "program/core/MainMenuBar.h"

#include "platform/framework/Application.h"
#include "platform/framework/WindowRegistry.h"

#include <memory>
#include <stdexcept>

namespace {
using Kind = fw::MenuItem::Kind;

// Makes an item with its design text; shortcut "-" means none is given.
std::unique_ptr<fw::MenuItem> MakeItem(const char* name, const QString& text, const char* shortcut = "",
                                       Kind kind = Kind::Plain)
{
    // Each item turns auto-enable on, so the framework decides when it is enabled.
    auto item = std::make_unique<fw::MenuItem>(QString::fromLatin1(name), text, kind);
    item->SetAutoEnable(true);
    // Only the text "-" skips SetShortcut. The default "" still calls SetShortcut with empty text,
    // while separators and the recent submenu pass "-".
    if (QLatin1String(shortcut) != QLatin1String("-"))
        item->SetShortcut(QString::fromLatin1(shortcut));
    return item;
}

// Finds a menu that the caller has just appended. A missing name throws std::logic_error instead
// of returning a null that the next Append would use.
fw::MenuItem& Parent(fw::MenuItem& bar, const char* name)
{
    fw::MenuItem* p = bar.Child(QString::fromLatin1(name));
    if (!p)
        throw std::logic_error("menu built out of order");
    return *p;
}

// Uses the running application's menu bar when there is an application and it has a bar. Otherwise
// it falls back to MainMenuBar(), which may create that bar.
fw::MenuItem* Lookup(const char* name)
{
    fw::Application* app = fw::TheApplication();
    fw::MenuItem* bar = app && app->GetMenuBar() ? app->GetMenuBar() : &MainMenuBar();
    return bar->Child(QString::fromLatin1(name));
}
} // namespace

MainMenuBar::MainMenuBar() = default;

// The four menus are appended in this order, File, Edit, Tools, Help, and each step depends only
// on its own menu.
void MainMenuBar::Constructor()
{
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
}

void MainMenuBar::Untitled0()
{
    Append(MakeItem("FichierMenu", QStringLiteral("&Fichier")));
    auto& file = Parent(*this, "FichierMenu");
    file.Append(MakeItem("MenuOpenRecent", QStringLiteral("Open recents"), "-"));
    auto& recent = Parent(file, "MenuOpenRecent");
    // Slot i gets the name slots[i] and the design text M followed by i, so SubMenu0 shows M0
    // until its text is replaced.
    static const char* const slots[] = {"SubMenu0", "SubMenu1", "SubMenu2", "SubMenu3", "SubMenu4",
                                        "SubMenu5", "SubMenu6", "SubMenu7", "SubMenu8", "SubMenu9"};
    for (int i = 0; i < 10; ++i)
        recent.Append(MakeItem(slots[i], QStringLiteral("M") + QString::number(i)));
    // The separator and the delete item come after the ten slots, so slots 0 to 9 stay the first
    // ten children.
    recent.Append(MakeItem("UntitledSeparator", QStringLiteral("-"), "-"));
    recent.Append(MakeItem("MenuItemSuppress", QStringLiteral("Delete recents")));
    file.Append(MakeItem("FilePrtOptions", QStringLiteral("Mise en page...")));
    // Kind::Quit marks the quit item for the framework.
    file.Append(MakeItem("FileQuit", QStringLiteral("Quitter"), "Cmd+Q", Kind::Quit));
}

void MainMenuBar::Untitled1()
{
    Append(MakeItem("EditMenu", QStringLiteral("Édition")));
    auto& edit = Parent(*this, "EditMenu");
    edit.Append(MakeItem("EditUndo", QStringLiteral("Annuler"), "Cmd+Z"));
    edit.Append(MakeItem("UntitledMenu1", QStringLiteral("-"), "-"));
    edit.Append(MakeItem("EditCut", QStringLiteral("Couper"), "Cmd+X"));
    edit.Append(MakeItem("EditCopy", QStringLiteral("&Copier"), "Cmd+C"));
    edit.Append(MakeItem("EditPaste", QStringLiteral("Coller"), "Cmd+V"));
    edit.Append(MakeItem("EditEffacer", QStringLiteral("Effacer")));
    edit.Append(MakeItem("UntitledMenu0", QStringLiteral("-"), "-"));
    edit.Append(MakeItem("EditSelectAll", QStringLiteral("Tout Sélectionner"), "Cmd+A"));
}

void MainMenuBar::Untitled2()
{
    Append(MakeItem("MenuTools", QStringLiteral("Tools")));
    Parent(*this, "MenuTools").Append(MakeItem("MenuShowHideTools", QStringLiteral("Show tools")));
}

void MainMenuBar::Untitled3()
{
    Append(MakeItem("AideMenu", QStringLiteral("Aide")));
    auto& help = Parent(*this, "AideMenu");
    help.Append(MakeItem("AideHelp", QStringLiteral("Aide de Tallowmere..."), "F1"));
    // Kind::Preferences and, below, Kind::About mark these items by role for the framework.
    help.Append(MakeItem("AidePreferences", QStringLiteral("Préférences..."), "", Kind::Preferences));
    help.Append(MakeItem("UntitledSeparator0", QStringLiteral("-"), "-"));
    help.Append(MakeItem("MenuCheckUpdate", QStringLiteral("Check Update")));
    help.Append(MakeItem("AideApropos", QStringLiteral("À propos..."), "", Kind::About));
}

class MainMenuBar& MainMenuBar()
{
    // A static unique_ptr rather than a static object, so the callback below can reset it and a
    // later call can build a fresh bar.
    static std::unique_ptr<class MainMenuBar> instance;
    if (!instance) {
        instance = std::make_unique<class MainMenuBar>();
        instance->Constructor();
        // The reset is registered once for each creation; after fw::WindowRegistry destroys
        // everything, the next call builds and fills a new bar.
        fw::WindowRegistry::AtDestroyAll([] { instance.reset(); });
    }
    return *instance;
}

fw::MenuItem* FichierMenu() { return Lookup("FichierMenu"); }
fw::MenuItem* MenuOpenRecent() { return Lookup("MenuOpenRecent"); }
fw::MenuItem* SubMenu0() { return Lookup("SubMenu0"); }
fw::MenuItem* SubMenu1() { return Lookup("SubMenu1"); }
fw::MenuItem* SubMenu2() { return Lookup("SubMenu2"); }
fw::MenuItem* SubMenu3() { return Lookup("SubMenu3"); }
fw::MenuItem* SubMenu4() { return Lookup("SubMenu4"); }
fw::MenuItem* SubMenu5() { return Lookup("SubMenu5"); }
fw::MenuItem* SubMenu6() { return Lookup("SubMenu6"); }
fw::MenuItem* SubMenu7() { return Lookup("SubMenu7"); }
fw::MenuItem* SubMenu8() { return Lookup("SubMenu8"); }
fw::MenuItem* SubMenu9() { return Lookup("SubMenu9"); }
fw::MenuItem* UntitledSeparator() { return Lookup("UntitledSeparator"); }
fw::MenuItem* MenuItemSuppress() { return Lookup("MenuItemSuppress"); }
fw::MenuItem* FilePrtOptions() { return Lookup("FilePrtOptions"); }
fw::MenuItem* EditMenu() { return Lookup("EditMenu"); }
fw::MenuItem* MenuTools() { return Lookup("MenuTools"); }
fw::MenuItem* MenuShowHideTools() { return Lookup("MenuShowHideTools"); }
fw::MenuItem* AideMenu() { return Lookup("AideMenu"); }
fw::MenuItem* AideHelp() { return Lookup("AideHelp"); }
fw::MenuItem* AidePreferences() { return Lookup("AidePreferences"); }
fw::MenuItem* MenuCheckUpdate() { return Lookup("MenuCheckUpdate"); }
fw::MenuItem* AideApropos() { return Lookup("AideApropos"); }

// Maps an index to its slot accessor, for example 3 gives SubMenu3(); any k outside 0 to 9, such
// as -1 or 10, gives nullptr.
fw::MenuItem* SubMenu(int k)
{
    switch (k) {
    case 0:
        return SubMenu0();
    case 1:
        return SubMenu1();
    case 2:
        return SubMenu2();
    case 3:
        return SubMenu3();
    case 4:
        return SubMenu4();
    case 5:
        return SubMenu5();
    case 6:
        return SubMenu6();
    case 7:
        return SubMenu7();
    case 8:
        return SubMenu8();
    case 9:
        return SubMenu9();
    default:
        return nullptr;
    }
}
