#pragma once
// Where the program finds its files. The templates, help and the delivered (empty)
// data file are read from the program's own folder (for an installed program, its
// share folder). The data file, its backup folder, the verification-message files and
// the settings live in the data folder:
// - a folder named on the command line (--data-folder), e.g. a shared drive;
// - else the program folder when it is writable and holds a data file (the build
//   folder, a copy on a USB stick): the layout of a portable program;
// - else the folder named by the setting paths/dataFolder of the user's settings file;
// - else the user's data folder (~/.local/share/Orlimet on Linux).
#include <QString>

namespace orlimet {

struct FolderInputs {
    QString programDir;     // the folder of the executable
    QString userDataDir;    // QStandardPaths::AppDataLocation
    QString commandLineDir; // --data-folder, empty when not given
};

struct DataFolders {
    enum class Kind { Portable, UserData, Chosen };
    QString resourceDir; // templates, help, the delivered data file
    QString dataDir;     // data file, 备份, verification files, orlimet.ini
    Kind kind = Kind::Portable;

    // The delivered data file that a new data folder starts from.
    QString pristineDataFile() const;
    QString dataFile() const;
};

DataFolders resolveDataFolders(const FolderInputs& in);

// Makes the data folder and, when it has no data file yet, copies the delivered one
// (and its settings file, when one is delivered) into it; the delivered file itself is
// never opened. An existing data file or settings file is never touched.
bool prepareDataFolder(const DataFolders& folders, QString* error);

} // namespace orlimet
