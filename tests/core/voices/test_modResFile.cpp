// SPDX-License-Identifier: GPL-3.0-or-later
// Writing and deleting the five data files, and what the written files hold.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <utility>
#include <vector>

#include "core/voices/VoiceList.h"
#include "core/voices/modResFile.h"
#include "support/ParamNames.h"

namespace keyvora {
namespace {

// Extracts the data files into a temporary folder, then checks their bytes, their rows and how
// extraction and deletion treat what is already there. DataFilesTest extracts in SetUp, so its
// tests start from a filled folder and read it back through file() and rows(). VoiceListRulesTest
// builds on that fixture and applies one set of rules to each voice list. The song is taken apart
// chunk by chunk, with walkTrack summing up each track. The failure cases use a scratch folder of
// their own, because there extraction must not succeed.
const QStringList kNames = {"INS.TXT", "DRUM.TXT", "SFX.TXT", "VL.TXT", "SONG.MID"};

// An unreadable file gives the same empty array as an empty one, so a comparison of two results
// proves something only if one of them is known to hold data.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because ASSERT_ macros need it. A failure leaves only this helper; the calling test
// is marked failed but runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Builds the expected bytes of a list whose rows share one bank. {"Room", 8} and {"Rock", 16} with
// bank 0 and zeros 3 give "Room,0,8\r\nRock,0,16" and three zero bytes.
QByteArray joinRows(const std::vector<std::pair<const char*, int>>& rows, int bank, int zeros) {
    QByteArrayList lines;
    for (const auto& [name, program] : rows)
        lines << QByteArray(name) + "," + QByteArray::number(bank) + "," + QByteArray::number(program);
    // join puts line ends between rows only, so the last row runs straight into the padding.
    return lines.join("\r\n") + QByteArray(zeros, '\0');
}

// Each test extracts the files into a folder of its own.
class DataFilesTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on a finished
    // extraction.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QString error;
        ASSERT_TRUE(modResFile::ExtractDataFiles(dir_.path(), &error)) << error.toStdString();
    }
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    QByteArray file(const QString& name) const { return readAll(path(name)); }
    // Drops the count of skipped lines; a test that needs it calls parseVoiceList itself.
    QList<VoiceRow> rows(const QString& name) const { return parseVoiceList(file(name)); }

    // Removes the folder and its contents when the fixture is destroyed, so nothing carries over
    // between tests.
    QTemporaryDir dir_;
};

TEST_F(DataFilesTest, WritesTheFiveFilesAsCarriedByTheProgram) {
    // Compares the order too, which is the program's own and not alphabetical.
    EXPECT_EQ(modResFile::dataFileNames(), kNames);
    // Sorted by name, hence the different order. An extra file in the folder would fail here as
    // well.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files, QDir::Name),
              QStringList({"DRUM.TXT", "INS.TXT", "SFX.TXT", "SONG.MID", "VL.TXT"}));
    for (const QString& name : kNames) {
        const QByteArray written = file(name);
        // Needed before the comparison below: if neither side could be read, two empty arrays
        // would be equal.
        EXPECT_FALSE(written.isEmpty()) << name.toStdString();
        EXPECT_EQ(written, readAll(":/data/" + name)) << name.toStdString();
    }
}

