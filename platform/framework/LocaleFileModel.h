#pragma once
#include <QIdentityProxyModel>

namespace fw {

// A file dialog's view of its QFileSystemModel with the Size of files and
// the Date Modified written in the default locale, which follows the
// interface language; Qt's model writes them in the system's locale. Every
// other column and role, and folders' sizes, are Qt's own.
class LocaleFileModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

} // namespace fw
