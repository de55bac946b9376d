/*
 * Passes a file system model through unchanged except for display text, where file sizes and
 * modification dates are formatted for the current locale.
 */
#include "platform/framework/LocaleFileModel.h"

#include <QFileSystemModel>
#include <QLocale>

namespace fw {

namespace {
// QFileSystemModel's columns: Name, Size, Type, Date Modified.
constexpr int kSizeColumn = 1;
constexpr int kDateModifiedColumn = 3;
} // namespace

QVariant LocaleFileModel::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Only display text over a QFileSystemModel source is rewritten; other roles, other source
    // models and invalid indexes fall through to the plain proxy.
    if (role == Qt::DisplayRole && files && index.isValid()) {
        const QModelIndex source = mapToSource(index);
        // Folders keep the source model's own text for this column.
        if (index.column() == kSizeColumn && !files->isDir(source))
            return QLocale().formattedDataSize(files->size(source));
        if (index.column() == kDateModifiedColumn)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    }
    return QIdentityProxyModel::data(index, role);
}

} // namespace fw
