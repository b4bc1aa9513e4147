// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window started on the system's MIDI ports as the program starts it with a command line, for the
// end-to-end tests: the pause is not slept and the error boxes are kept for the test to read.

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "app/Form1.h"
#include "app/Startup.h"
#include "backends/ports/SystemPortFactory.h"

namespace keyvora::test {

/// Makes the window as `keyvora ARGUMENTS` would on midi's ports, keeping its data in dataFolder and its
/// boxes' texts in boxes, and runs its initialisation and (when that succeeds) its load.
inline std::unique_ptr<Form1> startSystemWindow(SystemMidi& midi, const QString& dataFolder,
                                                std::vector<std::string>& boxes,
                                                const QStringList& arguments) {
    const CommandLine options = parseCommandLine(arguments);
    Form1::Services services;
    services.port = midi.port.get();
    services.pause = [](int) {};
    services.messageBox = [&boxes](const std::string& text) { boxes.push_back(text); };
    services.dataFolder = dataFolder;
    services.input = midi.input.get();
    services.inputSetting = inputSettingFile(dataFolder);
    services.midiIn = options.midiIn;
    auto form = std::make_unique<Form1>(std::move(services));
    if (!form->Form_Initialize()) {
        ADD_FAILURE() << "the window's initialisation failed";
        return form;
    }
    form->Form_Load();
    return form;
}

}  // namespace keyvora::test
