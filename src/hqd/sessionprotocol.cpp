#include "hqd/sessionprotocol.h"
#include "values/big5.h"
#include "values/tabledefinitions.h"
#include "hqd/storeidentities.h"

namespace {

const QString kUnsupported = QStringLiteral("不支援此指令");

RequestPlan answer(const QString& command, const HqOutcome& reply, bool closeAfter = false)
{
    RequestPlan plan;
    plan.command = command;
    plan.reply = reply;
    plan.closeAfter = closeAfter;
    return plan;
}

// The plan of a request whose data was read: its job, or, when reading it found `refusal`, the refusal; either names
// the store it spoke for.
RequestPlan planned(RequestPlan plan, RequestPlan::Job job, const QString& refusal, const QString& store)
{
    if (refusal.isEmpty())
        plan.job = job;
    else
        plan.reply = HqOutcome::failed(hqstatus::kRefused, QStringLiteral("總部拒收: ") + refusal);
    plan.reply.store = store;
    return plan;
}

// What is wrong with a frame as a frame, or empty.
QString frameFault(const QString& text)
{
    // What Big5 or the database cannot carry (a byte that is no Big5, NUL) is malformed: sending it again will not help.
    if (text.contains(QChar::ReplacementCharacter) || text.contains(QChar(0)))
        return QStringLiteral("要求含有無法辨識的字元");
    if (text.size() < 12)
        return QStringLiteral("要求不完整");
    if (!text.startsWith(kHqHeader))
        return QStringLiteral("要求的表頭錯誤");
    return {};
}

}  // namespace

bool AddressList::contains(const QHostAddress& peer) const
{
    bool mapped = false;
    const quint32 v4 = peer.toIPv4Address(&mapped);
    const QHostAddress address = mapped ? QHostAddress(v4) : peer;
    for (const auto& subnet : subnets)
        if (address.isInSubnet(subnet))
            return true;
    return false;
}

bool sameSecret(const QByteArray& secret, const QByteArray& given)
{
    unsigned char diff = secret.size() == given.size() ? 0 : 1;
    for (qsizetype i = 0; i < secret.size(); ++i)
        diff |= static_cast<unsigned char>(secret[i] ^ (i < given.size() ? given[i] : 0));
    return diff == 0 && !secret.isEmpty();
}

SessionProtocol::SessionProtocol(const AccessPolicy& access, const SelectPolicy& policy, const QHostAddress& peer,
                                 const StoreIdentities* stores, std::function<bool(const QString&)> storeLockedOut)
    : m_access(access)
    , m_policy(policy)
    , m_peer(peer)
    , m_stores(stores)
    , m_storeLockedOut(std::move(storeLockedOut))
{}

RequestPlan SessionProtocol::greeting(const framecodec::TcpRequest& request)
{
    if (request.data.contains(QLatin1Char(',')))
        return storeGreeting(request);
    // The shared code is not even compared from an address not listed for it: it proves no store.
    if (!m_access.legacy.contains(m_peer))
        return answer(request.command, HqOutcome::failed(hqstatus::kAccess, QStringLiteral("請以本店的店別與存取碼連線")), true);
    m_greeted = request.field == hqstatus::kOk && sameSecret(m_access.sharedCode, request.data.toLatin1());
    m_wrongCode = !m_greeted;
    if (!m_greeted)
        return answer(request.command, HqOutcome::failed(hqstatus::kAccess, QStringLiteral("存取碼錯誤")), true);
    return answer(request.command, HqOutcome::done(QStringLiteral("總部TCP通訊服務已連線")));
}

RequestPlan SessionProtocol::storeGreeting(const framecodec::TcpRequest& request)
{
    const qsizetype comma = request.data.indexOf(QLatin1Char(','));
    const QString store = request.data.left(comma);
    const QByteArray secret = request.data.mid(comma + 1).toLatin1();
    // A store's secret never travels in the clear, and a malformed name is no guess at anybody's.
    if (!m_encrypted)
        return answer(request.command, HqOutcome::failed(hqstatus::kAccess, QStringLiteral("總部TCP通訊服務須以加密連線")), true);
    if (store.isEmpty() || store.size() > tabledefinitions::textLength(u"HQ_STORE_SECRET", u"StoreID") || !m_stores)
        return answer(request.command, HqOutcome::failed(hqstatus::kAccess, QStringLiteral("存取碼錯誤")), true);
    RequestPlan plan;
    if (m_storeLockedOut && m_storeLockedOut(store)) {
        plan = answer(request.command,
                      HqOutcome::failed(hqstatus::kAccess, QStringLiteral("此店別存取碼錯誤次數過多,請稍後再試")), true);
    } else if (request.field == hqstatus::kOk && m_stores->verify(store, secret)) {
        m_greeted = true;
        m_bound = store;
        plan = answer(request.command, HqOutcome::done(QStringLiteral("總部TCP通訊服務已連線")));
    } else {
        m_wrongCode = true;
        m_guessedStore = store;
        plan = answer(request.command, HqOutcome::failed(hqstatus::kAccess, QStringLiteral("存取碼錯誤")), true);
    }
    plan.reply.store = store;
    return plan;
}

