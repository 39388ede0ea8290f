#pragma once
// The recovery record of unsaved edits: what the report grid held, kept inside the
// encrypted data file (never in the clear on disk), one record per user and running copy
// of the program. Written a few seconds after typing stops, removed on 保存, 不保存 and
// 清空, offered at the next login when the program or the machine died in between. Each
// copy holds a lock file beside the data file while it has a record: a record whose
// lock is still held belongs to a copy that is running and is not offered. The table is
// made when missing (UnsavedEditsTable), so older data files open as before. A failing
// statement throws DataError.
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QLockFile;

namespace orlimet {

class Session;

struct UnsavedEdits {
    QString taxpayerCode;
    QString yearText;   // as the period boxes showed it
    QString periodText; // month range, e.g. "1-3"
    QString versionLabel;
    QString recordTime; // "yyyy-MM-dd HH:mm:ss"
    // Per sheet: its name and its input cells as a cell value list.
    std::vector<std::pair<QString, QString>> sheets;
    // Selections of the product, status and collector drop-downs.
    int product = 0, status = 0, collector = 0;
    // Read back: the row, and why the record cannot be read whole (empty when it can).
    qint64 rowId = 0;
    QString problem;
};

class UnsavedEditsStore {
public:
    explicit UnsavedEditsStore(Session& session);
    ~UnsavedEditsStore();

    // Replaces this copy's record for the current user.
    void write(const UnsavedEdits& edits);
    // The current user's newest record left by a copy that is no longer running (never
    // this copy's own), if there is one; a record that cannot be read whole comes with
    // its problem set.
    std::optional<UnsavedEdits> read();
    // Removes this copy's record (nothing when there is none or no table).
    void remove();
    // Removes one record read back (answered by the person).
    void removeRecord(qint64 rowId);

private:
    QString lockPath(const QString& instance) const;
    bool isRunning(const QString& instance) const;

    Session& session_;
    QString instance_;
    std::unique_ptr<QLockFile> lock_;
};

// "上次未保存的报表数据（纳税人、所属期、时间）可以恢复，是否恢复？" with the three filled in.
QString recoveryQuestion(const UnsavedEdits& edits, const QString& taxpayerName);

} // namespace orlimet
