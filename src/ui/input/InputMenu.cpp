// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/input/InputMenu.h"

#include <QAction>
#include <QMenu>

#include "core/input/MidiInput.h"

namespace keyvora {

InputMenu::InputMenu(QMenu* menu, MidiInput& input) : QObject(menu), menu_(menu), input_(input) {
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        input_.listSources();
        rebuild();
    });
    input_.setChangeListener([this] { rebuild(); });
    rebuild();
}

void InputMenu::rebuild() {
    for (QAction* item : items_) {
        menu_->removeAction(item);
        item->deleteLater();
    }
    items_.clear();
    const auto add = [this](const QString& caption, bool checked, int index) {
        QAction* item = menu_->addAction(caption);
        item->setObjectName(index < 0 ? QString("InputNone") : QString("Input(%1)").arg(index));
        item->setCheckable(true);
        item->setChecked(checked);
        // The item would tick itself; the mark follows the connection instead.
        connect(item, &QAction::triggered, this, [this, index] { choose(index); });
        items_.push_back(item);
    };
    add("None", input_.chosen().empty(), -1);
    const std::vector<std::string>& sources = input_.sources();
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const QString name = QString::fromStdString(sources[i]);
        // Menu captions treat "&" as a mnemonic marker; a source's name shows as it is.
        add(QString(name).replace("&", "&&"), !input_.chosen().empty() && sources[i] == input_.chosen(),
            static_cast<int>(i));
    }
}

void InputMenu::choose(int index) {
    // A choice made tells the change listener, which rebuilds; a refused one leaves the ticked item to undo.
    if (!input_.choose(index)) rebuild();
}

}  // namespace keyvora