RequestPlan SessionProtocol::bound(RequestPlan plan, const QString& store) const
{
    plan.boundStore = m_bound;
    if (m_bound.isEmpty() || plan.job == RequestPlan::Job::None || store == m_bound)
        return plan;
    plan.job = RequestPlan::Job::None;
    plan.reply = HqOutcome::failed(hqstatus::kRefused,
                                   QStringLiteral("總部拒收: 本連線為店別 %1, 不可處理店別 %2 的銷售記錄").arg(m_bound, store));
    plan.reply.store = store;
    return plan;
}

RequestPlan SessionProtocol::take(const QByteArray& frame, const QDate& today)
{
    m_wrongCode = false;
    m_guessedStore.clear();
    const QString text = big5::decode(frame);
    const framecodec::TcpRequest request = framecodec::parseRequest(text);
    const QString fault = frameFault(text);
    if (!fault.isEmpty()) {
        // Before the greeting nothing but the greeting is heard.
        return m_greeted ? answer(request.command, HqOutcome::failed(hqstatus::kMalformed, fault))
                         : answer(request.command, HqOutcome::failed(hqstatus::kAccess, fault), true);
    }
    const QString command = request.command.toUpper();
    if (command == QStringLiteral("TCPCNT"))
        return greeting(request);
    if (!m_greeted)
        return answer(request.command, HqOutcome::failed(hqstatus::kAccess, QStringLiteral("請先以存取碼連線")), true);
    if (command == QStringLiteral("TCPCLS"))
        return answer(request.command, HqOutcome::done(QString()), true);

    RequestPlan plan = answer(request.command, HqOutcome());
    if (command == QStringLiteral("TK_ADD")) {
        const SaleAnnouncement read = readTkAdd(request.data, today);
        plan.sale = read.sale;
        return bound(planned(plan, RequestPlan::Job::AddSale, read.refusal, read.sale.StoreID), read.sale.StoreID);
    }
    if (command == QStringLiteral("TK_DEL") || command == QStringLiteral("TK_GET")) {
        plan.key = readTkDel(request.data);
        return bound(planned(plan,
                             command == QStringLiteral("TK_DEL") ? RequestPlan::Job::DeleteSale : RequestPlan::Job::CopySale,
                             plan.key.refusal, plan.key.storeId),
                     plan.key.storeId);
    }
    if (command == QStringLiteral("TK_UPD")) {
        const SaleCorrection read = readTkUpd(request.data, today);
        plan.key = read.before;
        plan.sale = read.sale;
        // A correction speaks for the store whose sale it changes, or for the store that takes in a sale headquarters
        // never held; which of the two it is, only headquarters' rows tell (updateHqSale).
        const QString speaksFor = read.sale.StoreID == m_bound ? read.sale.StoreID : read.before.storeId;
        return bound(planned(plan, RequestPlan::Job::UpdateSale, read.refusal, read.before.storeId), speaksFor);
    }
    if (command == QStringLiteral("TK_CAN")) {
        plan.cancellation = readTkCan(request.data);
        return bound(planned(plan, RequestPlan::Job::CancelSale, plan.cancellation.refusal, plan.cancellation.sale.storeId),
                     plan.cancellation.sale.storeId);
    }
    if (command == QStringLiteral("TK_SUM")) {
        const SummaryRequest read = readTkSum(request.data);
        plan.summary = read.range;
        return bound(planned(plan, RequestPlan::Job::Summary, read.refusal, read.range.storeId), read.range.storeId);
    }
    if (command == QStringLiteral("SELECT") && m_policy.allows(m_peer)) {
        plan.job = RequestPlan::Job::Select;
        plan.query = request.data;
        return plan;
    }
    // "SERVER" carries statements that change data: never run from the network.
    plan.reply = HqOutcome::failed(hqstatus::kUnsupported, kUnsupported);
    return plan;
}
