/*
 * Holds a tree of menu items and builds Qt actions and menus from it on demand. Each setter stores
 * its value and calls Refresh, which pushes it to whatever Qt object already exists; objects made
 * later pick up the stored values when they are built. Append adds a child's action to a menu that
 * already exists, and SubMenu adds every child when it first builds the menu. Choosing an item
 * first asks the application for a handler by name, then dispatches Quit, then runs the standard
 * Edit commands on the focused text field.
 */
#include "platform/framework/MenuItem.h"

#include "platform/framework/Application.h"
#include "platform/framework/Dispatch.h"
#include "platform/framework/EditField.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace fw {

namespace {
// What a menu shows of an item's text. "&" marks the next letter as the
// item's access key; before a blank or at the end it marks nothing, and Qt
// would underline the blank, so it is dropped there with the blank.
QString ShownMenuText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A doubled "&" is a literal ampersand and stays doubled, so Qt shows a single "&", for
        // example "Save && Quit" is shown as "Save & Quit".
        if (c == u'&' && i + 1 < text.size() && text.at(i + 1) == u'&') {
            shown += QLatin1String("&&");
            ++i;
        } else if (c == u'&' && (i + 1 == text.size() || text.at(i + 1).isSpace())) {
            // Blanks after the dropped "&" are skipped only when the text so far is empty or ends
            // in a blank, so "A & B" becomes "A B" and "Save &" becomes "Save ".
            while (i + 1 < text.size() && text.at(i + 1).isSpace() && (shown.isEmpty() || shown.back().isSpace()))
                ++i;
        } else {
            shown += c;
        }
    }
    return shown;
}
} // namespace

namespace {
// The Edit menu's items act on the focused field, as the platform does.
bool StandardEdit(const QString& name)
{
    // Only a QLineEdit or QPlainTextEdit is acted on; with any other focused widget, or none, the
    // command does nothing and false is returned.
    QWidget* w = QApplication::focusWidget();
    auto* line = qobject_cast<QLineEdit*>(w);
    auto* text = qobject_cast<QPlainTextEdit*>(w);
    if (!line && !text)
        return false;
    if (name == QLatin1String("EditUndo")) {
        line ? line->undo() : text->undo();
    } else if (name == QLatin1String("EditCut")) {
        line ? line->cut() : text->cut();
    } else if (name == QLatin1String("EditCopy")) {
        line ? line->copy() : text->copy();
    } else if (name == QLatin1String("EditPaste")) {
        // A widget that belongs to an EditField pastes through that field's own Paste instead of
        // Qt's.
        if (EditField* field = EditField::OfWidget(w))
            field->Paste();
        else
            line ? line->paste() : text->paste();
    } else if (name == QLatin1String("EditEffacer") || name == QLatin1String("EditClear")) {
        // Both names delete: QLineEdit::del removes the selection, or the character after the
        // cursor when nothing is selected, while the plain-text field removes only the selected
        // text.
        line ? line->del() : text->textCursor().removeSelectedText();
    } else if (name == QLatin1String("EditSelectAll")) {
        line ? line->selectAll() : text->selectAll();
    } else {
        // Unknown command names are not handled.
        return false;
    }
    return true;
}
} // namespace

MenuItem::MenuItem(QString name, QString text, Kind kind) : name_(std::move(name)), text_(std::move(text)), kind_(kind)
{}

MenuItem::~MenuItem() = default;

void MenuItem::SetText(const QString& text)
{
    text_ = text;
    Refresh();
}

void MenuItem::SetVisible(bool visible)
{
    visible_ = visible;
    Refresh();
}

void MenuItem::SetChecked(bool checked)
{
    checked_ = checked;
    Refresh();
}

void MenuItem::SetShortcut(const QString& shortcut)
{
    shortcut_ = shortcut;
    Refresh();
}

// If the Qt menu is not built yet, the child is not added to Qt here, because SubMenu adds all
// children when it builds the menu. The returned reference stays valid because the vector holds
// owning pointers.
MenuItem& MenuItem::Append(std::unique_ptr<MenuItem> child)
{
    children_.push_back(std::move(child));
    MenuItem& added = *children_.back();
    if (menu_)
        menu_->addAction(added.Action());
    return added;
}

