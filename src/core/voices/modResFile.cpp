// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/voices/modResFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace keyvora::modResFile {

namespace {

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

QStringList dataFileNames() { return {"INS.TXT", "DRUM.TXT", "SFX.TXT", "VL.TXT", "SONG.MID"}; }

QString dataFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation); }

bool ExtractDataFiles(const QString& folder, QString* error) {
    const auto fail = [error](const QString& text) {
        if (error) *error = text;
        return false;
    };
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return fail(QString("The folder \"%1\" cannot be created.").arg(shown(folder)));

    const QDir dir(folder);
    for (const QString& name : dataFileNames()) {
        QFile source(":/data/" + name);
        if (!source.open(QIODevice::ReadOnly))
            return fail(QString("The program's copy of %1 cannot be read.").arg(name));
        const QByteArray bytes = source.readAll();

        // A file of that name from an earlier run goes first, so the new one is never appended to it.
        const QString path = dir.filePath(name);
        QFile::remove(path);
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
            return fail(QString("\"%1\" in the folder \"%2\" cannot be replaced.").arg(name, shown(folder)));

        QFile target(path);
        if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.flush())
            return fail(QString("\"%1\" cannot be written into the folder \"%2\": %3")
                            .arg(name, shown(folder), target.errorString()));
        target.close();
    }
    return true;
}

void DeleteDataFiles(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name : dataFileNames()) QFile::remove(dir.filePath(name));
    // rmdir removes only an empty folder: anything the user put there stays, and the folder with it.
    QDir().rmdir(folder);
}

}  // namespace keyvora::modResFile
