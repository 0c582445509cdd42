// SEEID reports: the gathered bytes stay within the limit, a report yields at
// most one call, with a valid time and a number in the records' shape.

#include "FuzzChunks.h"

#include "devices/DeviceFrames.h"
#include "store/Clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FixedClock clock(QDateTime(QDate(2025, 1, 1), QTime(0, 5)));
    SeeidReportAssembler unit(clock);
    for (const QByteArray &chunk : fuzzChunks(data, size)) {
        const bool ends = QByteArray(unit.pending() + chunk).contains("End\r\n");
        const CidFeed feed = unit.feed(chunk);
        FUZZ_CHECK(unit.pending().size() <= kDeviceFrameLimit);
        FUZZ_CHECK(feed.calls.size() <= 1);
        FUZZ_CHECK(ends ? unit.pending().isEmpty() && feed.log.size() == 2 + feed.calls.size() : feed.log.size() == 1);
        for (const CidCall &call : feed.calls) {
            FUZZ_CHECK(call.time.isValid());
            FUZZ_CHECK(isTelShape(call.tel));
        }
        const QString text = QString::fromLatin1(chunk);
        checkNormalizeTel(text, normalizeTel(text));
        readSeeidTime(text, clock.now());
    }
    return 0;
}
