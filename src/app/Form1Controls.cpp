// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls: the client area's controls and panels, their stacking, the menu bar's
// commands that belong to the window, and the view modes and accessible layout over them.

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <unordered_set>

#include "app/AccessLayout.h"
#include "app/ClientArea.h"
#include "app/ClosedDialogGuard.h"
#include "app/Form1.h"
#include "app/ViewModes.h"
#include "app/frmAbout.h"
#include "core/performance/ChordList.h"
#include "core/sound/SoundModel.h"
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

void Form1::placeControls() {
    controls_.viewModes = new ViewModes(
        controls_, *adapters_.recorderPanel, state_.ViewMode,
        [this](int height) { setClientSize(view_mode::kClientWidth, height); }, this);
    controls_.viewModes->placeAtLoad();
    new ClosedDialogGuard(this);
    controls_.access = new AccessLayout(*this, controls_, *adapters_.recorderPanel, *performance_.mousePlay,
                                        state_.play(), state_.window());
}

void Form1::setClientSize(int widthTwips, int heightTwips) {
    const int width = px(widthTwips);
    const int height = px(heightTwips);
    controls_.client->setFixedSize(width, height);
    controls_.StatusBar1->setGeometry(0, height - px(kStatusBarHeight), width, px(kStatusBarHeight));
    const int menuHeight = menuBar()->heightForWidth(width);
    setFixedSize(width, height + (menuHeight > 0 ? menuHeight : menuBar()->sizeHint().height()));
}

void Form1::buildControls() {
    controls_.client = new ClientArea(this);
    controls_.client->setObjectName("client");
    markSurface(controls_.client);
    setCentralWidget(controls_.client);
    std::vector<ClientArea::Frame> frames;
    for (const GroupFrame& frame : kGroupFrames)
        frames.push_back({twipsRect(frame.rect), QColor::fromRgb(frame.rgb)});
    controls_.client->setFrames(std::move(frames));

    controls_.Image1 = new QLabel(controls_.client);
    controls_.Image1->setObjectName("Image1");
    controls_.Image1->setAlignment(Qt::AlignCenter);
    controls_.Image1->setPixmap(appIcon().pixmap(32, 32));
    controls_.Image1->setGeometry(twipsRect(480, 0, 480, 480));

    // The switches and effect lists hand the focus to the chord list when it is enabled, otherwise to the
    // window, so that the computer keys keep playing.
    soundModel_ = std::make_unique<SoundModel>(*midi_, state_.play(), static_cast<FocusHandBack&>(*this));
    controls_.sound = new SoundPanel(controls_.client, *soundModel_);

    controls_.chord = new QListWidget(controls_.client);
    controls_.chord->setObjectName("chord");
    controls_.chord->setGeometry(twipsRect(4560, 5910, 7230, 885));
    for (const auto& item : kChordListItems) {
        auto* row = new QListWidgetItem(item.caption, controls_.chord);
        row->setData(Qt::UserRole, item.code);
    }
    performance_.chordList =
        std::make_unique<ChordListView>(controls_.chord, [this] { return controls_.Preset->isChecked(); });

    adapters_.recorderPanel = std::make_unique<RecorderPanel>(controls_.client, sheets_);
    adapters_.recorderPanel->setDialogs(services_.recorderDialogs);

    for (std::size_t i = 0; i < controls_.picHider.size(); ++i) {
        controls_.picHider[i] = new CoverPanel(controls_.client);
        controls_.picHider[i]->setObjectName(QString("picHider(%1)").arg(i));
    }
    controls_.cmdSwitchMode = new WrappingButton("Switch to Advanced Mode", controls_.picHider[0]);
    controls_.cmdSwitchMode->setObjectName("cmdSwitchMode");
    controls_.cmdSwitchMode->setAutoDefault(false);
    controls_.cmdSwitchMode->setProperty(kRoleProperty, "command");

    buildVoiceBrowser();

    controls_.cmdKeyboard = new QPushButton("Play using computer keyboard", controls_.client);
    controls_.cmdKeyboard->setObjectName("cmdKeyboard");
    controls_.cmdKeyboard->setCheckable(true);
    controls_.cmdKeyboard->setAutoDefault(false);
    controls_.cmdKeyboard->setProperty(kRoleProperty, "keyboard");

    controls_.keyboard = new OnScreenKeyboard(controls_.client);
    controls_.Preset = makeToggle(controls_.client, "Preset", "Preset Song");

    controls_.StatusBar1 = new QStatusBar(controls_.client);
    controls_.StatusBar1->setObjectName("StatusBar1");
    controls_.StatusBar1->setSizeGripEnabled(false);
}

void Form1::stackControls() {
    // Back to front: what is drawn on the window itself, the controls simple mode hides, the cover
    // panels, then the controls simple mode shows, the recorder's buttons frontmost.
    QList<QWidget*> order{controls_.Image1};
    for (ClickLabel* label : controls_.sound->labels()) order.append(label);
    order.append(controls_.sound->controls());
    order.append(controls_.chord);
    order.append(adapters_.recorderPanel->RecSheetStart());
    order.append(adapters_.recorderPanel->RecSheetEnd());
    for (auto panel = controls_.picHider.rbegin(); panel != controls_.picHider.rend(); ++panel)
        order.append(*panel);
    order.append(controls_.StatusBar1);
    order.append(controls_.voices->ListView1());
    order.append(controls_.cmdKeyboard);
    for (auto list = kVoiceLists.rbegin(); list != kVoiceLists.rend(); ++list)
        order.append(controls_.voices->VoiceOption(*list));
    // The keys keep the order among themselves that the keyboard gave them (black keys over white).
    std::unordered_set<QObject*> keys;
    for (int k = 0; k < OnScreenKeyboard::kKeys; ++k) keys.insert(controls_.keyboard->touch(k));
    for (QObject* child : controls_.client->children()) {
        if (keys.contains(child)) order.append(static_cast<QWidget*>(child));
    }
    order.append(
        {controls_.Preset, adapters_.recorderPanel->cmdRecord(), adapters_.recorderPanel->cmdPlay()});
    for (QWidget* widget : order) widget->raise();
}

void Form1::buildMenus() {
    controls_.menu = buildMainMenu(menuBar());

    // Exit ends the program without the window's unload: the device stays open until the process
    // ends and the data files stay in place. Its sounding notes stop first.
    connect(controls_.menu.mnuExit, &QAction::triggered, this, [this] {
        StopAllNotes();
        QCoreApplication::exit(0);
    });

    const auto connectLink = [this](QAction* item, WebLink link) {
        connect(item, &QAction::triggered, this, [this, link] { openWebLink(link); });
    };
    connectLink(controls_.menu.mnuOnlineHelp, WebLink::OnlineHelp);
    connectLink(controls_.menu.mnuwebsite, WebLink::Website);
    connectLink(controls_.menu.mnuSupport, WebLink::Support);
    connect(controls_.menu.About, &QAction::triggered, this, &Form1::About_Click);
}

void Form1::openWebLink(WebLink link) {
    // Whether a browser opened the page is not examined: when nothing opens, nothing is reported.
    services_.openUrl(webLinkUrl(link));
}

void Form1::About_Click() {
    frmAbout dialog(this);
    dialog.exec();
}

}  // namespace keyvora
