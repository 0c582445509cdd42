// Card reader frames against a plain model of the reader without the frame
// limit: both must deliver the same frames until the model's frame outgrows
// the limit, and the assembler's frame never does; a silence drops the open
// frame and nothing else.

#include "FuzzChunks.h"

#include "devices/DeviceFrames.h"

#include <utility>

namespace {

bool isCardChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CardFrameAssembler reader;
    QByteArray model;
    bool overflowed = false; // since the last frame the model gathered more than the limit

    for (const QByteArray &chunk : fuzzChunks(data, size)) {
        // The model: every CR closes a frame, whatever else the chunk holds.
        QList<QByteArray> modelFrames;
        QList<bool> modelOverflowed;
        for (const char c : chunk) {
            if (isCardChar(c)) {
                model.append(c);
                overflowed = overflowed || model.size() > kDeviceFrameLimit;
            } else if (c == '\r') {
                modelFrames.append(std::exchange(model, QByteArray()));
                modelOverflowed.append(std::exchange(overflowed, false));
            }
        }

        const CardFeed feed = reader.feed(chunk);
        FUZZ_CHECK(reader.pending().size() <= kDeviceFrameLimit);
        FUZZ_CHECK(feed.frames.size() == modelFrames.size());
        FUZZ_CHECK(!feed.log.isEmpty() && feed.log.front().startsWith(QStringLiteral("읽은 데이터 : ")));
        qsizetype revLines = 0;
        for (const QString &line : feed.log)
            revLines += line.startsWith(QStringLiteral("REV : ")) ? 1 : 0;
        FUZZ_CHECK(revLines == feed.frames.size());
        for (qsizetype i = 0; i < feed.frames.size(); ++i) {
            const QString &frame = feed.frames[i];
            FUZZ_CHECK(frame.size() <= kDeviceFrameLimit);
            for (const QChar c : frame)
                FUZZ_CHECK(c.unicode() < 0x80 && isCardChar(char(c.unicode())));
            if (!modelOverflowed[i])
                FUZZ_CHECK(frame == QString::fromLatin1(modelFrames[i]));
            else
                FUZZ_CHECK(QString::fromLatin1(modelFrames[i]).endsWith(frame));

            const int left = chunk.isEmpty() ? 1 : int(uint8_t(chunk.front())) - 100;
            const int length = chunk.isEmpty() ? 7 : int(uint8_t(chunk.back())) - 100;
            const QString number = cutCardNumber(frame, left, length);
            FUZZ_CHECK(number.size() <= (length > 0 ? length : 0));
            FUZZ_CHECK(frame.contains(number));
        }
        // Now and then the line falls silent: what is open goes, nothing else.
        if (!chunk.isEmpty() && uint8_t(chunk.back()) == 0xff) {
            const bool open = !reader.pending().isEmpty();
            FUZZ_CHECK(reader.dropPending().has_value() == open);
            FUZZ_CHECK(reader.pending().isEmpty());
            model.clear();
            overflowed = false;
        }
    }
    return 0;
}
