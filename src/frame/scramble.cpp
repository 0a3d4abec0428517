/*
 * XORs each character code with the key's, cycling the key; an empty key yields empty text.
 */
#include "frame/scramble.h"

QString Encrypt(const QString& text, const QString& key)
{
    if (key.isEmpty())
        return {};
    QString out(text.size(), QChar());
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = QChar(text[i].unicode() ^ key[i % key.size()].unicode());
    return out;
}
