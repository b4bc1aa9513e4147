// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recorder's window as plain values: toggles, captions, status line, timer, and every box and
// file dialog asked for, with the answers a test has set up.

#include <QString>
#include <deque>
#include <string>
#include <vector>

#include "core/recorder/Recorder.h"

namespace keyvora::test {

class FakeRecorderUi : public RecorderUi {
  public:
    struct Box {
        BoxIcon icon;
        std::string text;
        std::string title;
        bool operator==(const Box&) const = default;
    };
    struct FileRequest {
        FileDialogKind kind;
        QString title;
    };

    void setRecordToggle(bool on) override { recordToggle = on; }
    void setPlayToggle(bool on) override { playToggle = on; }
    void setBeginCaption(const std::string& caption) override { beginCaption = caption; }
    void setPlayCaption(const std::string& caption) override { playCaption = caption; }
    void setStatus(const std::string& text) override {
        status = text;
        statusHistory.push_back(text);
    }
    void setTimerEnabled(bool enabled) override { timer = enabled; }
    void showBox(BoxIcon icon, const std::string& text, const std::string& title) override {
        boxes.push_back({icon, text, title});
    }
    bool askYesNo(const std::string& text, const std::string& title) override {
        questions.push_back({BoxIcon::Information, text, title});
        return answerYes;
    }
    QString chooseFile(FileDialogKind kind, const QString& title) override {
        fileRequests.push_back({kind, title});
        if (fileAnswers.empty()) return {};
        QString name = fileAnswers.front();
        fileAnswers.pop_front();
        return name;
    }

    bool recordToggle = false;
    bool playToggle = false;
    std::string beginCaption = recorder_text::kBeginRecording;
    std::string playCaption = recorder_text::kPlayRecording;
    std::string status;
    std::vector<std::string> statusHistory;
    bool timer = false;
    std::vector<Box> boxes;
    std::vector<Box> questions;
    bool answerYes = true;
    std::vector<FileRequest> fileRequests;
    std::deque<QString> fileAnswers;  ///< names the dialog returns in turn; cancelled when none is left
};

}  // namespace keyvora::test
