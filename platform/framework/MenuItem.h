#pragma once
#include <QString>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace fw {

// A menu item of the menu-bar model: found by name anywhere in the tree,
// shown through one Qt action (and a Qt menu when it holds items).
class MenuItem {
public:
    enum class Kind { Plain, Quit, About, Preferences };

    MenuItem(QString name, QString text, Kind kind = Kind::Plain);
    virtual ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    QString Name() const { return name_; }
    Kind ItemKind() const { return kind_; }
    bool IsSeparator() const { return text_ == QLatin1String("-"); }

    QString Text() const { return text_; }
    void SetText(const QString& text);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    bool AutoEnable() const { return autoEnable_; }
    void SetAutoEnable(bool on) { autoEnable_ = on; }
    // "Cmd+Q" style; Cmd maps to Ctrl. Empty: no shortcut.
    QString Shortcut() const { return shortcut_; }
    void SetShortcut(const QString& shortcut);

    // Appends child at the end; the item takes it over.
    MenuItem& Append(std::unique_ptr<MenuItem> child);
    int Count() const { return static_cast<int>(children_.size()); }
    MenuItem* Item(int index) const;
    // The item of that exact name in this item's whole tree, or nullptr.
    MenuItem* Child(const QString& name);

    // Chooses the item as the user would (tests and the Qt action).
    void Choose();

    // Qt view of the item (made on demand).
    QAction* Action();
    QMenu* SubMenu();

private:
    void Refresh();
    QString name_;
    QString text_;
    Kind kind_;
    bool visible_ = true;
    bool checked_ = false;
    int tag_ = 0;
    bool autoEnable_ = true;
    QString shortcut_;
    std::vector<std::unique_ptr<MenuItem>> children_;
    std::unique_ptr<QAction> action_;
    std::unique_ptr<QMenu> menu_;
};

// The menu bar: an item that holds the top-level menus.
class MenuBar : public MenuItem {
public:
    MenuBar();
    // Builds the Qt menu bar's menus from the model.
    void AttachTo(QMenuBar* bar);
};

} // namespace fw
