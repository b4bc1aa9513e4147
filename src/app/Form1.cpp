// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"

#include <QDesktopServices>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <unordered_set>

#include "app/AccessLayout.h"
#include "app/ClientArea.h"
#include "app/ClosedDialogGuard.h"
#include "app/ViewModes.h"
#include "core/options/ChannelSelection.h"
#include "core/options/DeviceSelection.h"
#include "core/performance/ChordList.h"
#include "core/sound/SoundModel.h"
#include "core/voices/VoiceBrowser.h"
#include "ui/access/Accessibility.h"
#include "ui/controls/ClickLabel.h"
#include "ui/controls/Controls.h"
#include "ui/look/Pictures.h"
#include "ui/look/Theme.h"
#include "ui/look/Twips.h"
#include "ui/performance/OnScreenKeyboard.h"
#include "ui/recorder/RecorderPanel.h"
#include "ui/sound/SoundPanel.h"
#include "ui/sound/SoundPlaces.h"
#include "ui/voices/VoiceBrowserPanel.h"

namespace keyvora {

namespace {
constexpr int kStatusBarHeight = 255;
}  // namespace

Form1::Form1(Services services, QWidget* parent) : QMainWindow(parent), services_(std::move(services)) {
    installAccessibility();  // before any control asks for its accessible interface
    setObjectName("Form1");
    setWindowTitle(kAppTitle);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(appIcon());
    setCursor(pointerCursor());
    applyTheme(this);
    if (!services_.messageBox) {
        services_.messageBox = [this](const std::string& text) { showMessage(QString::fromStdString(text)); };
    }
    if (!services_.openUrl) {
        services_.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    }
    midi_ =
        std::make_unique<modAPIMidi>(*services_.port, state_.output(), services_.pause, services_.messageBox);
    // The port reports from one of its own threads; the window looks at it on its own thread.
    services_.port->setLossListener(
        [this] { QMetaObject::invokeMethod(this, &Form1::outputLost, Qt::QueuedConnection); });

    buildControls();
    buildMenus();
    connectPerformance();
    connectOptions();
    stackControls();
    styleControls(client_);

    ViewModes::Controls moved;
    moved.ListView1 = voices_->ListView1();
    moved.cmdKeyboard = cmdKeyboard_;
    for (VoiceListIndex list : kVoiceLists) moved.VoiceOption[optionIndex(list)] = voices_->VoiceOption(list);
    moved.Preset = preset_;
    moved.cmdRecord = recorderPanel_->cmdRecord();
    moved.cmdPlay = recorderPanel_->cmdPlay();
    moved.cmdSwitchMode = cmdSwitchMode_;
    std::copy(picHider_.begin(), picHider_.end(), moved.picHider.begin());
    moved.keyboard = keyboard_;
    moved.mnuViewSimple = menu_.mnuViewSimple;
    moved.mnuViewAdvanced = menu_.mnuViewAdvanced;
    viewModes_ = new ViewModes(
        moved, state_.ViewMode, [this](int height) { setClientSize(view_mode::kClientWidth, height); }, this);
    viewModes_->placeAtLoad();
    new ClosedDialogGuard(this);
    access_ = new AccessLayout(*this);
}

Form1::~Form1() { services_.port->setLossListener({}); }

void Form1::outputLost() {
    if (!services_.port->lost(state_.MidiOutHandle)) return;
    StopAllNotes();  // the device has gone: its notes no longer sound, so their keys come up
    deviceSelection_->deviceLost();
    const QAction* item = Device(state_.CurrentDeviceId + 1);
    const QString name = item != nullptr ? item->text().replace("&&", "&") : QString();
    // One line that fits the status bar with the longest device name.
    statusBar_->showMessage(
        QString(
            "The MIDI output \"%1\" was lost (its JACK server stopped). Choose one in the MIDI Device menu.")
            .arg(name));
}

void Form1::StopAllNotes() {
    if (inputRouter_) inputRouter_->deviceClosing();
    if (noteEngine_) noteEngine_->StopAllNotes();
}

QWidget* Form1::client() const { return client_; }

void Form1::showMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, kAppTitle, text, QMessageBox::Ok, isVisible() ? this : nullptr);
    box.setPalette(palette());
    box.exec();
}

