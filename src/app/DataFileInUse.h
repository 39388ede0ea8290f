#pragma once
// Whether another running copy of the program uses the data file: a lock file beside it
// for as long as a user is signed in. Both copies may go on (a save finds out whether the
// other one changed the period first); the person is only told, at login.
#include <QString>

#include <memory>
#include <optional>

class QLockFile;

namespace orlimet {

class DataFileInUse {
public:
    DataFileInUse();
    ~DataFileInUse();

    // Takes the lock for this program. When another running program holds it: who that
    // is ("进程 123，计算机 office-pc"). A folder that takes no lock file says nothing.
    std::optional<QString> claim(const QString& dataFilePath);

private:
    std::unique_ptr<QLockFile> lock_;
    QString path_;
};

} // namespace orlimet
