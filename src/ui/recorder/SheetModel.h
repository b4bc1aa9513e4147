// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recording sheet shown in a list in report form.

#include <QAbstractTableModel>

namespace keyvora {

class Sheet;

/// The rows of one recording sheet as a two-column table ("Start Time" or "End Time", and "Note").
class SheetModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    SheetModel(Sheet& sheet, QString timeCaption, QObject* parent);
    ~SheetModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    Sheet& sheet_;
    QString timeCaption_;
};

}  // namespace keyvora
