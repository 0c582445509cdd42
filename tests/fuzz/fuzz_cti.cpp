// CTI frames against a plain model of the unit without the frame limit: both
// must report the same calls until the model's frame outgrows the limit, and
// the assembler's frame never does.

#include "FuzzChunks.h"

#include "devices/DeviceFrames.h"
#include "store/Clock.h"

#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FixedClock clock(QDateTime(QDate(2025, 1, 1), QTime(0, 5)));
    CtiFrameAssembler unit(clock);
    QString model;
    bool overflowed = false; // since the last STX the model gathered more than the limit

    for (const QByteArray &chunk : fuzzChunks(data, size)) {
        QStringList modelCalls;
        qsizetype frameEnds = 0;
        bool certain = true; // no frame of this chunk ended after an overflow
        for (const char c : chunk) {
            if (c == '\x02') {
                model.clear();
                overflowed = false;
            } else if (c == '\x03') {
                ++frameEnds;
                certain = certain && !overflowed;
                if (const std::optional<QString> call = ctiCallText(model))
                    modelCalls.append(*call);
            } else {
                model.append(QLatin1Char(c));
                overflowed = overflowed || model.size() > kDeviceFrameLimit;
            }
        }

        const CidFeed feed = unit.feed(chunk);
        FUZZ_CHECK(unit.pending().size() <= kDeviceFrameLimit);
        FUZZ_CHECK(feed.calls.size() <= frameEnds);
        FUZZ_CHECK(feed.log.size() == 1 + frameEnds + feed.calls.size());
        FUZZ_CHECK(overflowed ? model.endsWith(unit.pending()) : unit.pending() == model);
        if (certain) {
            QStringList tels;
            for (const CidCall &call : feed.calls)
                tels.append(call.tel);
            FUZZ_CHECK(tels == modelCalls);
        }
        for (const CidCall &call : feed.calls) {
            FUZZ_CHECK(call.time == clock.now());
            const bool word = call.tel == QStringLiteral("발신금지") || call.tel == QStringLiteral("공중전화")
                || call.tel == QStringLiteral("수집불가");
            FUZZ_CHECK(word || isTelShape(call.tel));
        }
        const QString text = QString::fromLatin1(chunk);
        checkNormalizeTel(text, normalizeTel(text));
    }
    return 0;
}
