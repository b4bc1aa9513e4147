// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 73 keys touch(0..72) of the on-screen keyboard. They show which notes sound and are played
// with the mouse by gliding; they know nothing about MIDI.

#include <QObject>
#include <QPoint>
#include <QPushButton>
#include <array>

#include "core/performance/KeyDisplay.h"

class QAbstractButton;
class QWidget;

namespace keyvora {

/// One piano key: a toggle button whose checked state is its pressed look. The user cannot toggle
/// it; only the note engine sets its state.
class PianoKey : public QPushButton {
    Q_OBJECT
  public:
    PianoKey(int index, QWidget* parent);

    int index() const { return index_; }
    bool isBlack() const;
    /// Outlines the key while the keyboard's focus stands on it (KeyboardGroup).
    void setFocusMark(bool marked);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    int index_;
    bool focusMark_ = false;
};

/// Creates and places the keys on the main window's client area and reports the mouse glide over
/// them: the press on a key is its enter, moving to another key leaves the old one before entering
/// the new one, releasing the button over a key drops on it.
class OnScreenKeyboard : public QObject, public KeyDisplay {
    Q_OBJECT
  public:
    static constexpr int kKeys = kKeyCount;

    explicit OnScreenKeyboard(QWidget* parent);

    QAbstractButton* touch(int index) const { return touch_[static_cast<std::size_t>(index)]; }
    /// Moves every key's top edge (twips), lowest index first.
    void setKeysTop(int topTwips);

    bool isDown(int key) const override;
    void setDown(int key, bool down) override;

    /// Index of the key drawn on top at `pos` (in the parent's coordinates), or -1 where no key is.
    int keyAt(QPoint pos) const;

    /// Ends a glide whose button release the keys will never get (a menu or a modal box took the mouse):
    /// the key under the pointer is left, as when the button is released away from the keys.
    void abandonGlide();

  signals:
    /// The glide enters key `key`.
    void keyEntered(int key);
    /// The glide leaves key `key`.
    void keyLeft(int key);
    /// The mouse button is released over key `key`.
    void keyDropped(int key);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    /// Follows the pointer to `key` (-1: away from the keys), leaving the old key first.
    void glideTo(int key);

    std::array<PianoKey*, kKeys> touch_{};
    /// Ends a glide whose release went elsewhere: watches the whole application while a glide runs.
    QObject* glideGuard_ = nullptr;
    bool gliding_ = false;
    int glideKey_ = -1;  ///< key under the pointer during a glide, -1 for none
};

}  // namespace keyvora
