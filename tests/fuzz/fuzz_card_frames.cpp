// Card reader frames against a plain model of the reader without the frame
// limit: both must deliver the same frames until the model's frame outgrows
// the limit, and the assembler's frame never does.

#include "FuzzChunks.h"

#include "devices/DeviceFrames.h"

#include <optional>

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
    bool modelOpen = true;
    bool overflowed = false; // since the last frame the model gathered more than the limit

    for (const QByteArray &chunk : fuzzChunks(data, size)) {
        for (const char c : chunk) {
            if (isCardChar(c)) {
                modelOpen = true;
                model.append(c);
                overflowed = overflowed || model.size() > kDeviceFrameLimit;
            } else if (c == '\r') {
                modelOpen = false;
            }
        }
        std::optional<QByteArray> modelFrame;
        if (!modelOpen) {
            modelOpen = true;
            modelFrame = model;
            model.clear();
        }

        const CardFeed feed = reader.feed(chunk);
        FUZZ_CHECK(reader.pending().size() <= kDeviceFrameLimit);
        FUZZ_CHECK(feed.frame.has_value() == modelFrame.has_value());
        FUZZ_CHECK(feed.log.size() == (feed.frame ? 2 : 1));
        if (feed.frame) {
            FUZZ_CHECK(feed.frame->size() <= kDeviceFrameLimit);
            for (const QChar c : *feed.frame)
                FUZZ_CHECK(c.unicode() < 0x80 && isCardChar(char(c.unicode())));
            if (!overflowed)
                FUZZ_CHECK(*feed.frame == QString::fromLatin1(*modelFrame));
            else
                FUZZ_CHECK(QString::fromLatin1(*modelFrame).endsWith(*feed.frame));
            overflowed = false;

            const int left = chunk.isEmpty() ? 1 : int(uint8_t(chunk.front())) - 100;
            const int length = chunk.isEmpty() ? 7 : int(uint8_t(chunk.back())) - 100;
            const QString number = cutCardNumber(*feed.frame, left, length);
            FUZZ_CHECK(number.size() <= (length > 0 ? length : 0));
            FUZZ_CHECK(feed.frame->contains(number));
        }
    }
    return 0;
}
