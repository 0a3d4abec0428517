// libFuzzer target for what the headquarters service sends back: the input is cut into
// arrivals and fed to the reply receiver, and parsed and re-encoded as a whole.
#include "fuzzcheck.h"
#include "values/big5.h"
#include "protocol/framecodec.h"
#include "protocol/replyreceiver.h"
#include "keepcp950.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

void checkReply(const framecodec::TcpReply& reply)
{
    check(reply.cmd.size() <= 6);
    check(reply.status.size() <= 2);
    check(reply.count >= -999999 && reply.count <= 999999);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    keepCp950Loaded();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray whole(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // The same bytes in arrivals of the sizes the input itself chooses.
    FuzzedDataProvider provider(data, size);
    ReplyReceiver receiver;
    while (provider.remaining_bytes() > 0) {
        const size_t length = provider.ConsumeIntegralInRange<size_t>(0, 64);
        const std::string arrival = provider.ConsumeBytesAsString(length);
        if (const auto reply = receiver.feed(QByteArray(arrival.data(), static_cast<qsizetype>(arrival.size()))))
            checkReply(*reply);
        check(receiver.RecvBuffer().size() <= ReplyReceiver::kMaxReplyBytes);
        check(!receiver.RecvBuffer().contains(framecodec::kETX));
    }

    // One arrival: at most one reply, nothing kept after an ETX.
    ReplyReceiver single;
    const auto reply = single.feed(whole);
    check(reply.has_value() == whole.contains(framecodec::kETX));
    if (reply)
        checkReply(*reply);
    check(reply ? single.RecvBuffer().isEmpty() : single.RecvBuffer() == whole);

    // Whatever text came in goes out in one frame with a single ETX at its end.
    const QString text = big5::decode(whole);
    checkReply(framecodec::parseReply(text));
    const QByteArray request = framecodec::encodeRequest(QStringLiteral("ZHQ "), text.left(6), text.mid(6));
    check(request.endsWith(framecodec::kETX) && request.indexOf(framecodec::kETX) == request.size() - 1);
    return 0;
}
