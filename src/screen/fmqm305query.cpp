#include "screen/fmqm305.h"
#include "screen/browselist.h"
#include "screen/elapanel.h"
#include "screen/fmquery.h"

bool fmQM305::ExecQuery()
{
    // The dialog is made at the first query and kept, so the next query starts from the
    // conditions typed last.
    if (!m_query)
        m_query = std::make_unique<fmQuery>(m_ctx, this);
    return ::ExecQuery(m_ctx, *m_query, *fgList, elaMsg, [this] {
        SetBrowseMode();
        DataDisp();
    });
}
