/*
 * Passes one headquarters-link notice to the presenter for its kind: failures to ShowErr, refusals
 * and warnings to a titled box, messages and replies to the message window, and status-line kinds
 * to DispElaMsg or an emptied caption.
 */
#include "screen/linknoticeview.h"
#include "frame/appcontext.h"
#include "frame/dispelamsg.h"
#include "frame/errlog.h"
#include "frame/statuspanel.h"

void showLinkNotice(AppContext& ctx, StatusPanel& statusLine, const LinkNotice& notice)
{
    using Kind = LinkNotice::Kind;
    switch (notice.kind) {
    case Kind::Failure:
        ShowErr(ctx, notice.failure);
        return;
    case Kind::Refusal:
        ctx.ui->box(BoxIcon::Critical, kAppTitle, notice.text);
        return;
    case Kind::Warning:
        ctx.ui->box(BoxIcon::Warning, kAppTitle, notice.text);
        return;
    case Kind::Message:
        // Message and Reply differ only in the request built; neither reads what the clerk
        // answers.
        ctx.ui->sure(SureRequest::message(notice.title, notice.text));
        return;
    case Kind::Reply:
        // The answer the clerk gives changes nothing.
        ctx.ui->sure(SureRequest::confirmation(notice.title, notice.text));
        return;
    case Kind::StatusLine:
        DispElaMsg(ctx, statusLine, notice.text);
        return;
    case Kind::ClearStatusLine:
        statusLine.setCaption(QString());
        return;
    }
}
