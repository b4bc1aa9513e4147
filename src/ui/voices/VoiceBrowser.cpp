#include "ui/voices/VoiceBrowser.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTreeWidget>
#include <array>

#include "core/options/ChannelSelection.h"
#include "core/sound/SoundModel.h"
#include "core/voices/VoiceList.h"
#include "ui/voices/VoiceBrowserPanel.h"

namespace keyvora {

namespace {

struct ListFile {
    const char* name;  ///< as the start-up writes it
    int bankMsb;
};

constexpr std::array<ListFile, VoiceBrowserPanel::kOptions> kListFiles{{
    {"INS.TXT", 0},
    {"SFX.TXT", 64},
    {"DRUM.TXT", 127},
    {"VL.TXT", 81},
}};

// XG parameter changes that set up the VL plug-in's part: address mid 00, address low and data.
constexpr std::array<std::array<std::uint8_t, 2>, 6> kVlSetup{{
    {0x03, 0x15},
    {0x05, 0x16},
    {0x07, 0x17},
    {0x09, 0x18},
    {0x0B, 0x19},
    {0x0D, 0x1A},
}};

}  // namespace

VoiceBrowser::VoiceBrowser(VoiceBrowserPanel& panel, const PlayState& play, modAPIMidi& midi,
                           SoundModel& sound, QString dataFolder, Hooks hooks, QObject* parent)
    : QObject(parent),
      panel_(panel),
      play_(play),
      midi_(midi),
      sound_(sound),
      dataFolder_(std::move(dataFolder)),
      hooks_(std::move(hooks)) {
    // A user's click on an option, even on the one already chosen, chooses that list; options set
    // by the program do not come through here.
    connect(panel_.voiceOptions(), &QButtonGroup::idClicked, this, [this](int id) { VoiceOption_Click(id); });
    connect(panel_.ListView1(), &VoiceListView::listClicked, this, [this] { ListView1_Click(); });
}

QString VoiceBrowser::fileName(int index) { return kListFiles[static_cast<std::size_t>(index)].name; }

int VoiceBrowser::bankMsb(int index) { return kListFiles[static_cast<std::size_t>(index)].bankMsb; }

int VoiceBrowser::selectedList() const { return panel_.voiceOptions()->checkedId(); }

void VoiceBrowser::setOtherListsEnabled(bool enabled) {
    for (int index : {kInsList, kFxList, kVlList}) panel_.VoiceOption(index)->setEnabled(enabled);
}

void VoiceBrowser::VoiceOption_Click(int index) {
    if (index == kVlList && play_.CurrentChannel != 0) {
        panel_.VoiceOption(kInsList)->setChecked(true);
        hooks_.messageBox(kVlOnlyOnChannel1);
        index = kInsList;
    }
    panel_.VoiceOption(index)->setChecked(true);
    panel_.ListView1()->clear();
    midi_.SendControlChange(0, bankMsb(index), play_.CurrentChannel);
    fillList(index);
    sendSelectedVoice();

    if (index == kVlList) {
        for (const auto& [low, data] : kVlSetup) {
            ByteString message = midi_.sysExHeader();
            message.insert(message.end(), {0x09, 0x00, low, data, 0xF7});
            midi_.SendSysEx(message);
        }
        sound_.enableVlSliders();
        hooks_.selectSingleNote();
        hooks_.setChordListEnabled(false);
    } else {
        sound_.disableVlSliders();
        if (!hooks_.presetDown()) hooks_.setChordListEnabled(true);
    }
    hooks_.handBackFocus();
}

void VoiceBrowser::ListView1_Click() {
    sendSelectedVoice();
    hooks_.handBackFocus();
}

void VoiceBrowser::fillList(int index) {
    const QString path = QDir(dataFolder_).filePath(fileName(index));
    QFile file(path);
    QString problem;
    QList<VoiceRow> rows;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        int skipped = 0;
        rows = parseVoiceList(file.readAll(), &skipped);
        file.close();
        if (file.error() != QFileDevice::NoError)
            problem = file.errorString();
        else if (rows.isEmpty())
            problem = "It holds no voice in the form name,bank,program.";
        else if (skipped > 0)
            problem = QString("%1 of its lines are not in the form name,bank,program.").arg(skipped);
    }

    QList<QTreeWidgetItem*> items;
    for (const VoiceRow& row : rows)
        items.append(
            new QTreeWidgetItem({row.name, QString::number(row.bank), QString::number(row.program)}));
    QTreeWidget* list = panel_.ListView1();
    list->addTopLevelItems(items);
    if (!items.isEmpty()) list->setCurrentItem(items.first());

    if (!problem.isEmpty() && !dataFilesNotWritten_) {
        hooks_.messageBox(QString("The voice list \"%1\" could not be read.\n%2")
                              .arg(QDir::toNativeSeparators(path), problem)
                              .toStdString());
    }
}

void VoiceBrowser::sendSelectedVoice() {
    const QTreeWidgetItem* row = panel_.ListView1()->currentItem();
    if (row == nullptr) return;
    midi_.SendControlChange(32, row->text(1).toInt(), play_.CurrentChannel);
    midi_.SendProgramChange(row->text(2).toInt(), play_.CurrentChannel);
}

}  // namespace keyvora
