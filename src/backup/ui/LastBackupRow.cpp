/*
 * Builds one row from two sources, the last entry of the backup log, read once as the row is
 * built, and the timer's present state, and passes each change of the tick to systemctl at once.
 */
#include "backup/ui/LastBackupRow.h"

#include "backup/UnattendedBackup.h"
#include "store/uDm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

QWidget *lastBackupRow(TDm &dm, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *last = new QLabel(lastBackupText(lastBackupLogEntry(backupLogFile(dm.paths()))), row);
    last->setObjectName(u"lblLastBackup"_s);
    last->setWordWrap(true);
    auto *daily = new QCheckBox(u"매일 자동 백업"_s, row);
    daily->setObjectName(u"chkDailyBackup"_s);
    const QString systemctl = qEnvironmentVariable("POMI_SYSTEMCTL");
    daily->setChecked(isBackupScheduled(systemctl));
    QObject::connect(daily, &QCheckBox::toggled, row, [&dm, daily, systemctl, parent](bool on) {
        QString problem;
        if (setBackupSchedule(on, &problem, systemctl))
            return;
        // Without the blocker, putting the tick back would emit toggled again and call
        // setBackupSchedule() a second time, with the opposite value, after the first call had
        // failed.
        const QSignalBlocker quiet(daily);
        daily->setChecked(!on);
        dm.asker().warning(parent ? parent->windowTitle() : QString(), problem);
    });
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(last, 1);
    layout->addWidget(daily);
    return row;
}
