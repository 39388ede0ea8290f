#pragma once
// The settings file orlimet.ini beside the data file. A missing file or key means the default.
// A database password is handed to the engine only: never print, log or show it.
#include <QString>

namespace orlimet {

class Settings {
public:
    explicit Settings(const QString& programDir);
    // The settings of a file named outright (a command-line tool beside another folder).
    static Settings atPath(const QString& filePath);

    static QString fileName() { return QStringLiteral("orlimet.ini"); }
    // The public password every older data file was keyed with. It only opens such a
    // file so that the program can give it a key of its own.
    static QString defaultDatabasePassword() { return QStringLiteral("qazmo"); }
    static int defaultScrambleKey() { return 0x5A; }

    QString filePath() const { return path_; }
    // A password written in the settings on purpose (an office sharing one data file
    // between machines): it keys the data file instead of a key of its own. Empty when
    // none is set; the public default password (which older settings files hold) counts
    // as none.
    QString databasePassword() const;
    // One byte, 0..255, used to scramble exported workbooks.
    int scrambleKey() const;

    // The folder the person chose a file or folder in last (any chooser of the
    // program); empty when none was chosen yet or it is gone.
    QString lastFolder() const;
    // Remembers the folder of a chosen folder or file; false when it cannot be written.
    bool setLastFolder(const QString& folder) const;
    // Where a chooser starts: the last folder, else fallback.
    QString startFolder(const QString& fallback) const;

    // paths/dataFolder of the user's own settings file: another data folder (a shared
    // drive, for instance); relative to the settings file's folder. Empty when not set.
    QString dataFolder() const;

    // Writes a settings file holding the defaults when none exists; keeps an existing one.
    bool writeDefaultsIfMissing() const;

private:
    Settings() = default;
    QString path_;
};

} // namespace orlimet
