/*
 * Carries out the export, print, text message and label actions on the rows of a DataGrid. Each
 * one reads the grid and then uses the matching hook or, when that is not set, the built-in dialog
 * or sender. Messages and labels first copy the rows into plain lists, while export and print work
 * from the grid's own output. Export, messages and labels stop at once on an empty grid; printList
 * makes no such check. ProgressWalk drives the optional progress bar for export and messages.
 */
#include "reports/ui/ListActions.h"

#include "controls/GridExport.h"
#include "controls/ui/DataGrid.h"
#include "reports/ui/uLabelPrint.h"
#include "store/Asker.h"
#include "store/uDm.h"

#include <QApplication>
#include <QFileDialog>
#include <QProgressBar>
#include <QStringList>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Shows the bar for a walk over `rows` rows and hides it again at the end.
class ProgressWalk
{
public:
    ProgressWalk(QProgressBar *bar, int rows) : m_bar(bar)
    {
        if (!m_bar)
            return;
        // The maximum is at least 1 because a range of 0 to 0 turns a QProgressBar into a busy
        // indicator.
        m_bar->setRange(0, std::max(rows, 1));
        m_bar->setValue(0);
        m_bar->show();
    }
    // Hiding in the destructor covers each way out of the caller's scope, including the return
    // after a failed export.
    ~ProgressWalk()
    {
        if (m_bar)
            m_bar->hide();
    }
    ProgressWalk(const ProgressWalk &) = delete;
    ProgressWalk &operator=(const ProgressWalk &) = delete;

    void step(int done)
    {
        if (!m_bar)
            return;
        m_bar->setValue(done);
        // Paints the bar; input waits until the walk is over.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QProgressBar *m_bar;
};

std::pair<QString, QString> askExportFile(QWidget *parent)
{
    QStringList filters;
    for (const GridExportType &type : gridExportTypes())
        filters << type.filter;
    QString chosen;
    // QFileDialog expects the filters separated by ";;" and hands back the chosen one, from which
    // exportList derives the file type. The name is empty when the operator cancels.
    const QString file = QFileDialog::getSaveFileName(parent, u"저장"_s, QString(), filters.join(u";;"_s), &chosen);
    return {file, chosen};
}

} // namespace

ListActionHooks downloadingListHooks(TSendSms::Downloader download)
{
    TSendSms::Hooks sms;
    sms.download = std::move(download);
    ListActionHooks hooks;
    // Filling the optional makes sendListSms pass these hooks on. Only the download is set, so the
    // other SMS hooks keep their defaults.
    hooks.sms = std::move(sms);
    return hooks;
}

bool exportList(TDm &dm, DataGrid &grid, QWidget *parent, const ListActionHooks &hooks, QProgressBar *progress)
{
    if (grid.rowCount() == 0)
        return false;
    const auto [name, filter] = hooks.chooseExportFile ? hooks.chooseExportFile(parent) : askExportFile(parent);
    if (name.isEmpty())
        return false;
    const GridExportType type = gridExportTypeOf(filter);
    // The type follows the chosen filter, not the typed name, so the name is fitted to the type
    // before anything is written.
    const QString file = withExportExtension(name, type);
    ProgressWalk walk(progress, grid.rowCount());
    if (!grid.exportTo(file, type.format, [&walk](int done) { walk.step(done); })) {
        dm.asker().warning(u"저장 오류"_s, u"[%1] 파일에 저장할 수 없습니다."_s.arg(file));
        return false;
    }
    return true;
}

void printList(DataGrid &grid, QWidget *parent, const QString &title, const QDate &today,
               const ListActionHooks &hooks, const QString &subtitle)
{
    GridPrintJob job;
    job.title = title;
    job.subtitle = subtitle;
    job.printDate = today;
    job.columns = grid.shownColumns();
    job.rows = grid.shownRows();
    job.footer = grid.shownFooter();
    if (hooks.preview)
        hooks.preview(parent, job);
    else
        previewGrid(parent, job);
}

QList<SmsRecipient> listSmsRecipients(const DataGrid &grid, const ListSmsFields &fields)
{
    QList<SmsRecipient> recipients;
    for (int row = 0; row < grid.rowCount(); ++row) {
        SmsRecipient r;
        r.dmSms = grid.value(row, u"DMSMS"_s).toBool();
        r.custName = grid.value(row, u"CUSTNAME"_s).toString();
        r.hp = grid.value(row, u"HP"_s).toString();
        // Dates that are not asked for stay null, which the recipient list writes as an empty
        // field.
        if (fields.anniversaries) {
            r.yBirthday = grid.value(row, u"YBIRTHDAY"_s).toDate();
            r.yMarryDay = grid.value(row, u"YMARRYDAY"_s).toDate();
        }
        if (!fields.endField.isEmpty())
            r.endDay = grid.value(row, fields.endField).toDate();
        recipients.append(r);
    }
    return recipients;
}

void sendListSms(TDm &dm, DataGrid &grid, const ListSmsFields &fields, const ListActionHooks &hooks,
                 QProgressBar *progress)
{
    if (grid.rowCount() == 0)
        return;
    // TSendSms cannot be copied, so the optional lets either constructor build it in place and
    // keeps it alive beyond the branch.
    std::optional<TSendSms> sms;
    if (hooks.sms)
        sms.emplace(dm, *hooks.sms);
    else
        sms.emplace(dm);
    {
        // The inner block ends the walk, and so hides the bar, before SendBulkSms shows its
        // report.
        ProgressWalk walk(progress, grid.rowCount());
        const QList<SmsRecipient> recipients = listSmsRecipients(grid, fields);
        for (qsizetype i = 0; i < recipients.size(); ++i) {
            // The result can be ignored because the object counts the skipped members itself, and
            // SendBulkSms reports those counts.
            sms->Append(recipients.at(i));
            // Repainting for each row would slow the walk. With 1200 rows the bar moves at 0, 500
            // and 1000.
            if (i % 500 == 0)
                walk.step(int(i));
        }
    }
    sms->SendBulkSms();
}

QList<LabelMember> listLabelMembers(const DataGrid &grid)
{
    QStringList fields;
    // Takes all the grid's columns, not just the shown ones. The names are passed beside
    // rowValues(), so both must keep the same column order.
    for (const GridColumn &column : grid.columns())
        fields << column.field;
    QList<LabelMember> members;
    members.reserve(grid.rowCount());
    for (int row = 0; row < grid.rowCount(); ++row)
        members.append(labelMemberFromRow(fields, grid.rowValues(row)));
    return members;
}

void printListLabels(TDm &dm, DataGrid &grid, QWidget *parent, const ListActionHooks &hooks)
{
    if (grid.rowCount() == 0)
        return;
    const QList<LabelMember> members = listLabelMembers(grid);
    if (hooks.labels) {
        hooks.labels(parent, members);
        return;
    }
    TFrmLabelPrint dialog(dm, members, parent);
    dialog.exec();
}
