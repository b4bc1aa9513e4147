// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/recorder/ExportProgressDialog.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <algorithm>

namespace keyvora {

namespace {
constexpr int kSteps = 1000;
}  // namespace

ExportProgressDialog::ExportProgressDialog(QWidget* window) : window_(window) {}

// The dialog is a child of the window, which deletes it.
ExportProgressDialog::~ExportProgressDialog() = default;

void ExportProgressDialog::show() {
    if (dialog_ == nullptr) {
        dialog_ = new QProgressDialog(window_);
        dialog_->setObjectName("ExportProgress");
        dialog_->setWindowTitle(export_text::kExportAudioTitle);
        dialog_->setLabelText("Rendering the take...");
        dialog_->setCancelButtonText("Cancel");
        dialog_->setRange(0, kSteps);
        dialog_->setWindowModality(Qt::WindowModal);
        // The export decides when the dialog shows and goes; the dialog does not close itself when full.
        dialog_->setMinimumDuration(0);
        dialog_->setAutoReset(false);
        dialog_->setAutoClose(false);
    }
    dialog_->reset();
    dialog_->setValue(0);
    dialog_->show();
}

bool ExportProgressDialog::update(std::int64_t done, std::int64_t total) {
    if (dialog_->wasCanceled()) return false;
    const std::int64_t step = total > 0 ? std::clamp<std::int64_t>(done * kSteps / total, 0, kSteps) : 0;
    dialog_->setValue(static_cast<int>(step));
    // The window answers also while the bar stands still.
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
}

void ExportProgressDialog::close() {
    if (dialog_ != nullptr) dialog_->hide();
}

}  // namespace keyvora