TEST_F(DataFilesTest, DrumAndSoundEffectListsHoldExactlyTheirRows) {
    const QByteArray drum = joinRows({{"Standard1", 0},
                                      {"Standard2", 1},
                                      {"Room", 8},
                                      {"Rock", 16},
                                      {"Electro", 24},
                                      {"Analog", 25},
                                      {"Jazz", 32},
                                      {"Brush", 40},
                                      {"Classic", 48}},
                                     0, 3);
    // Checks the hand-written table itself: 97 bytes of text, 8 line ends of 2 bytes and 3 zero
    // bytes make 116.
    EXPECT_EQ(drum.size(), 116);
    EXPECT_EQ(file("DRUM.TXT"), drum);

    const QByteArray sfx = joinRows(
        {{"CutNz1", 0},     {"CutNz2", 1},     {"StrSlap", 3},    {"Fl.KClik", 16},  {"Rain", 32},
         {"Thunder", 33},   {"Wind", 34},      {"Stream", 35},    {"Bubble", 36},    {"Feed", 37},
         {"Dog", 48},       {"Horse", 49},     {"Bird 2", 50},    {"Ghost", 54},     {"Maou", 55},
         {"Tel.Dial", 64},  {"DoorCreak", 65}, {"DoorSlam", 66},  {"Scratch1", 67},  {"Scratch2", 68},
         {"WindChm", 69},   {"Telph2", 70},    {"CarEngin", 80},  {"CarStop", 81},   {"CarPass", 82},
         {"CarCrash", 83},  {"Siren", 84},     {"Train", 85},     {"Jetplane", 86},  {"Starship", 87},
         {"Burst", 88},     {"Coaster", 89},   {"SbMarine", 90},  {"Laughing", 96},  {"Scream", 97},
         {"Punch", 98},     {"Heart", 99},     {"FootStep", 100}, {"MchinGun", 112}, {"LaserGun", 113},
         {"Xplosion", 114}, {"FireWork", 115}},
        0, 3);
    EXPECT_EQ(sfx.size(), 572);
    EXPECT_EQ(file("SFX.TXT"), sfx);
}

// Picks the rows of one program and keeps their order in the file, so comparing the result also
// checks the order of the banks.
std::vector<std::pair<QString, int>> namesAndBanks(const QList<VoiceRow>& rows, int program) {
    std::vector<std::pair<QString, int>> out;
    for (const VoiceRow& row : rows)
        if (row.program == program) out.emplace_back(row.name, row.bank);
    return out;
}

TEST_F(DataFilesTest, NormalVoiceListFollowsTheXgList) {
    const QByteArray ins = file("INS.TXT");
    // 438 rows: 437 line ends, "127" at the end of the last line, zero bytes up to a multiple of four.
    EXPECT_EQ(ins.size(), 6700);
    EXPECT_EQ(ins.count("\r\n"), 437);
    EXPECT_TRUE(
        ins.startsWith("GrandPno,0,0\r\nGrndPnoK,1,0\r\nMelloGrP,18,0\r\nPianoStr,40,0\r\nDream,41,0\r\n"
                       "BritePno,0,1\r\nBritPnoK,1,1\r\nE.Grand,0,2\r\n"));
    EXPECT_TRUE(
        ins.endsWith(QByteArray("\r\nSeashore,0,122\r\nTweet,0,123\r\nTelphone,0,124\r\nHelicptr,0,125\r\n"
                                "Applause,0,126\r\nGunshot,0,127") +
                     QByteArray(3, '\0')));

    const QList<VoiceRow> voices = rows("INS.TXT");
    using Voices = std::vector<std::pair<QString, int>>;
    // Equality of whole vectors means no further row may exist for this program.
    EXPECT_EQ(namesAndBanks(voices, 48), (Voices{{"Strings1", 0},
                                                 {"S.Strngs", 3},
                                                 {"SlowStr", 8},
                                                 {"ArcoStr", 24},
                                                 {"60sStrng", 35},
                                                 {"Orchestr", 40},
                                                 {"Orchstr2", 41},
                                                 {"TremOrch", 42},
                                                 {"VeloStr", 45}}));
    const Voices crystal = namesAndBanks(voices, 98);
    // front() and back() below need a vector that is not empty.
    ASSERT_EQ(crystal.size(), 17u);
    EXPECT_EQ(crystal.front(), (std::pair<QString, int>{"Crystal", 0}));
    EXPECT_EQ(crystal.back(), (std::pair<QString, int>{"Gamelmba", 72}));
    // Every program from 0 to 127 must have a voice, and none more than the 17 that program 98
    // has.
    for (int program = 0; program < 128; ++program) {
        const std::size_t count = namesAndBanks(voices, program).size();
        EXPECT_TRUE(count >= 1 && count <= 17) << "program " << program << ": " << count << " rows";
    }
}

