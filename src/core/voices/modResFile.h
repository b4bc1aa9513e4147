// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The five data files Keyvora carries inside itself: written out at start-up into the program's
// private per-user folder, deleted again when the main window closes.

#include <QString>
#include <QStringList>

namespace keyvora::modResFile {

/// The five file names, in the order they are written and deleted.
QStringList dataFileNames();

/// The program's private folder for its data files, for the current user.
QString dataFolder();

/// Writes the five files into folder (created if missing), each replacing a file of that name, with the
/// bytes carried in the program (resources ":/data/<name>"). Stops at the first file it cannot write and
/// returns false, with *error set to a plain description that names the folder.
bool ExtractDataFiles(const QString& folder, QString* error = nullptr);

/// Deletes the five files from folder where they exist, then the folder itself when nothing else is in it.
void DeleteDataFiles(const QString& folder);

}  // namespace keyvora::modResFile
