#pragma once

// The row of the backup screens about the unattended backup: "마지막 백업"
// (the last line of the backup log) and the tick "매일 자동 백업" that
// switches the daily timer on and off.

class QWidget;
class TDm;

// A row for the screen's layout; object names lblLastBackup, chkDailyBackup.
QWidget *lastBackupRow(TDm &dm, QWidget *parent);
