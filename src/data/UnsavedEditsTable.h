#pragma once
// The table of recovery records (t_unsaved_edits): one row per user and running copy of
// the program, its content a text the entry writes and reads. The table is made when
// missing, so older data files open as before. A failing statement throws DataError.
#include <QString>

#include <functional>
#include <vector>

namespace orlimet {

class DataConnection;

struct UnsavedEditsRow {
    qint64 rowId = 0;
    QString taxpayerCode;
    QString version;
    QString year;
    QString period;
    QString recordTime;
    QString content;
};

class UnsavedEditsTable {
public:
    explicit UnsavedEditsTable(DataConnection& connection) : connection_(connection) {}

    static QString name() { return QStringLiteral("t_unsaved_edits"); }

    bool exists();
    // The user's rows, newest first (none when there is no table).
    std::vector<UnsavedEditsRow> rowsOf(const QString& user);
    // In one transaction: removes the user's rows whose content `replaced` picks and adds
    // `row` for the user, making the table when missing.
    void replace(const QString& user, const std::function<bool(const QString& content)>& replaced,
                 const UnsavedEditsRow& row);
    // Removes one of the user's rows (nothing when there is no table).
    void remove(qint64 rowId, const QString& user);

private:
    void ensure();

    DataConnection& connection_;
};

} // namespace orlimet
