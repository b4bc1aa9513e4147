// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged recording files: thousands of seeded random mutations of good files. Whatever the bytes, the
// loader ends, a file it accepts saves and reads back to the same notes, playing it sends only notes
// of on-screen keys, and a playback that ends leaves no note sounding.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "core/performance/ChordTable.h"
#include "core/recorder/KyvFile.h"
#include "core/recorder/Recorder.h"
#include "support/EngineRig.h"
#include "support/FakeRecorderUi.h"

namespace keyvora::test {
namespace {

std::string goodFile(std::mt19937& random) {
    std::uniform_int_distribution<int> notes(0, 12);
    std::uniform_int_distribution<int> hundredths(0, 300);
    std::uniform_int_distribution<int> key(0, 72);
    std::vector<RecordedNote> take;
    for (int n = notes(random); n > 0; --n) {
        const int start = hundredths(random);
        const int end = start + hundredths(random) / 10;
        take.push_back(
            {std::to_string(start / 100.0), std::to_string(end / 100.0), std::to_string(key(random))});
    }
    return writeKyv(take);
}

std::string mutated(std::string bytes, std::mt19937& random) {
    static const std::string alphabet = "0123456789.,-+eE \t\r\n\"x";
    std::uniform_int_distribution<int> edits(1, 8);
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<std::size_t> fromAlphabet(0, alphabet.size() - 1);
    for (int e = edits(random); e > 0; --e) {
        std::uniform_int_distribution<std::size_t> at(0, bytes.size());
        const std::size_t pos = at(random);
        const char c =
            kind(random) == 0 ? static_cast<char>(anyByte(random)) : alphabet[fromAlphabet(random)];
        switch (kind(random)) {
            case 0:
            case 1:
                bytes.insert(pos, 1, c);
                break;
            case 2:
                if (pos < bytes.size()) bytes.erase(pos, 1);
                break;
            case 3:
                if (pos < bytes.size()) bytes[pos] = c;
                break;
            case 4:  // a run of digits: enormous numbers
                bytes.insert(pos, std::string(static_cast<std::size_t>(anyByte(random)), '9'));
                break;
            default:  // a line repeated: many fields
                bytes.insert(pos, bytes.substr(0, std::min<std::size_t>(bytes.size(), 40)));
                break;
        }
    }
    return bytes;
}

TEST(KyvMutations, AnyBytesLoadSafelyAndAcceptedFilesRoundTripAndPlayOnlyRealKeys) {
    std::mt19937 random(20261216);
    QTemporaryDir dir;
    const QString path = dir.filePath("mutant.kyv");
    int accepted = 0;
    for (int file = 0; file < 6000; ++file) {
        const std::string bytes = mutated(goodFile(random), random);
        const auto notes = readKyv(bytes);
        if (!notes) continue;
        ++accepted;
        ASSERT_EQ(readKyv(writeKyv(*notes)), notes) << "file " << file;

        // Every tenth accepted file is loaded through the recorder and played to its end or 400 ticks.
        if (accepted % 10 != 0) continue;
        EngineRig rig;
        rig.state.ChordType = kSingleNote;
        FakeRecorderUi ui;
        RecorderSheets sheets;
        Recorder recorder(rig.state, rig.state, rig.engine, rig.keys, sheets, ui, [] { return kSingleNote; });
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes.data(), static_cast<qint64>(bytes.size()));
        }
        ASSERT_TRUE(recorder.loadFile(path)) << "file " << file;
        ASSERT_EQ(sheets.RecSheetStart.rowCount(), notes->size());
        recorder.cmdPlay_Click(true);
        for (int tick = 0; tick < 400 && rig.state.Playing; ++tick) recorder.tmrRecordnPlay_Timer();
        recorder.StopPlayback();
        for (const Bytes& message : rig.sent()) {
            ASSERT_EQ(message.size(), 3u);
            EXPECT_TRUE(message[0] == 0x90 || message[0] == 0x80);
            EXPECT_GE(message[1], 12);  // key 0 at base note 12
            EXPECT_LE(message[1], 12 + 72);
        }
        EXPECT_TRUE(rig.keys.downKeys().empty()) << "file " << file;

        // Played again under a new recording, which runs on after the old take's end: a take that ends
        // by itself has stopped every note it started.
        recorder.cmdRecord_Click(true);
        for (int tick = 0; tick < 400 && rig.state.Playing; ++tick) recorder.tmrRecordnPlay_Timer();
        if (!rig.state.Playing) {
            EXPECT_TRUE(rig.keys.downKeys().empty()) << "file " << file;
        }
        recorder.cmdRecord_Click(false);
    }
    // The mutations leave enough files readable for the checks above to mean something.
    EXPECT_GT(accepted, 1000);
}

}  // namespace
}  // namespace keyvora::test
