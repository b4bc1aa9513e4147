// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the note engine needs from the on-screen keyboard: each key's pressed look.

namespace keyvora {

/// Number of on-screen keys (key indexes 0 to 72).
inline constexpr int kKeyCount = 73;

/// The pressed state of the on-screen keys 0..72; the note engine's only record of sounding keys.
class KeyDisplay {
  public:
    virtual ~KeyDisplay() = default;
    /// True while key `key` is shown down.
    virtual bool isDown(int key) const = 0;
    /// Shows key `key` down or up.
    virtual void setDown(int key, bool down) = 0;
};

}  // namespace keyvora
