#include "recorder/RecorderPanel.h"

#include <QTreeWidget>

#include "app/Controls.h"

namespace keyvora {

namespace {
QTreeWidget* makeSheet(QWidget* client, const char* name, const QString& timeColumn, const TwipsRect& place) {
    auto* sheet = new QTreeWidget(client);
    sheet->setObjectName(name);
    sheet->setHeaderLabels({timeColumn, "Note"});
    sheet->setRootIsDecorated(false);
    sheet->setSelectionMode(QAbstractItemView::SingleSelection);
    sheet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Hidden behind the voice list: the keyboard must not wander into it either.
    sheet->setFocusPolicy(Qt::NoFocus);
    sheet->setGeometry(twipsRect(place));
    return sheet;
}
}  // namespace

RecorderPanel::RecorderPanel(QWidget* client) : QObject(client) {
    recSheetStart_ = makeSheet(client, "RecSheetStart", "Start Time", {4440, 960, 2775, 1455});
    recSheetEnd_ = makeSheet(client, "RecSheetEnd", "End Time", {7320, 960, 2775, 1455});
    cmdRecord_ = makeToggle(client, "cmdRecord", "Record");
    cmdPlay_ = makeToggle(client, "cmdPlay", "Play");
}

}  // namespace keyvora
