#pragma once

// One column of a grid: what the grid widget shows, and what the text, CSV
// and HTML exports and the printed lists write (controls/GridFormat.h,
// controls/GridExport.h).

#include <QString>

struct GridColumn
{
    // Check: a cell holding a bool shows a tick box that the operator toggles
    // with the mouse or the space key; any other value (a QString such as
    // "불가", or none) shows as text and has no box.
    enum class Kind { Text, Integer, Money, Real, Date, Time, DateTime, Check };

    QString field;   // the name the screen uses for the column ("USERNAME")
    QString caption; // header text ("성명")
    Kind kind = Kind::Text;
    int width = 100;
    bool visible = true;
    bool footerSum = false; // the footer shows the sum of the column
    QString footerCaption{}; // or this text ("합계" under the first column of a report)
    // Date, Time and DateTime: the column's own QDateTime format ("hh:mm");
    // empty keeps the kind's format (controls/GridFormat.h).
    QString format{};
    bool readOnly = false;  // a Check column shows its boxes but the operator cannot toggle them
    // Text, Integer, Money and Real: the operator types a new value into the
    // cell (typing, F2 or a double click opens it; Enter keeps the value).
    bool editable = false;
};
