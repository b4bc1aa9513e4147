// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the voice lists (INS.TXT, SFX.TXT, DRUM.TXT, VL.TXT): one voice a line, "name,bank,program".

#include <QByteArray>
#include <QList>
#include <QString>

namespace keyvora {

/// One voice of a list: the name shown, its bank-select LSB and its program number.
struct VoiceRow {
    QString name;
    int bank = 0;
    int program = 0;

    bool operator==(const VoiceRow&) const = default;
};

/// Parses the bytes of a voice list. Reading stops at the first zero byte (the padding after the last
/// line). Lines are split at CR and LF; blank lines are passed over. A line that is not a voice (not
/// three comma-separated fields, an empty name or one with control characters, a bank or program that
/// is not a plain decimal number 0 to 127) is skipped and counted in *skipped; the lines after it are
/// still read, so a damaged line costs only its own voice.
QList<VoiceRow> parseVoiceList(const QByteArray& bytes, int* skipped = nullptr);

/// Reads a voice list file; a missing or unreadable file gives no rows.
QList<VoiceRow> readVoiceList(const QString& path, int* skipped = nullptr);

}  // namespace keyvora