void Form1::setClientSize(int widthTwips, int heightTwips) {
    const int width = px(widthTwips);
    const int height = px(heightTwips);
    client_->setFixedSize(width, height);
    statusBar_->setGeometry(0, height - px(kStatusBarHeight), width, px(kStatusBarHeight));
    const int menuHeight = menuBar()->heightForWidth(width);
    setFixedSize(width, height + (menuHeight > 0 ? menuHeight : menuBar()->sizeHint().height()));
}

void Form1::buildControls() {
    client_ = new ClientArea(this);
    client_->setObjectName("client");
    markSurface(client_);
    setCentralWidget(client_);
    std::vector<ClientArea::Frame> frames;
    for (const GroupFrame& frame : kGroupFrames)
        frames.push_back({twipsRect(frame.rect), QColor::fromRgb(frame.rgb)});
    client_->setFrames(std::move(frames));

    image1_ = new QLabel(client_);
    image1_->setObjectName("Image1");
    image1_->setAlignment(Qt::AlignCenter);
    image1_->setPixmap(appIcon().pixmap(32, 32));
    image1_->setGeometry(twipsRect(480, 0, 480, 480));

    // The switches and effect lists hand the focus to the chord list when it is enabled, otherwise to the
    // window, so that the computer keys keep playing.
    soundModel_ = std::make_unique<SoundModel>(*midi_, state_.play(), static_cast<FocusHandBack&>(*this));
    sound_ = new SoundPanel(client_, *soundModel_);

    chord_ = new QListWidget(client_);
    chord_->setObjectName("chord");
    chord_->setGeometry(twipsRect(4560, 5910, 7230, 885));
    for (const auto& item : kChordListItems) {
        auto* row = new QListWidgetItem(item.caption, chord_);
        row->setData(Qt::UserRole, item.code);
    }
    chordList_ = std::make_unique<ChordListView>(chord_, [this] { return preset_->isChecked(); });

    recorderPanel_ = std::make_unique<RecorderPanel>(client_, sheets_);
    recorderPanel_->setDialogs(services_.recorderDialogs);

    for (std::size_t i = 0; i < picHider_.size(); ++i) {
        picHider_[i] = new CoverPanel(client_);
        picHider_[i]->setObjectName(QString("picHider(%1)").arg(i));
    }
    cmdSwitchMode_ = new WrappingButton("Switch to Advanced Mode", picHider_[0]);
    cmdSwitchMode_->setObjectName("cmdSwitchMode");
    cmdSwitchMode_->setAutoDefault(false);
    cmdSwitchMode_->setProperty(kRoleProperty, "command");

    buildVoiceBrowser();

    cmdKeyboard_ = new QPushButton("Play using computer keyboard", client_);
    cmdKeyboard_->setObjectName("cmdKeyboard");
    cmdKeyboard_->setCheckable(true);
    cmdKeyboard_->setAutoDefault(false);
    cmdKeyboard_->setProperty(kRoleProperty, "keyboard");

    keyboard_ = new OnScreenKeyboard(client_);
    preset_ = makeToggle(client_, "Preset", "Preset Song");

    statusBar_ = new QStatusBar(client_);
    statusBar_->setObjectName("StatusBar1");
    statusBar_->setSizeGripEnabled(false);
}

void Form1::stackControls() {
    // Back to front: what is drawn on the window itself, the controls simple mode hides, the cover
    // panels, then the controls simple mode shows, the recorder's buttons frontmost.
    QList<QWidget*> order{image1_};
    for (ClickLabel* label : sound_->labels()) order.append(label);
    order.append(sound_->controls());
    order.append(chord_);
    order.append(recorderPanel_->RecSheetStart());
    order.append(recorderPanel_->RecSheetEnd());
    for (auto panel = picHider_.rbegin(); panel != picHider_.rend(); ++panel) order.append(*panel);
    order.append(statusBar_);
    order.append(voices_->ListView1());
    order.append(cmdKeyboard_);
    for (auto list = kVoiceLists.rbegin(); list != kVoiceLists.rend(); ++list)
        order.append(voices_->VoiceOption(*list));
    // The keys keep the order among themselves that the keyboard gave them (black keys over white).
    std::unordered_set<QObject*> keys;
    for (int k = 0; k < OnScreenKeyboard::kKeys; ++k) keys.insert(keyboard_->touch(k));
    for (QObject* child : client_->children()) {
        if (keys.contains(child)) order.append(static_cast<QWidget*>(child));
    }
    order.append({preset_, recorderPanel_->cmdRecord(), recorderPanel_->cmdPlay()});
    for (QWidget* widget : order) widget->raise();
}

}  // namespace keyvora
