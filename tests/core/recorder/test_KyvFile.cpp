// SPDX-License-Identifier: GPL-3.0-or-later
// The recording file's bytes: writing, reading field by field, the ".kyv" rule and the dialog filter.

#include <gtest/gtest.h>

#include "core/recorder/KyvFile.h"

namespace keyvora {
namespace {

using Notes = std::vector<RecordedNote>;

TEST(KyvFile, WritesOneLinePerNoteWithCrLf) {
    EXPECT_EQ(writeKyv({{"0.5", "0.8", "24"}, {"1.01", "1.3", "26"}}), "0.5,0.8,24\r\n1.01,1.3,26\r\n");
    // An empty start time keeps its comma, so the line still holds three fields and reads back in
    // step.
    EXPECT_EQ(writeKyv({{"", "0.3", "17"}}), ",0.3,17\r\n");
    EXPECT_EQ(writeKyv({}), "");
}

TEST(KyvFile, ReadsFieldsThreeAtATimeAcrossLineEnds) {
    struct Case {
        const char* name;
        std::string bytes;
        Notes notes;
    };
    // Fields are counted, not lines: "0.5,0.8,24,9" followed by "1,1.2" makes six fields and so
    // two notes, the second being 9, 1, 1.2. Blank lines add no field, but an empty place between
    // commas does. Readable numbers come back in shortest form; a time that is no number, or too
    // large for a double, keeps its text.
    const Case cases[] = {
        {"two notes", "0.5,0.8,24\r\n1.01,1.3,26\r\n", {{"0.5", "0.8", "24"}, {"1.01", "1.3", "26"}}},
        {"empty file", "", {}},
        {"only line ends", "\r\n\r\n", {}},
        {"no final line end", "0.5,0.8,24", {{"0.5", "0.8", "24"}}},
        {"empty start time", ",0.8,24\r\n", {{"", "0.8", "24"}}},
        {"empty end time", "0.5,,24\r\n", {{"0.5", "", "24"}}},
        {"shortest form", "1.10,2.50,24.0\r\n", {{"1.1", "2.5", "24"}}},
        {"exponents", "1e1,2.5E-1,2.4e1\r\n", {{"10", "0.25", "24"}}},
        {"one field a line", "0.5\r\n0.8\r\n24\r\n", {{"0.5", "0.8", "24"}}},
        {"extra field shifts the rest",
         "0.5,0.8,24,9\r\n1,1.2\r\n",
         {{"0.5", "0.8", "24"}, {"9", "1", "1.2"}}},
        {"LF and CR line ends",
         "0.5,0.8,24\n1,1.2,25\r2,2.2,26",
         {{"0.5", "0.8", "24"}, {"1", "1.2", "25"}, {"2", "2.2", "26"}}},
        {"blank lines between notes",
         "\r\n0.5,0.8,24\r\n\r\n  \r\n1,1.2,25\r\n\r\n",
         {{"0.5", "0.8", "24"}, {"1", "1.2", "25"}}},
        {"blanks around fields", " 0.5 ,\t0.8, 24 \r\n", {{"0.5", "0.8", "24"}}},
        {"quoted fields", "\"0.5\",\"0.8\",\"24\"\r\n", {{"0.5", "0.8", "24"}}},
        {"time that is no number", "abc,0.8,24\r\n", {{"abc", "0.8", "24"}}},
        {"time beyond a double", "1e400,0.8,24\r\n", {{"1e400", "0.8", "24"}}},
        {"quoted comma", "\"a,b\",0.8,24\r\n", {{"a,b", "0.8", "24"}}},
        {"negative and enormous keys",
         "0.5,0.8,-3\r\n0.5,0.8,1e10\r\n0.5,0.8,72.5\r\n",
         {{"0.5", "0.8", "-3"}, {"0.5", "0.8", "1E+10"}, {"0.5", "0.8", "72.5"}}},
        {"time off the clock's steps", "0.005,0.8,24\r\n", {{"0.005", "0.8", "24"}}},
        {"zero time", "0,0.8,24\r\n", {{"0", "0.8", "24"}}},
    };
    for (const Case& c : cases) {
        const auto notes = readKyv(c.bytes);
        // The check must end the test here, since the next line dereferences the optional.
        ASSERT_TRUE(notes.has_value()) << c.name;
        EXPECT_EQ(*notes, c.notes) << c.name;
    }
}

TEST(KyvFile, AKeyThatIsNoNumberOrAFileEndingInsideANoteIsCorrupt) {
    // 1e39 is beyond the largest single-precision number, about 3.4e38. The binary case gives its
    // length of 8 because its first byte is a null, which would otherwise end the string. In the
    // last case ten fields make three notes and leave one field over.
    const std::pair<const char*, std::string> cases[] = {
        {"key no number", "0.5,0.8,x\r\n"},
        {"key empty", "0.5,0.8,\r\n"},
        {"key beyond single precision", "0.5,0.8,1e39\r\n"},
        {"one field", "0.5\r\n"},
        {"two fields", "0.5,0.8\r\n"},
        {"second note cut short", "0.5,0.8,24\r\n1,1.2"},
        {"binary", std::string("\x00\x01\xff,\x7f\x80,\xfe", 8)},
        {"extra field leaves a note unfinished", "0.5,0.8,24,9\r\n1,1.2,25\r\n3,3.2,27\r\n"},
    };
    for (const auto& [name, bytes] : cases) EXPECT_FALSE(readKyv(bytes).has_value()) << name;
}

TEST(KyvFile, WhatWasReadIsWrittenSoThatItReadsBackTheSame) {
    // Inside quotes a doubled quote stands for one, and blanks, commas and line ends belong to the
    // field.
    const std::string bytes = "\" a\"\"b,c \",\"x\r\ny\",24\r\n0.5,0.8,24\r\n";
    const auto notes = readKyv(bytes);
    ASSERT_TRUE(notes.has_value());
    EXPECT_EQ(*notes, (Notes{{" a\"b,c ", "x\r\ny", "24"}, {"0.5", "0.8", "24"}}));
    // The promise concerns the notes, not the bytes: the written text may differ from the text
    // that was read.
    EXPECT_EQ(readKyv(writeKyv(*notes)), notes);
}

TEST(KyvFile, TheSaveNameEndsInKyv) {
    const std::pair<const char*, const char*> cases[] = {
        {"take", "take.kyv"},
        {"take.kyv", "take.kyv"},
        {"take.KYV", "take.KYV"},
        {"take.Kyv", "take.Kyv"},
        {"take.txt", "take.txt.kyv"},
        {"takekyv", "takekyv.kyv"},
        {"/tmp/a b/take", "/tmp/a b/take.kyv"},
        {".kyv", ".kyv"},
    };
    // The ending is compared without regard to case and needs its dot: "takekyv" gets the
    // extension, "take.KYV" keeps its own.
    for (const auto& [name, saved] : cases) EXPECT_EQ(withKyvExtension(name), saved) << name;
}

TEST(KyvFile, TheDialogFilterInQtsForm) {
    EXPECT_EQ(qtNameFilter(kKyvFilter), "Keyvora Files (*.kyv)");
    // The source text alternates description and pattern between bars; Qt wants the pattern in
    // brackets and the pairs joined by two semicolons.
    EXPECT_EQ(qtNameFilter("Text | *.txt | All | *.*"), "Text (*.txt);;All (*.*)");
}

}  // namespace
}  // namespace keyvora
