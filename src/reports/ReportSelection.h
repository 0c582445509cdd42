#pragma once

// One selection of a report screen (controls in reports/ui/ReportWindow.h):
// what the choice shows, the captions of its columns, its footer and which of
// the list's hand-offs it allows. The rows themselves come from the screen's
// data service; a selection holds no SQL.

#include <QHash>
#include <QString>
#include <QStringList>

struct ReportSelection
{
    QString caption;          // the text of the choice ("고객 등록 현황")
    bool separator = false;   // a line in the choice that reads nothing
    // Captions by field for this selection; fields not named here take the
    // screen's captions, and failing those their own name.
    QHash<QString, QString> captions{};
    QStringList hidden{};      // fields read but not shown (member ids)
    QString footerCaption{};   // the field whose footer reads "합계"
    QStringList footerSums{};  // the fields whose footer shows their sum
    bool sms = true;           // "문자" hands the listed members to the SMS sender
    bool labels = true;        // "라벨" prints their address labels
    // What the SMS hand-off sends besides name and mobile number: this year's
    // birthday and anniversary (YBIRTHDAY, YMARRYDAY), and the field of an end
    // date the message may mention (empty for none).
    bool smsAnniversaries = false;
    QString smsEndField{};
};
