// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QSettings>
#include <cstdio>
#include <cstdlib>

#include "app/Form1.h"
#include "app/frmSplash.h"
#include "core/midi/MidiOutPort.h"
#include "core/options/DeviceSelection.h"
#include "core/system/Licence.h"
#include "ui/look/Pictures.h"

namespace keyvora {

Startup::Startup(Services services) : services_(std::move(services)) {}

Startup::~Startup() = default;

void Startup::start() {
    // Until the main window is shown, the splash (a window that does not keep the program alive) is the
    // only window: closing a message box of the load would otherwise end the program.
    quitOnLastWindowClosed_ = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Reaching the MIDI servers for the device listing and the background's drawing run beside the splash.
    if (services_.port != nullptr) {
        services_.port->prepare();
        // The device the load will open is known once the devices are listed: when that is the built-in
        // synthesizer, it is made and its sound started meanwhile, and the load's open only takes it. The
        // listing waits for the servers that prepare() reaches, so it runs on a thread of its own, which the
        // load waits for before it lists again.
        MidiOutPort* port = services_.port;
        preparing_ = std::async(std::launch::async,
                                [port] { port->prepareToOpen(enumerateDevices(*port).defaultItem - 1); });
    }
    computeBackgroundAhead();
    auto* splash = new frmSplash([this] { load(); }, [this] { return mainWindow_ && mainWindow_->loaded(); },
                                 [this] { handOver(); }, [this] { getReady(); });
    splash->show();
}

void Startup::getReady() {
    // What needs no decision of the load is done while the splash waits for the load timer: building the
    // (hidden) main window. It writes no file and sends no message.
    if (!mainWindow_) buildMainWindow();
}

void Startup::buildMainWindow() { mainWindow_ = std::make_unique<Form1>(services_); }

void Startup::load() {
    if (preparing_.valid()) preparing_.wait();
    if (!mainWindow_) buildMainWindow();
    if (!mainWindow_->Form_Initialize()) {
        // Another Keyvora runs: end silently, before any file is written.
        QCoreApplication::exit(0);
        return;
    }
    mainWindow_->Form_Load();
}

void Startup::handOver() {
    mainWindow_->show();
    // The keyboard goes with it: without a window manager nothing else would hand it over.
    mainWindow_->activateWindow();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed_);
}

QStringList withoutWindowSystemOptions(const QStringList& arguments) {
    // The options the application object takes for itself, with and without a value.
    static const QStringList withValue = {"platform",
                                          "platformpluginpath",
                                          "platformtheme",
                                          "plugin",
                                          "qwindowgeometry",
                                          "qwindowicon",
                                          "qwindowtitle",
                                          "display",
                                          "geometry",
                                          "style",
                                          "stylesheet",
                                          "session",
                                          "name",
                                          "title"};
    static const QStringList alone = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    QStringList left;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (i == 0 || !argument.startsWith('-') || argument == "--") {
            left << argument;
            continue;
        }
        QString name = argument.mid(argument.startsWith("--") ? 2 : 1);
        if (const qsizetype equals = name.indexOf('='); equals >= 0) {
            if (withValue.contains(name.left(equals))) continue;
        } else if (withValue.contains(name)) {
            ++i;  // its value goes with it
            continue;
        } else if (alone.contains(name)) {
            continue;
        }
        left << argument;
    }
    return left;
}

CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription("A playing surface and front panel for an XG tone generator.");
    parser.addHelpOption();
    // Qt's own version option names no licence.
    const QCommandLineOption version({"v", "version"}, "Displays the version and the licence.");
    parser.addOption(version);
    const QCommandLineOption midiIn(
        "midi-in", "Connects the first MIDI source whose name begins with NAME, in any case.", "NAME");
    parser.addOption(midiIn);
    // Read before the window system is opened: no application object exists yet, so the texts are made
    // here rather than by the parser's process(), which needs one.
    const QString program =
        arguments.isEmpty() ? QStringLiteral("keyvora") : QFileInfo(arguments[0]).fileName();
    const auto helpText = [&parser, &program] {
        return parser.helpText().replace(QStringLiteral("<executable_name>"), program);
    };
    if (!parser.parse(withoutWindowSystemOptions(arguments))) {
        const QString text = program + ": " + parser.errorText() + "\n\n" + helpText();
        std::fputs(text.toLocal8Bit().constData(), stderr);
        std::exit(kUsageError);
    }
    if (parser.isSet(version)) {
        const QString text = QCoreApplication::applicationName() + ' ' +
                             QCoreApplication::applicationVersion() + '\n' + kLicenceVersionText;
        std::fputs(text.toLocal8Bit().constData(), stdout);
        std::exit(EXIT_SUCCESS);
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(helpText().toLocal8Bit().constData(), stdout);
        std::exit(EXIT_SUCCESS);
    }
    return {parser.value(midiIn).toStdString()};
}

InputSetting inputSettingFile(const QString& folder) {
    const QString path = folder + "/keyvora.conf";
    const QString key = "MidiInput/source";
    return {[path, key] { return QSettings(path, QSettings::IniFormat).value(key).toString().toStdString(); },
            [path, key](const std::string& name) {
                QSettings settings(path, QSettings::IniFormat);
                settings.setValue(key, QString::fromStdString(name));
            }};
}

}  // namespace keyvora
