// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The computer keys that play the on-screen keys 17 to 52: four rows laid out like a piano's white
// and black keys.

#include <QtCore/qnamespace.h>

#include <array>
#include <cstdint>

namespace keyvora {

/// One mapped computer key: its Qt key code and the key index it plays.
struct KeyMapEntry {
    int qtKey;
    int keyIndex;
};

/// The 36 mapped keys (US layout). 1, 5, 8, A, F and K are left out: a piano has no black key there.
inline constexpr std::array<KeyMapEntry, 36> kKeyMap{{
    {Qt::Key_Q, 17}, {Qt::Key_2, 18},      {Qt::Key_W, 19},           {Qt::Key_3, 20},
    {Qt::Key_E, 21}, {Qt::Key_4, 22},      {Qt::Key_R, 23},           {Qt::Key_T, 24},
    {Qt::Key_6, 25}, {Qt::Key_Y, 26},      {Qt::Key_7, 27},           {Qt::Key_U, 28},
    {Qt::Key_I, 29}, {Qt::Key_9, 30},      {Qt::Key_O, 31},           {Qt::Key_0, 32},
    {Qt::Key_P, 33}, {Qt::Key_Minus, 34},  {Qt::Key_BracketLeft, 35}, {Qt::Key_Z, 36},
    {Qt::Key_S, 37}, {Qt::Key_X, 38},      {Qt::Key_D, 39},           {Qt::Key_C, 40},
    {Qt::Key_V, 41}, {Qt::Key_G, 42},      {Qt::Key_B, 43},           {Qt::Key_H, 44},
    {Qt::Key_N, 45}, {Qt::Key_J, 46},      {Qt::Key_M, 47},           {Qt::Key_Comma, 48},
    {Qt::Key_L, 49}, {Qt::Key_Period, 50}, {Qt::Key_Semicolon, 51},   {Qt::Key_Slash, 52},
}};

/// The X key codes of the same 36 keys: they name the key's place on the keyboard, whatever letter the
/// layout puts there (the codes of a PC keyboard under X: the evdev code + 8).
inline constexpr std::array<std::uint32_t, 36> kKeyPositions{
    24, 11, 25, 12, 26, 13, 27, 28, 15, 29, 16, 30, 31, 18, 32, 19, 33, 20,
    34, 52, 39, 53, 40, 54, 55, 42, 56, 43, 57, 44, 58, 59, 46, 60, 47, 61,
};

/// Key index played by a computer key, or -1 for a key that plays nothing. A key whose place on the
/// keyboard is known (`position`, its X key code; 0 when the platform gives none) plays by that place,
/// so the four rows play the same notes on every layout. Otherwise Qt key `qtKey` decides, as on a US
/// layout: Shift plays no part (the symbols that Shift gives there, @, #, $, ^, &, (, ), _, {, <, >, :,
/// ?, count as their unshifted keys), and keys of the numeric keypad (`keypad`) play nothing.
int keyIndexForKey(int qtKey, bool keypad = false, std::uint32_t position = 0);

}  // namespace keyvora
