// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress of a long audio export: a dialog over the window with a bar and a Cancel button.

#include "core/export/AudioExport.h"

class QProgressDialog;
class QWidget;

namespace keyvora {

/// Shows an export's progress in a window-modal QProgressDialog (object name "ExportProgress"), made when
/// it is first shown. While it is up, each update lets the window answer: it repaints, and the dialog's
/// Cancel button, Escape and its close button cancel the export.
class ExportProgressDialog : public ExportProgress {
  public:
    /// `window`: the window the dialog stands over.
    explicit ExportProgressDialog(QWidget* window);
    ~ExportProgressDialog() override;
    ExportProgressDialog(const ExportProgressDialog&) = delete;
    ExportProgressDialog& operator=(const ExportProgressDialog&) = delete;

    void show() override;
    bool update(std::int64_t done, std::int64_t total) override;
    void close() override;

    /// The dialog; null until the first long export.
    QProgressDialog* dialog() const { return dialog_; }

  private:
    QWidget* window_;
    QProgressDialog* dialog_ = nullptr;
};

}  // namespace keyvora
