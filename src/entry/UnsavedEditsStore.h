#pragma once
// The recovery record of unsaved edits: what the report grid held, kept inside the
// encrypted data file (never in the clear on disk), one record per user. Written a
// few seconds after typing stops, removed on 保存, 不保存 and 清空, offered at the next
// login when the program or the machine died in between. The table is made when
// missing, so older data files open as before. A failing statement throws DataError.
#include <QString>

#include <optional>
#include <utility>
#include <vector>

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
};

class UnsavedEditsStore {
public:
    explicit UnsavedEditsStore(Session& session) : session_(session) {}

    static QString tableName() { return QStringLiteral("t_unsaved_edits"); }

    // Replaces the current user's record.
    void write(const UnsavedEdits& edits);
    // The current user's record, if there is one.
    std::optional<UnsavedEdits> read();
    // Removes the current user's record (nothing when there is none or no table).
    void remove();

private:
    bool tableExists();
    void ensureTable();

    Session& session_;
};

// "上次未保存的报表数据（纳税人、所属期、时间）可以恢复，是否恢复？" with the three filled in.
QString recoveryQuestion(const UnsavedEdits& edits, const QString& taxpayerName);

} // namespace orlimet
