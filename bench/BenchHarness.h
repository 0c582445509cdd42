#pragma once

// What every part of pomibench shares: the figures of a series of timings,
// and the parts themselves, one file each, that main() runs in turn.

#include "store/FbClient.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

struct Figures
{
    double median = 0;
    double p95 = 0;
};

inline Figures figuresOf(std::vector<double> ms)
{
    if (ms.empty())
        return {};
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    const size_t p95 = std::min(n - 1, size_t(std::ceil(0.95 * double(n))) - 1);
    return {n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2, ms[p95]};
}

inline double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// A work timed against its floor in one run: after one warm-up of each, one
// timed iteration of the work and one of the floor in turn, `runs` times, so
// that whatever else the machine does at the moment weighs on both alike.
// Each side returns its row count.
struct Alternation
{
    Figures work;
    Figures floor;
    int rows = 0;
    int floorRows = 0;
    double ratio() const { return floor.median > 0 ? work.median / floor.median : 0; }
};

inline Alternation alternate(int runs, const std::function<int()> &work, const std::function<int()> &floor)
{
    Alternation a;
    a.rows = work();
    a.floorRows = floor();
    std::vector<double> workMs, floorMs;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        a.rows = work();
        workMs.push_back(msSince(t));
        t.restart();
        a.floorRows = floor();
        floorMs.push_back(msSince(t));
    }
    a.work = figuresOf(workMs);
    a.floor = figuresOf(floorMs);
    return a;
}

// (a) to (c), CheckInBench.cpp: `iterations` check-ins each way over the
// members, after one warm-up round.
void timeCheckIns(QTextStream &out, const fb::Attachment &db, const QDateTime &now, int iterations,
                  const std::vector<int> &members);
// (d) and (g), ReportBench.cpp.
void timeReports(QTextStream &out, const fb::Attachment &db, const QDate &today, int runs);
void timeSalesReports(QTextStream &out, const fb::Attachment &db, const QDate &today, int runs);
void timeDayBoard(QTextStream &out, const fb::Attachment &db, const QDate &today, int runs);
// (e), LockerBench.cpp.
void timeLockers(QTextStream &out, const fb::Attachment &db, const QDateTime &now, int runs);
// (f), GoodsBench.cpp.
void timeGoods(QTextStream &out, const fb::ConnectParams &params, const fb::Attachment &db, const QDateTime &now,
               int custId, int runs);
// (h), MemberSearchBench.cpp. Returns the number of texts whose results differ.
int timeMemberSearch(QTextStream &out, const fb::Attachment &db, int runs, int texts);
// (i), LookupBench.cpp.
void timeLookups(QTextStream &out, const fb::Attachment &db, int runs);
