#pragma once
#include <QTest>
#include <QtGlobal>

// The private PostgreSQL server the test script started on loopback; QX_TEST_PG_PORT names its port.
namespace pgserver {
inline bool given()
{
    return !qEnvironmentVariableIsEmpty("QX_TEST_PG_PORT");
}
inline int port()
{
    return qEnvironmentVariableIntValue("QX_TEST_PG_PORT");
}
inline constexpr const char* kNone = "no PostgreSQL test server configured (QX_TEST_PG_PORT unset)";
}  // namespace pgserver

// The one way a test that needs the server skips: only when the run has none. A server that is
// given but gives no database is a failure, which the test checks next.
#define QX_SKIP_WITHOUT_PG()                                                                                                     \
    do {                                                                                                                         \
        if (!pgserver::given())                                                                                                  \
            QSKIP(pgserver::kNone);                                                                                              \
    } while (false)
