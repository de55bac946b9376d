#pragma once
#include "platform/framework/Control.h"

#include <QStringList>
#include <functional>

namespace fw {

// A pop-up menu. Filling it or selecting a row in code runs no handler;
// Change runs only when the user picks another row.
class PopupMenu : public Control {
public:
    PopupMenu(Window& window, const QString& name, int left, int top, int width, int height);
    void AddRow(const QString& text);
    void DeleteAllRows();
    int ListCount() const { return static_cast<int>(rows_.size()); }
    QString List(int row) const { return rows_.value(row); }
    // -1 when no row is selected.
    int ListIndex() const { return index_; }
    void SetListIndex(int row);
    // What the user does.
    void Pick(int row);

    std::function<void()> Change;

private:
    QStringList rows_;
    int index_ = -1;
};

} // namespace fw
