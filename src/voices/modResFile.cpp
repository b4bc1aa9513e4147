#include "voices/modResFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace keyvora::modResFile {

QStringList dataFileNames() { return {"INS.TXT", "DRUM.TXT", "SFX.TXT", "VL.TXT", "SONG.MID"}; }

QString dataFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation); }

// Placeholder until the embedded files land.
bool ExtractDataFiles(const QString& folder, QString* error) {
    if (!QDir().mkpath(folder)) {
        if (error) *error = folder;
        return false;
    }
    return true;
}

void DeleteDataFiles(const QString& folder) {
    for (const QString& name : dataFileNames()) QFile::remove(QDir(folder).filePath(name));
}

}  // namespace keyvora::modResFile
