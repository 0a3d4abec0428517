// libFuzzer target for what a client may send the headquarters command service: the input is
// cut into arrivals for the service's framer, and every frame goes through the protocol of one
// session as the service handles it (greeting, then requests), down to the reply bytes.
#include "fuzzcheck.h"
#include "values/big5.h"
#include "protocol/requestframer.h"
#include "hqd/sessionprotocol.h"
#include "hqd/storeidentities.h"
#include "protocol/framecodec.h"
#include "keepcp950.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

// Largest frame the framer hands out; it also bounds the bytes the framer may hold.
constexpr qsizetype kMaxFrame = 4096;

// Any status outside these seven constants fails the run.
bool knownStatus(const QString& status)
{
    for (const QString& known : {hqstatus::kOk, hqstatus::kRefused, hqstatus::kUnsupported, hqstatus::kMalformed,
                                 hqstatus::kDatabase, hqstatus::kBusy, hqstatus::kAccess})
        if (status == known)
            return true;
    return false;
}

// A connection greeted as a store works on that store's sales only; a correction may name another store on one side.
void checkBinding(const RequestPlan& plan, const QString& bound)
{
    // Nothing to check when the session is not bound to a store (greeted with the shared code),
    // when no job came out, or for Select.
    if (bound.isEmpty() || plan.job == RequestPlan::Job::None || plan.job == RequestPlan::Job::Select)
        return;
    check(plan.boundStore == bound);
    switch (plan.job) {
    case RequestPlan::Job::AddSale:
        check(plan.sale.StoreID == bound);
        break;
    case RequestPlan::Job::UpdateSale:
        check(plan.key.storeId == bound || plan.sale.StoreID == bound);
        break;
    case RequestPlan::Job::CancelSale:
        check(plan.cancellation.sale.storeId == bound);
        break;
    case RequestPlan::Job::Summary:
        check(plan.summary.storeId == bound);
        break;
    // DeleteSale and any other keyed job must name the bound store in its key.
    default:
        check(plan.key.storeId == bound);
    }
}

