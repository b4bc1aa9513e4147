// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder's clock texts and the number texts of the sheets and files.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>

#include "core/recorder/NumberText.h"
#include "core/recorder/RecordClock.h"

namespace keyvora {
namespace {

TEST(RecordClock, AdvancesOneHundredthPerTickInShortestForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"0", "0.01"},
        {"0.01", "0.02"},
        {"0.08", "0.09"},
        {"0.09", "0.1"},
        {"0.1", "0.11"},
        {"0.98", "0.99"},
        {"0.99", "1"},
        {"1", "1.01"},
        {"1.09", "1.1"},
        {"9.99", "10"},
        {"10", "10.01"},
        {"99.99", "100"},
        {"12345.67", "12345.68"},
        {"65535.99", "65536"},
        {"99999.98", "99999.99"},
        {"99999.99", "100000"},
    };
    for (const auto& [before, after] : cases) EXPECT_EQ(nextClockText(before), after) << before;
}

TEST(RecordClock, StopsAtOneHundredThousandSeconds) {
    EXPECT_EQ(nextClockText("100000"), "100000");
    EXPECT_EQ(nextClockText(nextClockText("100000")), "100000");
}

TEST(RecordClock, AnEmptyOrUnreadableClockCountsFromZero) {
    EXPECT_EQ(nextClockText(""), "0.01");
    EXPECT_EQ(nextClockText("x"), "0.01");
}

// The clock text of `ticks` hundredths: "0", "0.01", "0.1", "1", "12.34", ...
std::string hundredthsText(long ticks) {
    std::string text = std::to_string(ticks / 100);
    const long hundredths = ticks % 100;
    if (hundredths != 0) {
        text += '.';
        text += static_cast<char>('0' + hundredths / 10);
        if (hundredths % 10 != 0) text += static_cast<char>('0' + hundredths % 10);
    }
    return text;
}

// The clock is exact all the way to its stop: every tick of the first 2000 seconds and of the last
// 2000, and every 37th tick in between.
TEST(RecordClock, EachTickUpToTheStopGivesTheExactHundredths) {
    const auto check = [](long ticks) {
        const std::string after = nextClockText(hundredthsText(ticks));
        if (after == hundredthsText(ticks + 1)) return true;
        ADD_FAILURE() << hundredthsText(ticks) << " -> " << after;
        return false;
    };
    constexpr long kStop = 10'000'000;
    for (long t = 0; t < 200'000; ++t) {
        if (!check(t)) return;
    }
    for (long t = 200'000; t < kStop - 200'000; t += 37) {
        if (!check(t)) return;
    }
    for (long t = kStop - 200'000; t < kStop; ++t) {
        if (!check(t)) return;
    }
}

// The text after n ticks is what n ticks of the clock show: every tick of the first 2000 seconds and of
// the last 2000, and every 37th tick in between; then the stop.
TEST(RecordClock, TheTextAfterNTicksIsTheClocksTextThen) {
    constexpr long kStop = 10'000'000;
    const auto check = [](long ticks) {
        if (clockTextAfter(ticks) == hundredthsText(ticks)) return true;
        ADD_FAILURE() << ticks << " ticks: " << clockTextAfter(ticks);
        return false;
    };
    for (long t = 0; t < 200'000; ++t) {
        if (!check(t)) return;
    }
    for (long t = 200'000; t < kStop - 200'000; t += 37) {
        if (!check(t)) return;
    }
    for (long t = kStop - 200'000; t <= kStop; ++t) {
        if (!check(t)) return;
    }
    EXPECT_EQ(clockTextAfter(kStop + 1), "100000");
    EXPECT_EQ(clockTextAfter(-1), "0");
}

// A row is due at the tick whose clock text is its text character for character; a start time (empty or
// 0) at the first tick, since the clock never shows 0 while it runs.
TEST(RecordClock, ARowIsDueAtTheTickWhoseClockShowsItsText) {
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"0.5", 50},   {"0.01", 1},       {"1", 100},    {"1.1", 110},
        {"3.27", 327}, {"", 1},           {"0", 1},      {"100000", 10'000'000},
        {"1.10", {}},  {"0.005", {}},     {"1e2", {}},   {"-1", {}},
        {"abc", {}},   {"100000.01", {}}, {"1E+20", {}}, {" 0.5", {}},
    };
    for (const auto& [time, tick] : cases) EXPECT_EQ(dueTick(time), tick) << '"' << time << '"';
}

TEST(NumberText, ReadsDecimalNumbersAndNothingElse) {
    struct Case {
        const char* text;
        NumberReading::Fault fault;
        double value;
    };
    using F = NumberReading::Fault;
    const Case cases[] = {
        {"1.10", F::None, 1.1},     {"007", F::None, 7},         {" 5 ", F::None, 5},
        {"+3", F::None, 3},         {"-2.5", F::None, -2.5},     {"1e3", F::None, 1000},
        {"2.5E-2", F::None, 0.025}, {".5", F::None, 0.5},        {"5.", F::None, 5},
        {"1e-400", F::None, 0},     {"", F::NotANumber, 0},      {" ", F::NotANumber, 0},
        {"abc", F::NotANumber, 0},  {"inf", F::NotANumber, 0},   {"nan", F::NotANumber, 0},
        {"--1", F::NotANumber, 0},  {"1.2.3", F::NotANumber, 0}, {"0x10", F::NotANumber, 0},
        {"1,5", F::NotANumber, 0},  {"1e", F::NotANumber, 0},    {".", F::NotANumber, 0},
        {"1e400", F::Overflow, 0},  {"-1e400", F::Overflow, 0},
    };
    for (const Case& c : cases) {
        const NumberReading reading = readNumber(c.text);
        EXPECT_EQ(reading.fault, c.fault) << '"' << c.text << '"';
        if (c.fault == F::None) {
            EXPECT_DOUBLE_EQ(reading.value, c.value) << c.text;
        }
    }
}

TEST(NumberText, WritesShortestFormWithTheGivenSignificantDigits) {
    EXPECT_EQ(doubleText(1.1), "1.1");
    EXPECT_EQ(doubleText(0.3), "0.3");
    EXPECT_EQ(doubleText(-2.5), "-2.5");
    EXPECT_EQ(doubleText(-0.0), "0");
    EXPECT_EQ(doubleText(1e20), "1E+20");
    EXPECT_EQ(doubleText(123456789012345.0), "123456789012345");
    EXPECT_EQ(singleText(24.0f), "24");
    EXPECT_EQ(singleText(0.1f), "0.1");
    EXPECT_EQ(singleText(100000.01f), "100000");
    EXPECT_EQ(singleText(1e10f), "1E+10");
}

TEST(NumberText, OnlyWholeNumbersZeroTo72NameAKey) {
    const std::pair<const char*, int> cases[] = {
        {"0", 0},     {"24", 24},    {"72", 72}, {"24.0", 24}, {"73", -1},    {"-1", -1},
        {"24.5", -1}, {"1E+10", -1}, {"", -1},   {"abc", -1},  {"1e400", -1},
    };
    for (const auto& [text, key] : cases) EXPECT_EQ(keyIndexOf(text), key) << text;
}

}  // namespace
}  // namespace keyvora