TEST_F(DataFilesTest, VlListFollowsThePlugInVoices) {
    const QByteArray vl = file("VL.TXT");
    EXPECT_EQ(vl.size(), 2872);
    EXPECT_TRUE(
        vl.startsWith("Org-Squeeze,112,21\r\nOrg-MouthKey,112,22\r\nOrg-AmpdHarp,113,22\r\n"
                      "Org-CromHarp,114,22\r\nGtr-Spanish,112,24\r\n"));
    EXPECT_TRUE(
        vl.endsWith(QByteArray("\r\nEff-Waterphn,112,122\r\nEff-Devil,112,123\r\nEff-SpcHorse,112,124\r\n"
                               "Eff-DinoPerc,112,125\r\nEff-SpaceZoo,112,126\r\nEff-Jason,112,127") +
                    QByteArray(3, '\0')));
    using Voices = std::vector<std::pair<QString, int>>;
    // All four share program 56 and differ only in bank, so this shows that variants stay separate
    // rows.
    EXPECT_EQ(
        namesAndBanks(rows("VL.TXT"), 56),
        (Voices{{"Bras-Trumpet", 112}, {"Bras-Trumpt2", 113}, {"Bras-FluglHr", 114}, {"Bras-Cornet", 115}}));
}

// Expected figures for one list. The programs are counted without repeats, and both bank limits
// are inclusive.
struct ListCase {
    const char* file;
    int rows;
    int programs;
    int lowestBank;
    int highestBank;
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << c.file; }

// Takes the extraction from DataFilesTest and adds the parameter, so each list is checked in a
// freshly filled folder.
class VoiceListRulesTest : public DataFilesTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(VoiceListRulesTest, RowsAreOrderedUniqueAndWellFormed) {
    const QByteArray bytes = file(GetParam().file);
    // Gives -1 without any zero byte and 0 without any text. The assertion after it refuses both,
    // so a list needs at least one byte of padding.
    const qsizetype text = bytes.indexOf('\0');
    ASSERT_GT(text, 0);
    EXPECT_EQ(bytes.size() % 4, 0);
    // From the first zero byte on, nothing else may follow. The parser stops there, so it would
    // not notice stray bytes after it.
    EXPECT_EQ(bytes.mid(text), QByteArray(bytes.size() - text, '\0'))
        << "only zero bytes after the last line";
    EXPECT_FALSE(bytes.left(text).endsWith("\r\n"));

    int skipped = -1;
    const QList<VoiceRow> voices = parseVoiceList(bytes, &skipped);
    EXPECT_EQ(skipped, 0);
    ASSERT_EQ(voices.size(), GetParam().rows);
    // A set, so the variants of a program count once: the 438 rows of INS.TXT come down to 128
    // programs.
    QSet<int> programs;
    for (qsizetype i = 0; i < voices.size(); ++i) {
        const VoiceRow& row = voices[i];
        programs.insert(row.program);
        EXPECT_TRUE(row.bank >= GetParam().lowestBank && row.bank <= GetParam().highestBank) << row.bank;
        EXPECT_TRUE(row.name.size() >= 1 && row.name.size() <= 14) << row.name.toStdString();
        // Printable ASCII without the double quote. The upper limit leaves out 0x7F, the delete
        // character.
        for (const QChar c : row.name) EXPECT_TRUE(c.unicode() >= 0x20 && c.unicode() < 0x7F && c != '"');
        if (i > 0) {
            const VoiceRow& before = voices[i - 1];
            // Pairs compare by program first and by bank only on a tie. Dream (program 0, bank 41)
            // thus comes before BritePno (program 1, bank 0). Strictly less also rules out two
            // rows with the same program and bank.
            EXPECT_TRUE(std::pair(before.program, before.bank) < std::pair(row.program, row.bank))
                << before.name.toStdString() << " before " << row.name.toStdString();
        }
    }
    EXPECT_EQ(programs.size(), GetParam().programs);
}

// Test names may not contain a dot, so section() keeps the part before it: "INS.TXT" becomes
// "INS".
INSTANTIATE_TEST_SUITE_P(
    Lists, VoiceListRulesTest,
    ::testing::Values(ListCase{"INS.TXT", 438, 128, 0, 101}, ListCase{"DRUM.TXT", 9, 9, 0, 0},
                      ListCase{"SFX.TXT", 42, 42, 0, 0}, ListCase{"VL.TXT", 136, 61, 112, 119}),
    [](const auto& info) { return QString(info.param.file).section('.', 0, 0).toStdString(); });

