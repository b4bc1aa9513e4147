// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Held computer keys on the X window system.

namespace keyvora {

/// Asks the X server to send a held key's automatic repeats as presses alone, without a release
/// before each one. Qt recognises such a release only when the next press is already queued, which
/// it often is not yet; an unrecognised one would stop the held note. Returns true when the server
/// agreed; returns false and changes nothing on other window systems.
bool requestDetectableAutoRepeat();

}  // namespace keyvora
