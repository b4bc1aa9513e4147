// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frmAbout.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

#include "app/AppTitle.h"
#include "core/system/Licence.h"
#include "ui/controls/Controls.h"
#include "ui/look/Pictures.h"
#include "ui/look/Theme.h"
#include "ui/look/Twips.h"

namespace keyvora {

namespace {
// Builds a fixed-size modal dialog in its constructor, which places the labels and buttons,
// prepares the system information platform and ends with Form_Load filling in the title and
// version. OK and a plain Escape share one path, the button's click, and close the dialog as
// accepted. System Info hands the stored platform to StartSysInfo, and a message from there
// appears in a box on top of this dialog. The dividing line is no widget but is drawn in
// paintEvent.
constexpr const char* kDescription =
    "Quorbex Keyvora is a powerful simulation of a piano. Apart from a regular piano, the program also "
    "contains over 600 other instruments and variations you can play with! You can use the mouse to play the "
    "piano or even use your computer keys. ";

// The parent owns the label and deletes it, so the pointers kept in the dialog need no clean-up.
QLabel* makeLabel(QWidget* parent, const char* name, const TwipsRect& rect) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(twipsRect(rect));
    return label;
}
}  // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAbout");
    // This replaces the whole set of flags, so a hint that is not listed, such as the maximize
    // button, is off.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    applyTheme(this);
    setFixedSize(px(5730), px(3900));

    // 480 twips are 32 pixels at 96 dots per inch, the size of the pixmap requested next.
    picIcon_ = makeLabel(this, "picIcon", {240, 240, 480, 480});
    picIcon_->setPixmap(appIcon().pixmap(32, 32));
    lblTitle_ = makeLabel(this, "lblTitle", {1050, 240, 3885, 480});
    lblTitle_->setProperty(kRoleProperty, "title");
    lblVersion_ = makeLabel(this, "lblVersion", {1050, 780, 3885, 225});
    lblDescription_ = makeLabel(this, "lblDescription", {1050, 1125, 3885, 1170});
    lblDescription_->setWordWrap(true);
    lblDescription_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescription_->setText(kDescription);
    lblDescription_->setProperty(kRoleProperty, "text");

    // Below the line, beside the buttons: the licence and its warranty notice.
    lblDisclaimer_ = makeLabel(this, "lblDisclaimer", {255, 2625, 3870, 825});
    lblDisclaimer_->setWordWrap(true);
    lblDisclaimer_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDisclaimer_->setText(kLicenceNotice);
    lblDisclaimer_->setProperty(kRoleProperty, "text");

    cmdOK_ = new QPushButton("OK", this);
    cmdOK_->setObjectName("cmdOK");
    cmdOK_->setGeometry(twipsRect(4245, 2625, 1260, 345));
    // Enter presses OK unless another button, such as System Info, has the focus.
    cmdOK_->setDefault(true);
    cmdSysInfo_ = new QPushButton("&System Info...", this);
    cmdSysInfo_->setObjectName("cmdSysInfo");
    cmdSysInfo_->setGeometry(twipsRect(4260, 3075, 1245, 345));
    // OK comes first in the tab order and starts with the focus.
    setTabOrder(cmdOK_, cmdSysInfo_);
    cmdOK_->setFocus();

    // The callback captures this dialog and is stored in its own member. exec() blocks, so its
    // caller continues only after the box is closed.
    sysInfo_ = systemSysInfoPlatform([this](const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, kAppTitle, text, QMessageBox::Ok, this);
        box.setPalette(palette());
        box.exec();
    });
    styleControls(this);
    connect(cmdOK_, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo_, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
    // Must come after the labels are made, since it writes to them.
    Form_Load();
}

void frmAbout::Form_Load() {
    setWindowTitle(QString("About ") + kAppTitle);
    // Parts 1, 4 and 2 would give "Version 1.4.2".
    lblVersion_->setText(QString("Version %1.%2.%3")
                             .arg(KEYVORA_VERSION_MAJOR)
                             .arg(KEYVORA_VERSION_MINOR)
                             .arg(KEYVORA_VERSION_PATCH));
    lblTitle_->setText(kAppTitle);
}

void frmAbout::cmdOK_Click() { accept(); }

void frmAbout::cmdSysInfo_Click() { StartSysInfo(sysInfo_); }

void frmAbout::keyPressEvent(QKeyEvent* event) {
    // OK is also the cancel button: Escape presses it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog's own Escape handling would reject the dialog; the click makes it end as
        // accepted instead.
        cmdOK_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmAbout::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // The etched line between the texts and the buttons.
    QPainter painter(this);
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(px(90), px(2445), px(5654), px(2445));
    // The white line lies one pixel below the grey one (2460 against 2445 twips) and starts one
    // pixel further right, which gives the engraved look.
    painter.setPen(Qt::white);
    painter.drawLine(px(105), px(2460), px(5654), px(2460));
}

}  // namespace keyvora
