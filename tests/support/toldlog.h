#pragma once
#include "hqlink/hqlink.h"

#include <QList>
#include <QStringList>

// What a link tells the clerk, kept in order as the main screen hears it.
struct ToldLog {
    explicit ToldLog(HqLink& link)
        : m_connection(QObject::connect(&link, &HqLink::told, &link, [this](const LinkNotice& notice) { notices << notice; }))
    {}
    ~ToldLog() { QObject::disconnect(m_connection); }
    ToldLog(const ToldLog&) = delete;
    ToldLog& operator=(const ToldLog&) = delete;

    // The texts of the notices of one kind, in order.
    QStringList said(LinkNotice::Kind kind) const
    {
        QStringList texts;
        for (const LinkNotice& notice : notices)
            if (notice.kind == kind)
                texts << notice.text;
        return texts;
    }
    // What the screen shows in a box, in order: the service's refusals and warnings by their text,
    // failures by the procedure the error file records them under.
    QStringList boxes() const
    {
        QStringList shown;
        for (const LinkNotice& notice : notices) {
            if (notice.kind == LinkNotice::Kind::Failure)
                shown << notice.failure.where;
            else if (notice.kind == LinkNotice::Kind::Refusal || notice.kind == LinkNotice::Kind::Warning)
                shown << notice.text;
        }
        return shown;
    }
    // The last status-line notice, as the line reads after it; empty when cleared or never set.
    QString statusLine() const
    {
        for (auto it = notices.crbegin(); it != notices.crend(); ++it)
            if (it->kind == LinkNotice::Kind::StatusLine || it->kind == LinkNotice::Kind::ClearStatusLine)
                return it->text;
        return {};
    }

    QList<LinkNotice> notices;

private:
    QMetaObject::Connection m_connection;
};
