// Card reader frames against a plain model of the reader without the frame
// limit: both must deliver the same frames until the model's frame outgrows
// the limit, and the assembler's frame never does; a silence drops the open
// frame and nothing else.

#include "FuzzChunks.h"

#include "devices/DeviceFrames.h"

#include <optional>
#include <utility>

namespace {

bool isCardChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace


// What the assembler keeps of an open frame of the model's `frame`: all of it
// up to the limit; beyond it, each character past a full frame drops what was
// gathered, so the last ((n - 1) % limit) + 1 characters remain, after
// (n - 1) / limit drops.
static QByteArray keptOf(const QByteArray &frame)
{
    return frame.isEmpty() ? QByteArray() : frame.right((frame.size() - 1) % kDeviceFrameLimit + 1);
}

static qsizetype dropsIn(qsizetype before, qsizetype after)
{
    const auto drops = [](qsizetype n) { return n == 0 ? 0 : (n - 1) / kDeviceFrameLimit; };
    return drops(after) - drops(before);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CardFrameAssembler reader;
    QByteArray model; // the open frame, without the limit

    for (const QByteArray &chunk : fuzzChunks(data, size)) {
        // The model: every CR closes a frame, whatever else the chunk holds.
        QList<QByteArray> modelFrames;
        qsizetype modelDrops = 0;
        for (const char c : chunk) {
            if (isCardChar(c)) {
                modelDrops += dropsIn(model.size(), model.size() + 1);
                model.append(c);
            } else if (c == '\r') {
                modelFrames.append(keptOf(std::exchange(model, QByteArray())));
            }
        }

        const CardFeed feed = reader.feed(chunk);
        FUZZ_CHECK(reader.pending() == QString::fromLatin1(keptOf(model)));
        FUZZ_CHECK(feed.frames.size() == modelFrames.size());
        FUZZ_CHECK(feed.log.size() == 1 + feed.frames.size() + modelDrops);
        FUZZ_CHECK(feed.log.front() == QStringLiteral("읽은 데이터 : ") + QString::fromLatin1(chunk));
        qsizetype revLines = 0;
        qsizetype dropLines = 0;
        for (const QString &line : feed.log) {
            revLines += line.startsWith(QStringLiteral("REV : ")) ? 1 : 0;
            dropLines += line.startsWith(QStringLiteral("버린 데이터 : ")) ? 1 : 0;
        }
        FUZZ_CHECK(revLines == feed.frames.size());
        FUZZ_CHECK(dropLines == modelDrops);
        for (qsizetype i = 0; i < feed.frames.size(); ++i) {
            const QString &frame = feed.frames[i];
            FUZZ_CHECK(frame == QString::fromLatin1(modelFrames[i]));
            FUZZ_CHECK(frame.size() <= kDeviceFrameLimit);

            const int left = chunk.isEmpty() ? 1 : int(uint8_t(chunk.front())) - 100;
            const int length = chunk.isEmpty() ? 7 : int(uint8_t(chunk.back())) - 100;
            const QString number = cutCardNumber(frame, left, length);
            FUZZ_CHECK(number.size() <= (length > 0 ? length : 0));
            FUZZ_CHECK(frame.contains(number));
        }
        // Now and then the line falls silent: what is open goes, nothing else.
        if (!chunk.isEmpty() && uint8_t(chunk.back()) == 0xff) {
            const std::optional<QString> dropped = reader.dropPending();
            FUZZ_CHECK(dropped.has_value() == !model.isEmpty());
            FUZZ_CHECK(reader.pending().isEmpty());
            model.clear();
        }
    }
    return 0;
}