MenuItem* MenuItem::Item(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

// A depth-first search: each child's whole subtree is searched before its next sibling, so the
// first match in that order wins. This item's own name is not checked.
MenuItem* MenuItem::Child(const QString& name)
{
    for (auto& child : children_) {
        if (child->name_ == name)
            return child.get();
        if (MenuItem* found = child->Child(name))
            return found;
    }
    return nullptr;
}

// Order matters: an application handler takes precedence even for Quit and the Edit commands. Quit
// is passed through Dispatch, and without an application nothing happens.
void MenuItem::Choose()
{
    Application* app = TheApplication();
    if (!app)
        return;
    if (app->HasMenuHandler(name_)) {
        app->HandleMenu(name_);
        return;
    }
    if (kind_ == Kind::Quit) {
        Dispatch([app] { app->Quit(0); });
        return;
    }
    StandardEdit(name_);
}

// The menu is built once. Later text and visibility changes reach it through Refresh, which uses
// the menu's own action.
QMenu* MenuItem::SubMenu()
{
    if (!menu_) {
        menu_ = std::make_unique<QMenu>();
        menu_->setTitle(ShownMenuText(text_));
        for (auto& child : children_)
            menu_->addAction(child->Action());
    }
    return menu_.get();
}

// An item with children is shown by its menu's action. A leaf gets its own action, made once,
// whose menu role comes from the kind.
QAction* MenuItem::Action()
{
    if (!children_.empty()) {
        // A menu: Qt's menu owns the action that shows it.
        QAction* a = SubMenu()->menuAction();
        a->setText(ShownMenuText(text_));
        a->setVisible(visible_);
        return a;
    }
    if (!action_) {
        action_ = std::make_unique<QAction>();
        action_->setSeparator(IsSeparator());
        switch (kind_) {
        case Kind::Quit:
            action_->setMenuRole(QAction::QuitRole);
            break;
        case Kind::About:
            action_->setMenuRole(QAction::AboutRole);
            break;
        case Kind::Preferences:
            action_->setMenuRole(QAction::PreferencesRole);
            break;
        case Kind::Plain:
            action_->setMenuRole(QAction::NoRole);
            break;
        }
        // The lambda captures this; the item owns the action, so the connection ends together with
        // the item.
        QObject::connect(action_.get(), &QAction::triggered, [this] { Choose(); });
        // Applies the text, visibility, check state and shortcut that were stored before the
        // action existed.
        Refresh();
    }
    return action_.get();
}

// With no Qt object yet there is nothing to update; Action applies the stored values later.
void MenuItem::Refresh()
{
    QAction* a = menu_ ? menu_->menuAction() : action_.get();
    if (!a)
        return;
    // A separator's "-" text is never shown.
    if (!IsSeparator())
        a->setText(ShownMenuText(text_));
    a->setVisible(visible_);
    // Check state and shortcut apply only to a leaf's own action, not to a menu's action.
    if (!menu_) {
        // Once an action has been made checkable it stays checkable, so unchecking it keeps it
        // checkable.
        a->setCheckable(checked_ || a->isCheckable());
        a->setChecked(checked_);
        QString keys = shortcut_;
        // "Cmd+Q" becomes "Ctrl+Q"; an empty shortcut gives an empty key sequence, which clears
        // it.
        keys.replace(QLatin1String("Cmd+"), QLatin1String("Ctrl+"));
        a->setShortcut(QKeySequence(keys));
    }
}

// The root of the tree, with an empty text.
MenuBar::MenuBar() : MenuItem(QStringLiteral("MenuBar"), QString()) {}

// Each top-level item that holds items supplies its menu's action, so the Qt bar shows that menu.
void MenuBar::AttachTo(QMenuBar* bar)
{
    for (int i = 0; i < Count(); ++i)
        bar->addAction(Item(i)->Action());
}

} // namespace fw
