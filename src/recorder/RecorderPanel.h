#pragma once
// The recorder's controls: the Record and Play toggles and the two recording sheets.

#include <QObject>

class QPushButton;
class QTreeWidget;
class QWidget;

namespace keyvora {

/// Creates `cmdRecord`, `cmdPlay`, `RecSheetStart` and `RecSheetEnd` on the client area. The sheets
/// lie behind the voice list: they hold the recording and are never seen. The view modes place the
/// toggles.
class RecorderPanel : public QObject {
    Q_OBJECT
  public:
    explicit RecorderPanel(QWidget* client);

    QPushButton* cmdRecord() const { return cmdRecord_; }
    QPushButton* cmdPlay() const { return cmdPlay_; }
    QTreeWidget* RecSheetStart() const { return recSheetStart_; }
    QTreeWidget* RecSheetEnd() const { return recSheetEnd_; }

  private:
    QPushButton* cmdRecord_ = nullptr;
    QPushButton* cmdPlay_ = nullptr;
    QTreeWidget* recSheetStart_ = nullptr;
    QTreeWidget* recSheetEnd_ = nullptr;
};

}  // namespace keyvora
