// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/voices/VoiceList.h"

#include <QFile>
#include <optional>

namespace keyvora {

namespace {

// A MIDI data byte written as plain decimal digits; anything else is not a bank or program.
std::optional<int> dataByte(const QByteArray& field) {
    if (field.isEmpty()) return std::nullopt;
    int value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > 127) return std::nullopt;
    }
    return value;
}

std::optional<VoiceRow> parseLine(const QByteArray& line) {
    const QList<QByteArray> fields = line.split(',');
    if (fields.size() != 3) return std::nullopt;
    const QByteArray name = fields[0].trimmed();
    if (name.isEmpty()) return std::nullopt;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    const std::optional<int> bank = dataByte(fields[1].trimmed());
    const std::optional<int> program = dataByte(fields[2].trimmed());
    if (!bank || !program) return std::nullopt;
    return VoiceRow{QString::fromLatin1(name), *bank, *program};
}

}  // namespace

QList<VoiceRow> parseVoiceList(const QByteArray& bytes, int* skipped) {
    const qsizetype end = bytes.indexOf('\0');
    QByteArray text = end < 0 ? bytes : bytes.left(end);
    text.replace('\r', '\n');
    QList<VoiceRow> rows;
    int bad = 0;
    for (const QByteArray& line : text.split('\n')) {
        if (line.trimmed().isEmpty()) continue;
        if (const std::optional<VoiceRow> row = parseLine(line))
            rows.append(*row);
        else
            ++bad;
    }
    if (skipped) *skipped = bad;
    return rows;
}

QList<VoiceRow> readVoiceList(const QString& path, int* skipped) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (skipped) *skipped = 0;
        return {};
    }
    return parseVoiceList(file.readAll(), skipped);
}

}  // namespace keyvora
