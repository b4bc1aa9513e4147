#include "performance/OnScreenKeyboard.h"

#include <QPushButton>

#include "app/Twips.h"

namespace keyvora {

namespace {
constexpr bool isBlack(int pitchClass) {
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}
}  // namespace

OnScreenKeyboard::OnScreenKeyboard(QWidget* parent) : QObject(parent) {
    int white = 0;
    for (int k = 0; k < kKeys; ++k) {
        auto* key = new QPushButton(parent);
        key->setCheckable(true);
        key->setFocusPolicy(Qt::NoFocus);
        touch_[static_cast<std::size_t>(k)] = key;
        if (!isBlack(k % 12)) {
            key->setGeometry(twipsRect(1455 + 240 * white, 6360, 255, 1005));
            ++white;
        } else {
            const int left = 1455 + 240 * (white - 1);
            key->setGeometry(twipsRect(k == 1 ? 1605 : k == 3 ? 1830 : left + 120, 6360, 165, 570));
        }
    }
    for (int k = 0; k < kKeys; ++k) {
        if (isBlack(k % 12)) touch(k)->raise();
    }
}

void OnScreenKeyboard::setKeysTop(int topTwips) {
    for (auto* key : touch_) key->move(key->x(), px(topTwips));
}

}  // namespace keyvora
