#pragma once
// The 73 keys touch(0..72) of the on-screen keyboard. They show which notes sound and are played
// with the mouse; they know nothing about MIDI.

#include <QObject>
#include <array>

class QAbstractButton;
class QWidget;

namespace keyvora {

/// Creates and places the keys on the main window's client area.
class OnScreenKeyboard : public QObject {
    Q_OBJECT
public:
    static constexpr int kKeys = 73;

    explicit OnScreenKeyboard(QWidget* parent);

    QAbstractButton* touch(int index) const { return touch_[static_cast<std::size_t>(index)]; }
    /// Moves every key's top edge (twips), lowest index first.
    void setKeysTop(int topTwips);

private:
    std::array<QAbstractButton*, kKeys> touch_{};
};

}  // namespace keyvora
