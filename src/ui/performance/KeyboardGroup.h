// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The on-screen keyboard as one keyboard control: a single Tab stop over the 73 keys, Left and Right
// moving between them, Space or Return playing the key in focus while it is held.

#include <QWidget>
#include <functional>

namespace keyvora {

class OnScreenKeyboard;
class PianoKey;

/// An invisible control over the keys' rectangle that takes the keyboard focus for the whole keyboard.
/// It lets every mouse action through to the keys. It knows nothing about MIDI: it reports which key is
/// played and released, as the mouse glide does.
class KeyboardGroup : public QWidget {
    Q_OBJECT
  public:
    /// `baseNote` gives the note of key 0 (the keys' names follow it); `keysPlay` is false while the
    /// computer keyboard plays notes, when the group leaves every key to that.
    KeyboardGroup(OnScreenKeyboard& keys, QWidget* parent, std::function<int()> baseNote,
                  std::function<bool()> keysPlay);

    /// The key the group's focus stands on.
    int currentKey() const { return current_; }
    /// Moves the group's focus to key `key` (kept within the keyboard) and announces it.
    void setCurrentKey(int key);
    PianoKey* key(int index) const;
    /// The key's name with its octave, as a screen reader says it: MIDI note 60 is "C4", 61 "C#4".
    QString keyName(int index) const;
    static QString noteName(int note);

  signals:
    /// Space or Return went down on key `key`.
    void keyPlayed(int key);
    /// The Space or Return that played key `key` came up (or the focus left while it was held).
    void keyReleased(int key);

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override {}

  private:
    /// Follows the keys: the group covers exactly the rectangle they stand in.
    void coverKeys();
    void releasePlayed();
    /// Whether the focused key carries the focus mark: the group has the focus and the focus mark shows it.
    bool markShown() const;
    void markCurrent(bool marked);
    /// Tells assistive technology that the focus stands on the current key.
    void announceCurrent();

    OnScreenKeyboard& keys_;
    std::function<int()> baseNote_;
    std::function<bool()> keysPlay_;
    int current_ = -1;  ///< -1 until the group first takes the focus
    int played_ = -1;   ///< the key Space or Return holds, -1 for none
    int playedBy_ = 0;  ///< the Qt key that holds it
};

}  // namespace keyvora