// A minimal walk through a Standard MIDI File track: every event's length, running status included.
struct TrackSummary {
    // Set only if the end-of-track event is empty and is the last thing in the track.
    bool endsWithEndOfTrack = false;
    QSet<int> channels;
    int noteOns = 0;
    // Sum of all delta times, which is the track's length in ticks.
    qint64 ticks = 0;
    // Microseconds per quarter note from the last tempo event, or 0 if the track has none.
    int tempo = 0;
};

// Reads a delta time and then one event per round, moving past each event by its exact length. One
// wrong length would make the rest of the track be read as nonsense, so meeting the end of track
// exactly at the last byte also confirms the lengths before it.
TrackSummary walkTrack(const QByteArray& track) {
    TrackSummary summary;
    qsizetype at = 0;
    int status = 0;
    // Gives -1 past the end, which no real byte can be, so a cut-off track ends the walk instead
    // of reading out of bounds.
    const auto byte = [&] { return at < track.size() ? static_cast<quint8>(track[at++]) : -1; };
    // Reads a variable-length number: seven bits per byte, highest first, with the top bit set on
    // all bytes but the last. 0x83 0x00 gives (3 << 7) | 0 = 384.
    const auto number = [&] {
        qint64 value = 0;
        for (int b = byte(), n = 0; b >= 0 && n < 4; b = byte(), ++n) {
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80)) break;
        }
        return value;
    };
    while (at < track.size()) {
        summary.ticks += number();
        int first = byte();
        if (first < 0) break;
        // Meta event: a kind byte, a length and that many data bytes.
        if (first == 0xFF) {
            const int kind = byte();
            const qint64 length = number();
            // The length and the remaining bytes are checked before the three are read as one
            // big-endian number. 07 A1 20 gives 500000, half a second per quarter note.
            if (kind == 0x51 && length == 3 && at + 3 <= track.size())
                summary.tempo = (static_cast<quint8>(track[at]) << 16) |
                                (static_cast<quint8>(track[at + 1]) << 8) |
                                static_cast<quint8>(track[at + 2]);
            at += length;
            // Stops here even if bytes follow; they leave at short of the track's size, and the
            // flag stays false.
            if (kind == 0x2F) {
                summary.endsWithEndOfTrack = length == 0 && at == track.size();
                break;
            }
            continue;
        }
        // System exclusive data has a length too and belongs to no channel, so it is skipped
        // whole.
        if (first == 0xF0 || first == 0xF7) {
            at += number();
            continue;
        }
        // Data bytes are below 0x80. If the top bit is clear, the event has left out its status:
        // the last one still applies, and first is already its first data byte.
        if (first & 0x80) {
            status = first;
            first = byte();
        }
        summary.channels.insert(status & 0x0F);
        const int type = status & 0xF0;
        // Program change and channel pressure have a single data byte. Reading a second one would
        // swallow the next delta time.
        const int second = (type == 0xC0 || type == 0xD0) ? 0 : byte();
        // A note-on with velocity 0 means note-off, so it is not counted.
        if (type == 0x90 && second > 0) ++summary.noteOns;
    }
    return summary;
}

