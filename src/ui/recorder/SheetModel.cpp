// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/recorder/SheetModel.h"

#include "core/recorder/RecorderSheets.h"

namespace keyvora {

SheetModel::SheetModel(Sheet& sheet, QString timeCaption, QObject* parent)
    : QAbstractTableModel(parent), sheet_(sheet), timeCaption_(std::move(timeCaption)) {
    // The sheet reports changes after the fact and only while it is visible; the rows are then read anew.
    sheet_.setChangeHandler([this] {
        beginResetModel();
        endResetModel();
    });
}

SheetModel::~SheetModel() { sheet_.setChangeHandler({}); }

int SheetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(sheet_.rowCount());
}

int SheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : sheet_.columnCount();
}

QVariant SheetModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() ||
        static_cast<std::size_t>(index.row()) >= sheet_.rowCount()) {
        return {};
    }
    // The sheets hold single-byte text, as the recording files do.
    const std::string& text = sheet_.cell(static_cast<std::size_t>(index.row()), index.column() + 1);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? timeCaption_ : QString("Note");
}

}  // namespace keyvora
