#pragma once

// What a list screen does with the list it shows, the same way on every
// report: "저장" writes the list as the operator sees it to a file of the
// chosen type, "출력" prints it through the print preview, "문자" hands the
// listed members to the SMS sender, "라벨" prints their address labels.

#include "controls/ui/GridPrint.h"
#include "reports/LabelSheets.h"
#include "reports/uSendSms.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class DataGrid;
class QProgressBar;
class QWidget;
class TDm;

struct ListActionHooks
{
    // The file to export to and the filter chosen in the save dialog; an empty
    // name cancels. QFileDialog when not set.
    std::function<std::pair<QString, QString>(QWidget *parent)> chooseExportFile;
    // Shows the print preview of the list; previewGrid() when not set.
    std::function<void(QWidget *parent, const GridPrintJob &job)> preview;
    // Opens the address labels of the members; TFrmLabelPrint when not set.
    std::function<void(QWidget *parent, const QList<LabelMember> &members)> labels;
    // The SMS hand-off's hooks (where the sender listens, how it starts).
    std::optional<TSendSms::Hooks> sms;
};

// The hooks of a list opened from the navigator: the dialogs as they are, and
// the SMS sender fetched through the navigator's download flow when missing.
ListActionHooks downloadingListHooks(TSendSms::Downloader download);

// "저장": asks for the file and writes the list; the type's extension is
// appended when the name does not end in it. The progress bar, when given,
// follows the rows and is hidden again. A file that cannot be written is
// reported. Nothing happens for an empty list. True when a file was written.
bool exportList(TDm &dm, DataGrid &grid, QWidget *parent, const ListActionHooks &hooks,
                QProgressBar *progress = nullptr);

// "출력": the print preview of the list as shown, with its footer; the
// subtitle, when given, under the title (the period of a report).
void printList(DataGrid &grid, QWidget *parent, const QString &title, const QDate &today,
               const ListActionHooks &hooks, const QString &subtitle = {});

// What "문자" sends besides the name (CUSTNAME) and mobile number (HP).
struct ListSmsFields
{
    bool anniversaries = false; // YBIRTHDAY, YMARRYDAY
    QString endField{};         // the field of the end date; empty for none
};

// The recipients of the rows as shown, in list order; members who refuse text
// messages carry DMSMS, so that the hand-off leaves them out and counts them.
QList<SmsRecipient> listSmsRecipients(const DataGrid &grid, const ListSmsFields &fields);

// "문자": one recipient per row shown whose member does not refuse text
// messages, in list order, then the bulk hand-off. The progress bar follows
// the rows. Nothing happens for an empty list.
void sendListSms(TDm &dm, DataGrid &grid, const ListSmsFields &fields, const ListActionHooks &hooks,
                 QProgressBar *progress = nullptr);

// The members of the rows as shown, in list order, as the address labels read them.
QList<LabelMember> listLabelMembers(const DataGrid &grid);

// "라벨": the address label printing on the rows shown. Nothing for an empty list.
void printListLabels(TDm &dm, DataGrid &grid, QWidget *parent, const ListActionHooks &hooks);
