// SPDX-License-Identifier: GPL-3.0-or-later
// Parsing the voice lists: fields, the zero padding and damaged lines.

#include <gtest/gtest.h>

#include "core/voices/VoiceList.h"
#include "support/ParamNames.h"

namespace keyvora {
namespace {

// Feeds raw bytes to parseVoiceList and compares the rows and the count of skipped lines with a
// table of cases. Each case carries its input and both expected results, and one parameterized
// body runs them all. Input holding zero bytes has to go through bytes(), since a plain literal
// turned into a QByteArray ends at its first zero. The last test gives readVoiceList a path that
// does not exist.
struct ParseCase {
    const char* what;
    QByteArray bytes;
    QList<VoiceRow> rows;
    int skipped;
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.what; }

class ParseVoiceListTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseVoiceListTest, GivesTheRowsAndCountsTheDamagedLines) {
    // Starts at -1, which is no valid count, so the last check also shows that the parser wrote
    // it.
    int skipped = -1;
    const QList<VoiceRow> rows = parseVoiceList(GetParam().bytes, &skipped);
    // Has to stop the test on a mismatch, as the loop indexes the expected rows with the same i.
    ASSERT_EQ(rows.size(), GetParam().rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, GetParam().rows[i].name) << "row " << i;
        EXPECT_EQ(rows[i].bank, GetParam().rows[i].bank) << "row " << i;
        EXPECT_EQ(rows[i].program, GetParam().rows[i].program) << "row " << i;
    }
    EXPECT_EQ(skipped, GetParam().skipped);
}

// The whole literal, zero bytes included.
template <std::size_t N>
QByteArray bytes(const char (&text)[N]) {
    // N counts the literal's closing zero, so N - 1 drops it: "\0\0\0\0" has N = 5 and gives four
    // bytes.
    return QByteArray(text, N - 1);
}

// The damaged case has twelve lines: nine are skipped, and "0001" is still read as program 1.
INSTANTIATE_TEST_SUITE_P(
    Lists, ParseVoiceListTest,
    ::testing::Values(
        ParseCase{"padded list",
                  bytes("CutNz1,0,0\r\nBird 2,0,50\r\nLog Drum,98,12\0\0\0"),
                  {{"CutNz1", 0, 0}, {"Bird 2", 0, 50}, {"Log Drum", 98, 12}},
                  0},
        ParseCase{
            "nothing after the first zero byte", bytes("Rain,0,32\0Dog,0,48\r\n"), {{"Rain", 0, 32}}, 0},
        ParseCase{"line feeds only and a last line end",
                  "Org-Squeeze,112,21\nEff-Jason,112,127\n",
                  {{"Org-Squeeze", 112, 21}, {"Eff-Jason", 112, 127}},
                  0},
        ParseCase{"spaces around fields", " Bird 2 , 0 , 50 \r\n", {{"Bird 2", 0, 50}}, 0},
        ParseCase{"empty", "", {}, 0}, ParseCase{"only padding", bytes("\0\0\0\0"), {}, 0},
        ParseCase{"damaged lines are skipped, the rest is read",
                  "GrandPno,0,0\r\nno commas\r\nA,1\r\nA,1,2,3\r\n,1,2\r\nBig,128,0\r\nNeg,-1,0\r\n"
                  "Hex,0x1,0\r\nTab\tName,0,1\r\nHuge,0,99999999999\r\n"
                  "Zeros,0,0001\r\nGunshot,0,127",
                  {{"GrandPno", 0, 0}, {"Zeros", 0, 1}, {"Gunshot", 0, 127}},
                  9},
        ParseCase{"a cut-off last line", "Dream,41,0\r\nBritePno,0", {{"Dream", 41, 0}}, 1}),
    test::NameFromWhat());

TEST(ReadVoiceListTest, AMissingFileGivesNoRows) {
    int skipped = -1;
    EXPECT_TRUE(readVoiceList("/nonexistent/keyvora/INS.TXT", &skipped).isEmpty());
    EXPECT_EQ(skipped, 0);
}

}  // namespace
}  // namespace keyvora
