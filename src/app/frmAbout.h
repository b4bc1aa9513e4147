// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box: title, version, description, the licence and the way to the system information tool.

#include <QDialog>
#include <functional>

#include "core/system/SysInfo.h"

class QLabel;
class QPushButton;

namespace keyvora {

/// `frmAbout`, a fixed modal dialog created for each showing.
class frmAbout : public QDialog {
    Q_OBJECT
  public:
    explicit frmAbout(QWidget* parent = nullptr);

    QLabel* picIcon() const { return picIcon_; }
    QLabel* lblTitle() const { return lblTitle_; }
    QLabel* lblVersion() const { return lblVersion_; }
    QLabel* lblDescription() const { return lblDescription_; }
    /// The licence notice below the line.
    QLabel* lblDisclaimer() const { return lblDisclaimer_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdSysInfo() const { return cmdSysInfo_; }

    /// How System Info looks up, tests and starts the tool and shows its message; tests replace parts.
    SysInfoPlatform& sysInfoPlatform() { return sysInfo_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void Form_Load();
    void cmdOK_Click();
    void cmdSysInfo_Click();

    QLabel* picIcon_ = nullptr;
    QLabel* lblTitle_ = nullptr;
    QLabel* lblVersion_ = nullptr;
    QLabel* lblDescription_ = nullptr;
    QLabel* lblDisclaimer_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdSysInfo_ = nullptr;
    SysInfoPlatform sysInfo_;
};

}  // namespace keyvora