// `greetedBefore`/`greetedAfter` are the session's state around this frame. Greeted only after
// means this frame was the greeting itself, which is why every job check below requires
// greetedBefore.
void checkPlan(const RequestPlan& plan, bool greetedBefore, bool greetedAfter, bool selectAllowed)
{
    // Nothing reaches the database before the right access code.
    if (!greetedBefore && !greetedAfter)
        check(plan.job == RequestPlan::Job::None && plan.closeAfter && plan.reply.status == hqstatus::kAccess);
    if (plan.job == RequestPlan::Job::Select)
        check(selectAllowed && greetedBefore);
    if (plan.job == RequestPlan::Job::AddSale) {
        check(greetedBefore);
        // A new sale needs at least one ticket, while a correction below may set the count to 0.
        check(!plan.sale.TKBatch.isEmpty() && !plan.sale.StoreID.isEmpty() && plan.sale.TKCount >= 1);
        check(!plan.sale.TKDateS.isNull() && !plan.sale.TKNoB.isEmpty() && !plan.sale.TKNoE.isEmpty());
    }
    if (plan.job == RequestPlan::Job::DeleteSale)
        check(greetedBefore && !plan.key.tkBatch.isEmpty() && !plan.key.storeId.isEmpty());
    // A correction names the sale it corrects and keeps its number; a cancellation is one range of one sale.
    if (plan.job == RequestPlan::Job::UpdateSale) {
        check(greetedBefore && !plan.key.tkBatch.isEmpty() && !plan.key.storeId.isEmpty());
        check(plan.sale.TKBatch == plan.key.tkBatch && !plan.sale.StoreID.isEmpty() && plan.sale.TKCount >= 0);
    }
    if (plan.job == RequestPlan::Job::CancelSale) {
        const SaleCancellation& c = plan.cancellation;
        check(greetedBefore && !c.sale.tkBatch.isEmpty() && !c.sale.storeId.isEmpty());
        // A range needs a non-empty start, an end of the same length, and an end that does not
        // come before the start.
        check(!c.start.isEmpty() && c.start.size() == c.end.size() && !(c.end < c.start));
        check(c.count >= 0 && c.amount.cents() >= 0);
    }
    if (plan.job == RequestPlan::Job::Summary)
        check(greetedBefore && !plan.summary.storeId.isEmpty() && plan.summary.limit > 0);
    check(knownStatus(plan.reply.status));
    // The answer is one frame whose text starts at character 19.
    const QByteArray reply =
        framecodec::encodeReply(kHqHeader, plan.command, plan.reply.status, plan.reply.count, plan.reply.text);
    // The first ETX sits at the last byte, so the reply holds exactly one ETX and none inside its
    // text.
    check(reply.indexOf(framecodec::kETX) == reply.size() - 1);
    // Dropping the ETX and decoding as Big5 mirrors how a client reads the reply; the status must
    // survive the round trip.
    const framecodec::TcpReply read = framecodec::parseReply(big5::decode(reply.chopped(1)));
    check(read.status == plan.reply.status);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    keepCp950Loaded();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider provider(data, size);
    // Three leading bytes choose whether a greeting goes first, whether it is the store's or the
    // shared code, and whether Select is configured.
    const bool greetFirst = provider.ConsumeBool();
    const bool asStore = provider.ConsumeBool();
    const bool selectAllowed = provider.ConsumeBool();
    SelectPolicy policy;
    policy.readerConfigured = selectAllowed;
    // The peer given at the SessionProtocol line is LocalHost, so it lies inside both loopback
    // lists.
    policy.allowed.subnets << QHostAddress::parseSubnet(QStringLiteral("127.0.0.0/8"));
    AccessPolicy access;
    access.sharedCode = "1234";
    access.legacy.subnets << QHostAddress::parseSubnet(QStringLiteral("127.0.0.0/8"));
    StoreIdentities stores;
    // The store greeting sends "S001," plus the key whose digest is stored here; the shared
    // greeting sends the shared code "1234".
    stores.replace({{QStringLiteral("S001"), StoreIdentities::digest("0123456789abcdef")}});
    SessionProtocol protocol(access, policy, QHostAddress::LocalHost, &stores);
    protocol.setEncrypted(true);
    RequestFramer framer(kMaxFrame);
    // Fed before any fuzz bytes, so the greeting is the first frame the session takes.
    if (greetFirst)
        framer.feed(framecodec::encodeRequest(kHqHeader, QStringLiteral("TCPCNT"),
                                              asStore ? QStringLiteral("S001,0123456789abcdef") : QStringLiteral("1234")));
    bool closed = false;
    while (provider.remaining_bytes() > 0 && !closed) {
        // Arrivals of 0 to 96 bytes split frames at input-chosen places.
        const size_t length = provider.ConsumeIntegralInRange<size_t>(0, 96);
        const std::string arrival = provider.ConsumeBytesAsString(length);
        framer.feed(QByteArray(arrival.data(), static_cast<qsizetype>(arrival.size())));
        // The framer never holds more than a full frame plus one arrival (96) and 16 bytes.
        check(framer.pendingBytes() <= kMaxFrame + 96 + 16);
        while (const std::optional<QByteArray> frame = framer.next()) {
            check(frame->size() <= kMaxFrame && !frame->contains(framecodec::kETX));
            const bool before = protocol.greeted();
            // A fixed date keeps each input's run reproducible.
            const RequestPlan plan = protocol.take(*frame, QDate(2026, 12, 13));
            checkPlan(plan, before, protocol.greeted(), selectAllowed);
            checkBinding(plan, protocol.boundStore());
            // A plan that closes the connection ends the session, as the service would; no further
            // frames are taken.
            if (plan.closeAfter) {
                closed = true;
                break;
            }
        }
        // Once the framer reports an overlong frame, nothing more is fed.
        if (framer.overlong())
            break;
    }
    return 0;
}
