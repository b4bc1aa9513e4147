// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DisplayCheck.h"

#include <QDebug>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace keyvora {
namespace {

// A variable set to an empty value gives the same result as one that is not set, so both count as
// naming no display and quoted prints both as unset.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string quoted(const std::string& value) { return value.empty() ? "unset" : "\"" + value + "\""; }

struct KeptMessage {
    QtMsgType type;
    QString text;
};

// Only the one application object of main() is ever made under the guard.
std::vector<KeptMessage>& keptMessages() {
    // Qt's message handler is a plain function without an object, so the kept messages live in a
    // static list that the handler and the guard's destructor both reach.
    static std::vector<KeptMessage> messages;
    return messages;
}

void keepOrEnd(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtFatalMsg) {
        keptMessages().push_back({type, text});
        return;
    }
    const std::string line = "keyvora: cannot open a graphical display (DISPLAY is " +
                             quoted(environment("DISPLAY")) + ", WAYLAND_DISPLAY is " +
                             quoted(environment("WAYLAND_DISPLAY")) + ")\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    // _Exit runs no destructors or exit handlers and need not flush streams, hence the flush
    // before it. Returning from a fatal message would let Qt abort the program.
    std::_Exit(kNoDisplay);
}

}  // namespace

std::string missingDisplayMessage() {
    if (!environment("DISPLAY").empty() || !environment("WAYLAND_DISPLAY").empty() ||
        !environment("QT_QPA_PLATFORM").empty())
        return {};
    return "keyvora: needs a graphical display, and neither DISPLAY nor WAYLAND_DISPLAY is set\n";
}

DisplayOpening::DisplayOpening() : previous_(qInstallMessageHandler(keepOrEnd)) {}

DisplayOpening::~DisplayOpening() {
    // The previous handler must be back before the loop: otherwise each replayed message would
    // reach keepOrEnd and be appended to the list being walked.
    qInstallMessageHandler(previous_);
    for (const KeptMessage& message : keptMessages()) {
        switch (message.type) {
            case QtDebugMsg:
                qDebug().noquote() << message.text;
                break;
            case QtInfoMsg:
                qInfo().noquote() << message.text;
                break;
            case QtWarningMsg:
                qWarning().noquote() << message.text;
                break;
            default:
                // Critical messages arrive here; fatal ones are never kept, as keepOrEnd ends the
                // program on them.
                qCritical().noquote() << message.text;
                break;
        }
    }
    keptMessages().clear();
}

}  // namespace keyvora