TEST_F(DataFilesTest, SongIsAFormat1FileWithATrackPerChannel) {
    const QByteArray song = file("SONG.MID");
    ASSERT_GE(song.size(), 14);
    // MIDI files store numbers highest byte first. The cast keeps bytes from 0x80 up from turning
    // negative where char is signed.
    const auto be16 = [&](qsizetype at) {
        return (static_cast<quint8>(song[at]) << 8) | static_cast<quint8>(song[at + 1]);
    };
    const auto be32 = [&](qsizetype at) { return (qint64(be16(at)) << 16) | be16(at + 2); };
    EXPECT_EQ(song.left(4), "MThd");
    EXPECT_EQ(be32(4), 6);
    EXPECT_EQ(be16(8), 1) << "format";
    EXPECT_EQ(be16(10), 17) << "tracks";
    EXPECT_EQ(be16(12), 384) << "division";

    std::vector<TrackSummary> tracks;
    qsizetype at = 14;
    // Starts after the 14-byte header and goes on while another 8-byte chunk header fits before
    // the two closing zero bytes.
    while (at + 8 <= song.size() - 2) {
        ASSERT_EQ(song.mid(at, 4), "MTrk") << "chunk at " << at;
        const qint64 length = be32(at + 4);
        // Keeps the chunk within the file before mid() cuts it out and at moves past it.
        ASSERT_LE(at + 8 + length, song.size() - 2) << "chunk at " << at;
        tracks.push_back(walkTrack(song.mid(at + 8, length)));
        at += 8 + length;
    }
    EXPECT_EQ(at, song.size() - 2) << "the chunks end two bytes before the end of the file";
    EXPECT_EQ(song.right(2), QByteArray(2, '\0'));
    // Fixed indexes such as tracks[10] are used below, so a different count must end the test.
    ASSERT_EQ(tracks.size(), 17u);

    qint64 ticks = 0;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        EXPECT_TRUE(tracks[i].endsWithEndOfTrack) << "track " << i;
        // Track 1 + n carries channel n only; the first track carries no channel messages at all.
        EXPECT_TRUE(tracks[i].channels.isEmpty() || tracks[i].channels == QSet<int>{static_cast<int>(i) - 1})
            << "track " << i;
        // Tracks play side by side, so the longest one sets the length of the song.
        ticks = std::max(ticks, tracks[i].ticks);
    }
    // Track 10 carries channel index 9, which is channel 10 when counted from one.
    EXPECT_GT(tracks[10].noteOns, 0) << "drums on channel 10";
    // Ticks over the division give quarter notes, times microseconds each. At 500000, 38400 ticks
    // are 100 quarter notes and last 50 seconds. With no tempo event the result is 0 and misses
    // the lower limit.
    const double seconds = double(ticks) / 384 * tracks[0].tempo / 1e6;
    EXPECT_TRUE(seconds >= 30 && seconds <= 60) << seconds << " s";
}

TEST_F(DataFilesTest, FilesLeftFromAnEarlierRunAreReplacedNotAppendedTo) {
    // 70000 bytes are far more than any of the lists needs (INS.TXT has 6700), so a file written
    // over without being cut would keep a tail of x.
    for (const QString& name : kNames) writeFile(path(name), QByteArray(70000, 'x'));
    ASSERT_TRUE(modResFile::ExtractDataFiles(dir_.path()));
    for (const QString& name : kNames) EXPECT_EQ(file(name), readAll(":/data/" + name)) << name.toStdString();
}

TEST_F(DataFilesTest, DeleteRemovesTheFiveAndNothingElse) {
    // Near misses: a longer name, an unrelated file and a name that differs only in case. The last
    // needs a file system that tells case apart. They stand in the order entryList gives, capitals
    // before small letters.
    const QStringList others = {"INS.TXT.bak", "Keep.kyv", "ins.txt"};
    for (const QString& name : others) writeFile(path(name), "mine");
    QFile::remove(path("VL.TXT"));  // a file already gone is no obstacle

    modResFile::DeleteDataFiles(dir_.path());

    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files, QDir::Name), others);
    for (const QString& name : others) EXPECT_EQ(file(name), "mine");
}

// Holds a function and not a path, because the scratch folder exists only once the test runs.
// Lambdas without captures convert to this pointer type.
struct FailureCase {
    const char* what;
    QString (*folder)(const QString& scratch);  // builds the folder to write into inside a scratch folder
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.what; }

class ExtractFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ExtractFailureTest, ReportsFailureWithTheFolder) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString folder = GetParam().folder(scratch.path());
    QString error;
    EXPECT_FALSE(modResFile::ExtractDataFiles(folder, &error));
    // The message must name the folder with the platform's own separators, as a user would see it.
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(folder))) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ExtractFailureTest,
    ::testing::Values(
        // A regular file stands where a parent folder would have to be created (this holds for root too).
        FailureCase{"under a regular file",
                    [](const QString& scratch) {
                        writeFile(scratch + "/plain", "x");
                        return scratch + "/plain/sub";
                    }},
        // A folder named like a data file cannot be replaced by the file.
        FailureCase{"a folder in the way",
                    [](const QString& scratch) {
                        // The inner folder keeps SFX.TXT from being empty, so a simple removal of
                        // it would fail as well.
                        QDir(scratch).mkpath("data/SFX.TXT/inner");
                        return scratch + "/data";
                    }}),
    test::NameFromWhat());

}  // namespace
}  // namespace keyvora
