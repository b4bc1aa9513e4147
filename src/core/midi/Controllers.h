// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Controller numbers and channels that several parts of Keyvora name.

namespace keyvora {

/// Channel number of "10 (Drum)" (channels are counted from 0).
inline constexpr int kDrumChannel = 9;

namespace midicc {
/// Bank select: the bank's MSB and LSB, sent before a program change.
inline constexpr int kBankSelectMsb = 0;
inline constexpr int kBankSelectLsb = 32;
/// The parameter-number controllers: the non-registered (NRPN) and registered (RPN) parameter number
/// and the data entry that sets the chosen parameter.
inline constexpr int kDataEntry = 6;
inline constexpr int kNrpnLsb = 98;
inline constexpr int kNrpnMsb = 99;
inline constexpr int kRpnLsb = 100;
inline constexpr int kRpnMsb = 101;
/// Both bytes of the null parameter number, which closes a parameter sequence.
inline constexpr int kNullParameter = 127;
}  // namespace midicc

}  // namespace keyvora
