/*
 * Keeps the rows and the selected index in the object and mirrors them to a QComboBox with its
 * signals blocked, so only a row the user activates reaches Pick, which dispatches Change.
 */
#include "platform/framework/PopupMenu.h"

#include "platform/framework/Dispatch.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace fw {

PopupMenu::PopupMenu(Window& window, const QString& name, int left, int top, int width, int height)
    : Control(window, name, new QComboBox)
{
    SetBounds(left, top, width, height);
    auto* combo = static_cast<QComboBox*>(Widget());
    // QComboBox emits activated only when the user chooses a row, not when code changes the
    // current index.
    QObject::connect(combo, &QComboBox::activated, [this](int row) { Pick(row); });
}

void PopupMenu::AddRow(const QString& text)
{
    rows_.append(text);
    const QSignalBlocker block(Widget());
    static_cast<QComboBox*>(Widget())->addItem(text);
    // addItem on an empty combo makes the new row current; setting the index again restores
    // index_, which stays -1 until it is set.
    static_cast<QComboBox*>(Widget())->setCurrentIndex(index_);
}

void PopupMenu::DeleteAllRows()
{
    rows_.clear();
    index_ = -1;
    const QSignalBlocker block(Widget());
    static_cast<QComboBox*>(Widget())->clear();
}

void PopupMenu::SetListIndex(int row)
{
    // Any row out of range, including on an empty list, clears the selection to -1.
    index_ = (row >= 0 && row < ListCount()) ? row : -1;
    const QSignalBlocker block(Widget());
    static_cast<QComboBox*>(Widget())->setCurrentIndex(index_);
}

void PopupMenu::Pick(int row)
{
    // Picking the row that is already selected, or picking while the control is disabled, runs no
    // Change.
    if (!Enabled() || row < 0 || row >= ListCount() || row == index_)
        return;
    SetListIndex(row);
    Dispatch(Change);
}

} // namespace fw
