#pragma once
// The file list of an open-file dialog without pipes, sockets and devices: a program
// that opens what the person picks must never block on a pipe named like a data file.
#include <QSortFilterProxyModel>

namespace orlimet {

class RegularFilesOnly : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

} // namespace orlimet
